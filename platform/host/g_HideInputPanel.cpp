/*
 * Looks up two shell windows by class name and hides each.
 */
#include "platform/host/g_HideInputPanel.h"

#include "wince/WinCE.h"

void g_HideInputPanel() {
    ShowWindow(FindWindowW(u"SipWndClass", u""), SW_HIDE);
    ShowWindow(FindWindowW(u"MS_SIPBUTTON", nullptr), SW_HIDE);
}
