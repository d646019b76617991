// A soft-key action with its label, type and priority.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class String;

class javax_microedition_lcdui_Command : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Command)
    static ReferenceFieldTable referenceFields();

    // The command types SCREEN .. ITEM.
    static constexpr int32_t SCREEN = 1;
    static constexpr int32_t ITEM = 8;

    // Both steps run even when the first throws; the later exception is then
    // the pending one.
    javax_microedition_lcdui_Command(String* label, int32_t commandType, int32_t priority);

    virtual int32_t getPriority();

    // A type outside 1..8 throws java_lang_IllegalArgumentException and
    // stores nothing.
    void setTypeAndPriority(int32_t type, int32_t priority);
    // A null label throws java_lang_NullPointerException and stores nothing.
    void setLabels(String* label, String* longLabel);

    String* label;
    String* longLabel;
    int32_t commandType;
    int32_t priority;
};
