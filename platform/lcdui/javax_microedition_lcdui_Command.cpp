/*
 * Keeps a command's label, type and priority, with the checks placed in two setters that the
 * constructor shares. A rejected value raises a managed exception and returns normally, so callers
 * continue with that setter's fields unchanged.
 */
#include "platform/lcdui/javax_microedition_lcdui_Command.h"

#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_NullPointerException.h"

namespace {

constexpr uint32_t kReferenceOffsets[] = {
    MANAGED_FIELD_OFFSET(javax_microedition_lcdui_Command, label),
    MANAGED_FIELD_OFFSET(javax_microedition_lcdui_Command, longLabel),
};

}  // namespace

// The count has to match kReferenceOffsets; another reference field needs an entry there and a
// higher count here.
ReferenceFieldTable javax_microedition_lcdui_Command::referenceFields() {
    return {kReferenceOffsets, 2};
}

// The fields start as null and 0 because either setter may return without storing anything.
javax_microedition_lcdui_Command::javax_microedition_lcdui_Command(String* label,
                                                                   int32_t commandType,
                                                                   int32_t priority)
    : label(nullptr), longLabel(nullptr), commandType(0), priority(0) {
    setTypeAndPriority(commandType, priority);
    setLabels(label, nullptr);
}

int32_t javax_microedition_lcdui_Command::getPriority() {
    return priority;
}

void javax_microedition_lcdui_Command::setTypeAndPriority(int32_t type, int32_t newPriority) {
    if (type < SCREEN || type > ITEM) {
        ObjectRuntime::throwNew<java_lang_IllegalArgumentException>();
        return;
    }
    commandType = type;
    priority = newPriority;
}

// Only the short label is mandatory; the constructor itself passes null for the long one.
void javax_microedition_lcdui_Command::setLabels(String* newLabel, String* newLongLabel) {
    if (newLabel == nullptr) {
        ObjectRuntime::throwNew<java_lang_NullPointerException>();
        return;
    }
    label = newLabel;
    longLabel = newLongLabel;
}
