// The statics block: every class's static fields, the table of the static
// reference fields (collector roots), the string-literal pool and the class
// table.
//
// The block is one record: the runtime's own fields followed by the group
// area, which holds each class's statics as a plain struct, the groups in the
// fixed order of StaticGroup. Classes of higher layers register their group
// (and their initialiser's step) from their own layer before
// Application::init, so the runtime never names them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Object.h"

class ObjectArray;

// The groups of the block, in block order.
enum class StaticGroup : uint8_t {
    IHelp,
    IAbout,
    ITouch,
    IDefines,
    KVXCode,  // one cGame reference each for KVXCode_04, _03, _02
    IMarquee,
    QXLibPlayer,
    ASprite,
    TivroKOVA,
    javax_microedition_midlet_MIDlet,
    ReservedAfterMIDlet,
    javax_microedition_lcdui_Font,
    cGame,
    ReservedAfterGame,
    java_lang_System,
    ReservedAfterSystem,
    java_lang_Runtime,
    ReservedAfterRuntime,
    java_lang_Boolean,
    javax_microedition_io_ResourceInputStream,
};
inline constexpr int kStaticGroupCount =
    static_cast<int>(StaticGroup::javax_microedition_io_ResourceInputStream) + 1;

struct StaticGroupInfo {
    StaticGroup group;
    uint32_t size;                     // sizeof the group's fields struct
    const uint32_t* referenceOffsets;  // offsets of its reference-typed fields, in order
    uint32_t referenceCount;           // std::size of that table
};

class StaticClass {
public:
    static constexpr int kStaticRootCapacity = 258;
    // The initialiser steps of initialize; steps 1 to 4 and the runtime's own
    // (5, 9, 16) are not open to registration.
    static constexpr int kFirstStep = 1;
    static constexpr int kLastStep = 16;

    // The block is allocated with room for the group area of the groups
    // registered at that time; registration is closed while a block lives.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    static StaticClass* instance();

    // Registers a group of statics. Registering the same group again with
    // the same shape is harmless; a different shape, or any registration
    // while a block lives, is logged and ignored.
    static void registerGroup(const StaticGroupInfo& info);
    // Registers the class initialiser run at step (one of 6-8, 10-15).
    static void registerInitializer(int step, void (*init)(StaticClass*));
    // Registers the reader of the string-literal pool, run at step 3.
    static void registerStringLiteralLoader(void (*load)(StaticClass*));

    // The group's fields inside this block (zeroed at step 1 of initialize);
    // null when the group is not registered.
    void* groupFields(StaticGroup group);

    // Runs once at start-up: class table, literal pool, static roots, then
    // every class initialiser in its fixed order.
    static void initialize(StaticClass* block);
    static void initClassTable(StaticClass* block);
    // Runs the registered pool loader; without one the pool stays null.
    static void loadStringLiterals(StaticClass* block);
    // Points m_staticRoots at every reference-typed static field, in block
    // order.
    static void fillStaticRoots(StaticClass* block);
    void freeReferenceOffsets();

    // Addresses of the reference-typed static fields.
    Object** m_staticRoots[kStaticRootCapacity];
    int32_t m_staticRootCount;
    ObjectArray* m_stringLiterals;
    Class m_classes[ObjectRuntime::kClassCount];
};

// The reserved references of the block: they stay null and are roots like
// the others.
template <int N>
struct ReservedStatics {
    Object* references[N];
};

// A group's description from its fields struct and its reference offsets.
template <class Fields, size_t N>
constexpr StaticGroupInfo staticGroupInfo(StaticGroup group, const uint32_t (&references)[N]) {
    return {group, sizeof(Fields), references, static_cast<uint32_t>(N)};
}
template <class Fields>
constexpr StaticGroupInfo staticGroupInfo(StaticGroup group) {
    return {group, sizeof(Fields), nullptr, 0};
}

// The running block's fields of a registered group.
template <class Fields>
Fields& staticFields(StaticGroup group) {
    return *static_cast<Fields*>(StaticClass::instance()->groupFields(group));
}
