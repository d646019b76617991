// The statics block: every class's static fields, the table of the static
// reference fields (collector roots), the string-literal pool and the class
// table.
#pragma once

#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Object.h"

class ObjectArray;

class StaticClass {
public:
    static StaticClass* instance();

    // Runs once at start-up: class table, literal pool, static roots, then
    // every class initialiser in its fixed order.
    static void initialize(StaticClass* block);
    static void initClassTable(StaticClass* block);
    void freeReferenceOffsets();

    // Class-library statics.
    Object* java_lang_System_out;
    Object* java_lang_System_err;
    Object* java_lang_System_properties;
    Object* java_lang_Runtime_instance;
    Object* java_lang_Boolean_TRUE;
    Object* java_lang_Boolean_FALSE;

    // Addresses of the reference-typed static fields.
    Object** m_staticRoots[258];
    int32_t m_staticRootCount;
    ObjectArray* m_stringLiterals;
    Class m_classes[ObjectRuntime::kClassCount];
};
