/*
 * Checks a link character by character and starts the browser only if it passes. g_CallBrowser
 * relies on that check for its buffer size too, so the limits in g_IsBrowserUrl and the copy
 * belong together.
 */
#include "platform/host/g_CallBrowser.h"

#include "runtime/Log.h"

namespace {

// The prefix must be in lower case, as only the text is folded. A text shorter than the prefix
// fails at its terminating 0, so nothing beyond it is read.
bool hasPrefixIgnoringCase(LPCWSTR text, const char* prefix) {
    for (int i = 0; prefix[i] != '\0'; ++i) {
        char16_t c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
        if (c != static_cast<char16_t>(prefix[i])) return false;
    }
    return true;
}

}  // namespace

bool g_IsBrowserUrl(LPCWSTR url) {
    if (url == nullptr) return false;
    int length = 0;
    for (; url[length] != 0; ++length) {
        // With a capacity of 256, 255 characters pass and the 256th is refused, leaving room for
        // the 0.
        if (length >= kBrowserUrlCapacity - 1) return false;
        const char16_t c = url[length];
        if (c <= 0x20 || c >= 0x7F) return false;
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>') return false;
    }
    const int scheme = hasPrefixIgnoringCase(url, "https://")  ? 8
                       : hasPrefixIgnoringCase(url, "http://") ? 7
                                                               : 0;
    // A host must follow the scheme.
    return scheme != 0 && length > scheme;
}

bool g_CallBrowser(LPCWSTR url) {
    if (!g_IsBrowserUrl(url)) {
        logMessage("g_CallBrowser: refused a link that is not a plain http or https URL");
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    WCHAR commandLine[kBrowserUrlCapacity];
    int i = 0;
    // Copied because CreateProcessW takes a writable command line.
    for (; url[i] != 0; ++i) commandLine[i] = url[i];
    commandLine[i] = 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    return CreateProcessW(u"iexplore", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
}
