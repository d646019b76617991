/*
 * Lists the key, value and next link as the entry's references; the hash is a plain number and
 * stays out.
 */
#include "runtime/util/java_util_HashtableEntry.h"

ReferenceFieldTable java_util_HashtableEntry::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(java_util_HashtableEntry, key),
        MANAGED_FIELD_OFFSET(java_util_HashtableEntry, value),
        MANAGED_FIELD_OFFSET(java_util_HashtableEntry, next),
    };
    return {offsets, std::size(offsets)};
}
