// Opening a web link in the device's browser.
#pragma once

#include "wince/WinCE.h"

// The request buffer holds 256 characters with the terminating 0.
inline constexpr int kBrowserUrlCapacity = 256;

// Only these links are handed to the browser: an http or https URL of 1 to 255
// printable ASCII characters without quotes, spaces, backslashes or angle
// brackets. Anything else could be read by the browser as an option, a local
// file or a second argument.
bool g_IsBrowserUrl(LPCWSTR url);

// Starts the browser ("iexplore") with the URL as its command line; false when
// the URL is refused (logged, last error ERROR_INVALID_PARAMETER) or the
// process cannot be started.
bool g_CallBrowser(LPCWSTR url);
