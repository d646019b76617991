#include "platform/host/javax_microedition_midlet_MIDlet.h"

#include "platform/host/g_CallBrowser.h"
#include "platform/host/g_HideInputPanel.h"
#include "platform/storage/AppJad.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/util/java_util_Hashtable.h"
#include "wince/WinCE.h"

// The host's main window and its messages (host start-up).
extern HWND g_mainWindow;
LPCWSTR g_GetHostMessage(int32_t id);

namespace {

constexpr uint32_t kReferenceOffsets[] = {
    MANAGED_FIELD_OFFSET(javax_microedition_midlet_MIDlet, properties),
};
constexpr int32_t kConnectQuestionMessage = 8;
constexpr char16_t kCaption[] = u"Dread Harbour(R) Ironfall";

ByteArray* readAppJadBytes() {
    java_io_InputStream* in = Class::getResourceAsStream(g_NewString(u"app.jad"));
    ByteArray* bytes = javax_microedition_io_File::readAll(in);
    if (in != nullptr) in->close();
    return bytes;
}

std::u16string widened(const std::string& latin1) {
    std::u16string text;
    for (char c : latin1) text.push_back(static_cast<unsigned char>(c));
    return text;
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_midlet_MIDlet>());

ReferenceFieldTable javax_microedition_midlet_MIDlet::referenceFields() {
    return {kReferenceOffsets, 1};
}

javax_microedition_midlet_MIDlet::javax_microedition_midlet_MIDlet() : properties(nullptr) {
    loadProperties();
    StaticClass::instance()->javax_microedition_midlet_MIDlet_instance = this;
}

String* javax_microedition_midlet_MIDlet::getAppProperty(String* key) {
    if (properties == nullptr) return nullptr;
    return static_cast<String*>(properties->get(key));
}

String* javax_microedition_midlet_MIDlet::readAppJad() {
    ByteArray* bytes = readAppJadBytes();
    if (bytes == nullptr) return nullptr;
    std::u16string text;
    for (int32_t i = 0; i < bytes->m_length; ++i) {
        text.push_back(static_cast<uint8_t>(bytes->data()[i]));
    }
    return g_NewString(text);
}

void javax_microedition_midlet_MIDlet::loadProperties() {
    properties = ObjectRuntime::make<java_util_Hashtable>(11);
    if (properties == nullptr) return;
    ByteArray* bytes = readAppJadBytes();
    if (bytes == nullptr) return;
    // Parsed at once: nothing is allocated while the bytes are read.
    const std::vector<AppJad::Property> all = AppJad::parse(
        reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<size_t>(bytes->m_length));
    for (const AppJad::Property& property : all) {
        String* key = g_NewString(widened(property.key));
        String* value = g_NewString(widened(property.value));
        if (key == nullptr || value == nullptr) return;
        properties->put(key, value);
    }
}

bool javax_microedition_midlet_MIDlet::platformRequest(String* url) {
    if (ObjectRuntime::isNullReported(url)) return false;
    const std::u16string text = g_StringText(url);
    if (!g_IsBrowserUrl(text.c_str())) {
        logMessage(
            "javax_microedition_midlet_MIDlet::platformRequest: refused a link that is "
            "not a plain http or https URL below %d characters",
            kBrowserUrlCapacity);
        return false;
    }
    WCHAR buffer[kBrowserUrlCapacity];
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;

    ShowWindow(GetForegroundWindow(), SW_MINIMIZE);
    const int answer = MessageBoxW(GetForegroundWindow(), g_GetHostMessage(kConnectQuestionMessage),
                                   kCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO) {
        SetForegroundWindow(g_mainWindow);
        g_HideInputPanel();
    } else if (!g_CallBrowser(buffer)) {
        logMessage("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d",
                   static_cast<int>(GetLastError()));
    }
    return false;
}
