/*
 * Copies array ranges, reads the tick count, asks for a collection and sets up the standard
 * streams and the property table. arraycopy makes its checks before it moves anything, so a
 * refused copy leaves dst unchanged. staticInit puts one print stream over the discarding console
 * stream, shares it between out and err, and then enters a single property if its two literals can
 * be had.
 */
#include "runtime/lang/java_lang_System.h"

#include <cstring>
#include <iterator>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_ConsoleOutputStream.h"
#include "runtime/io/java_io_PrintStream.h"
#include "runtime/util/java_util_Hashtable.h"
#include "wince/WinCE.h"

namespace {

constexpr int32_t kPropertyKeyLiteral = 202;
constexpr int32_t kPropertyValueLiteral = 203;

}  // namespace

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos,
                                 int32_t length) {
    // A zero length returns ahead of the checks, so null arrays are not reported then.
    if (length == 0) return;
    if (ObjectRuntime::isNullReported(src) || ObjectRuntime::isNullReported(dst)) return;
    const auto size = static_cast<size_t>(Array::elementSizeOf(src->m_classId));
    // Size 0 marks a class that is no array; with equal classes, one element size serves both
    // offsets below.
    if (size == 0 || src->m_classId != dst->m_classId) {
        ObjectRuntime::report("arraycopy: classes %d and %d are not one array class",
                              src->m_classId, dst->m_classId);
        return;
    }
    auto* from = static_cast<Array*>(src);
    auto* to = static_cast<Array*>(dst);
    // 3 elements from position 8 of 10 are refused as a whole; the two that fit are not copied.
    if (!ObjectRuntime::rangeInside(srcPos, length, from->m_length) ||
        !ObjectRuntime::rangeInside(dstPos, length, to->m_length)) {
        ObjectRuntime::report("arraycopy: %d elements from %d of %d to %d of %d are out of range",
                              length, srcPos, from->m_length, dstPos, to->m_length);
        return;
    }
    if (from->m_elements == nullptr || to->m_elements == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    // memmove: one array's overlapping ranges copy as if through a buffer.
    memmove(static_cast<char*>(to->m_elements) + static_cast<size_t>(dstPos) * size,
            static_cast<const char*>(from->m_elements) + static_cast<size_t>(srcPos) * size,
            static_cast<size_t>(length) * size);
}

int64_t java_lang_System::currentTimeMillis() {
    // Across the wrap a later reading is smaller: 4294967280 may be followed by 16.
    return static_cast<int64_t>(static_cast<uint64_t>(GetTickCount()));
}

void java_lang_System::gc() {
    if (ObjectManager* manager = ObjectManager::instance()) manager->gc(ObjectManager::kPeriodic);
}

void java_lang_System::staticInit() {
    java_lang_System_Statics& statics = java_lang_SystemStatics();
    auto* console = ObjectRuntime::make<java_io_ConsoleOutputStream>();
    auto* print = ObjectRuntime::make<java_io_PrintStream>(console);
    statics.out = print;
    statics.err = print;
    auto* properties = ObjectRuntime::make<java_util_Hashtable>();
    // Stored before the literals are looked up, so the table stays in place on the early return
    // below.
    statics.properties = properties;
    // A missing pool was reported when it failed to load; reading the
    // literals would only report it again, as two "NullPointer"s.
    if (StaticClass::instance()->m_stringLiterals == nullptr) return;
    String* key = ObjectRuntime::stringLiteral(kPropertyKeyLiteral);
    String* value = ObjectRuntime::stringLiteral(kPropertyValueLiteral);
    if (properties != nullptr && key != nullptr && value != nullptr) properties->put(key, value);
}
