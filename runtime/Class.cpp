/*
 * Answers subclass queries by walking superclass ids up the class table.
 */
#include "runtime/Class.h"

#include "runtime/ObjectRuntime.h"

bool Class::isSubclassOf(Class* record, Class* target) {
    if (target == nullptr) return false;
    // The depth bound ends the walk even on a cyclic superclass chain.
    for (int depth = 0; record != nullptr && depth < ObjectRuntime::kClassCount; ++depth) {
        if (record->m_classId == target->m_classId) return true;
        if (static_cast<uint32_t>(record->m_superClassId) == ObjectRuntime::kNoSuperClass) break;
        record = ObjectRuntime::classById(record->m_superClassId);
    }
    return false;
}
