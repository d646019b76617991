// The statics block: every class's static fields, the table of the static
// reference fields (collector roots), the string-literal pool and the class
// table.
#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Object.h"

class ObjectArray;

class StaticClass {
public:
    static constexpr int kStaticRootCapacity = 258;

    static StaticClass* instance();

    // Runs once at start-up: class table, literal pool, static roots, then
    // every class initialiser in its fixed order.
    static void initialize(StaticClass* block);
    static void initClassTable(StaticClass* block);
    // Reads the pool from "/constants.bin" in the resource archive; a missing
    // pool is logged and stays null, a damaged one keeps the strings before
    // the damage.
    static void loadStringLiterals(StaticClass* block);
    // Points m_staticRoots at every reference-typed static field, in block
    // order.
    static void fillStaticRoots(StaticClass* block);
    void freeReferenceOffsets();

    // The static fields, in block order. Reference statics are Object* so
    // that the roots table can point at them; each class casts to its type.
    // Groups not listed yet come with their classes, at their place in this
    // order: IHelp, IAbout, ITouch, IDefines, the KVXCode game references,
    // IMarquee, QXLibPlayer, ASprite and TivroKOVA before the MIDlet instance;
    // the cGame statics after the Font statics.
    Object* javax_microedition_midlet_MIDlet_instance;
    Object* m_reservedAfterMIDlet;
    Object* javax_microedition_lcdui_Font_defaultFont;
    Object* javax_microedition_lcdui_Font_fontCache;
    Object* m_reservedAfterGame[13];
    Object* java_lang_System_out;
    Object* java_lang_System_err;
    Object* java_lang_System_properties;
    Object* m_reservedAfterSystem;
    Object* java_lang_Runtime_instance;
    Object* m_reservedAfterRuntime;
    Object* java_lang_Boolean_TRUE;
    Object* java_lang_Boolean_FALSE;
    // The resource-archive index: File, String[], int[], int[].
    Object* javax_microedition_io_ResourceInputStream_archiveFile;
    Object* javax_microedition_io_ResourceInputStream_entryNames;
    Object* javax_microedition_io_ResourceInputStream_entryOffsets;
    Object* javax_microedition_io_ResourceInputStream_entrySizes;

    // Addresses of the reference-typed static fields.
    Object** m_staticRoots[kStaticRootCapacity];
    int32_t m_staticRootCount;
    ObjectArray* m_stringLiterals;
    Class m_classes[ObjectRuntime::kClassCount];
};
