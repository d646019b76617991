/*
 * Builds the application's property table from the "app.jad" resource and publishes the MIDlet
 * instance. The constructor reads the bytes, has AppJad::parse split them and stores the widened
 * pairs in a hashtable, which getAppProperty later searches. readAppJad does not use that table:
 * it reads the resource again and returns its text. Both routes turn one byte into one UTF-16
 * unit.
 */
#include "platform/host/javax_microedition_midlet_MIDlet.h"

#include "platform/storage/AppJad.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/util/java_util_Hashtable.h"

namespace {

ByteArray* readAppJadBytes() {
    java_io_InputStream* in = Class::getResourceAsStream(g_NewString(u"app.jad"));
    ByteArray* bytes = javax_microedition_io_File::readAll(in);
    // The null test covers only the close; readAll is handed the stream either way.
    if (in != nullptr) in->close();
    return bytes;
}

std::u16string widened(const std::string& latin1) {
    std::u16string text;
    // Through unsigned char, since plain char may be signed: byte 0xE9 must become U+00E9, not
    // 0xFFE9.
    for (char c : latin1) text.push_back(static_cast<unsigned char>(c));
    return text;
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_midlet_MIDlet>());

ReferenceFieldTable javax_microedition_midlet_MIDlet::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(javax_microedition_midlet_MIDlet, properties),
    };
    return {offsets, std::size(offsets)};
}

javax_microedition_midlet_MIDlet::javax_microedition_midlet_MIDlet() : properties(nullptr) {
    // Loading comes before the static is set, so code that finds the instance there also finds its
    // properties loaded.
    loadProperties();
    javax_microedition_midlet_MIDletStatics().instance = this;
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
    // Made before the file is read, so a missing "app.jad" leaves an empty table rather than a
    // null one.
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
        // A failed string ends the load; pairs already stored stay.
        if (key == nullptr || value == nullptr) return;
        properties->put(key, value);
    }
}

void javax_microedition_midlet_MIDlet::notifyDestroyed() {
    if (ApplicationImpl* impl = ApplicationImpl::instance()) {
        impl->m_running.store(0, std::memory_order_relaxed);
    }
}
