// The platform request: the yes/no question, then the browser.
#include "platform/host/g_CallBrowser.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "platform/host/g_HideInputPanel.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/storage/ManagedText.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "wince/WinCE.h"

namespace {
constexpr int32_t kConnectQuestionMessage = 8;
constexpr char16_t kCaption[] = u"Dread Harbour(R) Ironfall";
}  // namespace

bool javax_microedition_midlet_MIDlet::platformRequest(String* url) {
    if (ObjectRuntime::isNullReported(url)) return false;
    const std::u16string text = g_StringText(url);
    // Tested before anything changes on screen, so a refused link neither minimises a window nor
    // asks a question.
    if (!g_IsBrowserUrl(text.c_str())) {
        logMessage(
            "javax_microedition_midlet_MIDlet::platformRequest: refused a link that is "
            "not a plain http or https URL below %d characters",
            kBrowserUrlCapacity);
        return false;
    }
    WCHAR buffer[kBrowserUrlCapacity];
    text.copy(buffer, text.size());
    // u16string::copy writes no terminator, so it is added here.
    buffer[text.size()] = 0;

    // The foreground window is fetched again for the message box, because minimising may have
    // brought another window to the front.
    ShowWindow(GetForegroundWindow(), SW_MINIMIZE);
    const int answer = MessageBoxW(GetForegroundWindow(), g_GetHostMessage(kConnectQuestionMessage),
                                   kCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO) {
        // On No the main window is brought forward first; the panel is hidden after that, as the
        // shell may have shown it meanwhile.
        SetForegroundWindow(g_mainWindow);
        g_HideInputPanel();
    } else if (!g_CallBrowser(buffer)) {
        // GetLastError is evaluated as an argument, so before logMessage runs and could change the
        // code.
        logMessage("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d",
                   static_cast<int>(GetLastError()));
    }
    return false;
}
