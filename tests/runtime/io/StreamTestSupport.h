// Helpers shared by the stream tests: byte arrays from literals and hex text,
// and the pending exception's class.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Throwable.h"

inline ByteArray* byteArrayOf(const std::vector<uint8_t>& bytes) {
    ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) a->data()[i] = static_cast<int8_t>(bytes[i]);
    return a;
}

inline std::vector<uint8_t> bytesOf(ByteArray* a, int32_t n = -1) {
    if (n < 0) n = a->m_length;
    const auto* p = reinterpret_cast<const uint8_t*>(a->data());
    return std::vector<uint8_t>(p, p + n);
}

// "-" is the empty string.
inline std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    if (hex == "-") return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Class id of the pending exception, which is cleared; -1 when none.
inline int takePendingException() {
    Object* e = ObjectRuntime::pendingException();
    if (e == nullptr) return -1;
    ObjectRuntime::clearPendingException();
    return e->m_classId;
}
