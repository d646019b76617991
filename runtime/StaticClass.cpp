/*
 * Allocates, lays out and initialises the statics block from what was registered beforehand. A
 * process-wide registry collects the groups, the initialisers and the literal loader; operator new
 * turns the registered groups into offsets and reserves one piece of memory for the block and its
 * group area. initialize then clears that memory and runs the steps in order, and groupFields
 * finds a group from the same offsets. Registration has to come before the first block is
 * allocated, because the layout must not change while a block uses it.
 */
#include "runtime/StaticClass.h"

#include <cstring>
#include <mutex>
#include <new>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"

namespace {

constexpr size_t kGroupAlign = alignof(std::max_align_t);

// Rounds up to a multiple of kGroupAlign, which must be a power of two for the mask to work: with
// 16, 20 becomes 32 and 32 stays 32.
constexpr size_t alignUp(size_t n) {
    return (n + kGroupAlign - 1) & ~(kGroupAlign - 1);
}

// The reserved references' offsets: one per reference.
template <int N>
struct ReservedOffsets {
    uint32_t offsets[N];
    constexpr ReservedOffsets() : offsets() {
        // The struct is a plain array of pointers, so with 8-byte pointers three references lie at
        // 0, 8 and 16.
        for (int i = 0; i < N; ++i) offsets[i] = static_cast<uint32_t>(i * sizeof(Object*));
    }
};
// One table per N with static storage, so the pointer that reservedGroup puts in a StaticGroupInfo
// stays valid.
template <int N>
constexpr ReservedOffsets<N> kReservedOffsets{};

template <int N>
constexpr StaticGroupInfo reservedGroup(StaticGroup group) {
    return {group, sizeof(ReservedStatics<N>), kReservedOffsets<N>.offsets, N};
}

// The groups, initialisers and loader every block is made with. Written
// before start-up on the main thread; locked anyway, since test programs
// start many applications.
struct Registry {
    std::mutex lock;
    StaticGroupInfo groups[kStaticGroupCount] = {};
    bool registered[kStaticGroupCount] = {};
    void (*initializers[StaticClass::kLastStep + 1])(StaticClass*) = {};
    void (*literalLoader)(StaticClass*) = nullptr;
    // The group area's layout while a block lives.
    size_t offsets[kStaticGroupCount] = {};
    // Bytes the group area takes after the aligned StaticClass; operator new and the clearing in
    // initialize must both use this value.
    size_t areaSize = 0;
    // Blocks allocated and not yet deleted; while it is above zero the layout is frozen and
    // registration is refused.
    int liveBlocks = 0;

    Registry() {
        // The runtime's own groups.
        add(reservedGroup<1>(StaticGroup::ReservedAfterMIDlet));
        add(reservedGroup<13>(StaticGroup::ReservedAfterGame));
        add(java_lang_System::kStaticGroup);
        add(reservedGroup<1>(StaticGroup::ReservedAfterSystem));
        add(java_lang_Runtime::kStaticGroup);
        add(reservedGroup<1>(StaticGroup::ReservedAfterRuntime));
        add(java_lang_Boolean::kStaticGroup);
    }
    // Stores without any check or lock; the constructor needs neither, and registerGroup does both
    // before calling.
    void add(const StaticGroupInfo& info) {
        const int index = static_cast<int>(info.group);
        groups[index] = info;
        registered[index] = true;
    }
    // Places the groups in enum order, each size rounded up so the next group starts aligned. An
    // unregistered group takes no room and gets the same offset as the group after it, so an
    // offset means something only when registered is true.
    void layOut() {
        size_t at = 0;
        for (int i = 0; i < kStaticGroupCount; ++i) {
            offsets[i] = at;
            if (registered[i]) at += alignUp(groups[i].size);
        }
        areaSize = at;
    }
};

// Built on first use, so a registration made while other files' globals are being constructed
// still finds a complete registry.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Registration refused while a block lives: its group area is laid out.
bool openForRegistration(Registry& r, const char* what) {
    if (r.liveBlocks == 0) return true;
    logMessage("static %s registered while the statics block lives; ignored", what);
    return false;
}

// Compares the contents of the offset tables, not their addresses. The count is tested first
// because a group without references may have a null table, which memcmp must not be given.
bool sameShape(const StaticGroupInfo& a, const StaticGroupInfo& b) {
    return a.size == b.size && a.referenceCount == b.referenceCount &&
           (a.referenceCount == 0 || memcmp(a.referenceOffsets, b.referenceOffsets,
                                            a.referenceCount * sizeof(uint32_t)) == 0);
}

// The steps the runtime runs itself (initialize lists them).
bool isOwnStep(int step) {
    // registerInitializer refuses these steps, since initialize does not look up the registry for
    // them and a registered function would never run.
    return step <= 5 || step == 9 || step == 16;
}

// Copies the pointer under the lock and calls it after release: the mutex is not recursive, so an
// initialiser that registered something would otherwise block on itself. A step nobody registered
// is passed over.
void runStep(StaticClass* block, int step) {
    void (*init)(StaticClass*) = nullptr;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        init = r.initializers[step];
    }
    if (init != nullptr) init(block);
}

}  // namespace

void* StaticClass::operator new(size_t size) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Laid out only when no block lives, since a second block must share the offsets the first one
    // already uses.
    if (r.liveBlocks == 0) r.layOut();
    ++r.liveBlocks;
    return ::operator new (alignUp(size) + r.areaSize, std::align_val_t{kGroupAlign});
}

void StaticClass::operator delete(void* block) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Once the count is back to zero, registration opens again and the next block gets a fresh
    // layout.
    --r.liveBlocks;
    ::operator delete (block, std::align_val_t{kGroupAlign});
}

StaticClass* StaticClass::instance() {
    Application* app = Application::instance();
    return app ? app->m_statics : nullptr;
}

void StaticClass::registerGroup(const StaticGroupInfo& info) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const int index = static_cast<int>(info.group);
    if (index >= kStaticGroupCount) {
        logMessage("static group %d does not exist; ignored", index);
        return;
    }
    // Checked before openForRegistration, so repeating a known group stays silent even while a
    // block lives.
    if (r.registered[index]) {
        if (!sameShape(r.groups[index], info)) {
            logMessage("static group %d registered again with another shape; ignored", index);
        }
        return;
    }
    if (!openForRegistration(r, "group")) return;
    r.add(info);
}

void StaticClass::registerInitializer(int step, void (*init)(StaticClass*)) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (step < kFirstStep || step > kLastStep || isOwnStep(step)) {
        logMessage("static initialiser step %d is not open to registration; ignored", step);
        return;
    }
    // The same function again is accepted quietly; a different one for a taken step is refused, so
    // the first registration wins.
    if (r.initializers[step] == init) return;
    if (r.initializers[step] != nullptr) {
        logMessage("static initialiser step %d registered twice; ignored", step);
        return;
    }
    if (!openForRegistration(r, "initialiser")) return;
    r.initializers[step] = init;
}

void StaticClass::registerStringLiteralLoader(void (*load)(StaticClass*)) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.literalLoader == load) return;
    if (r.literalLoader != nullptr) {
        logMessage("string-literal loader registered twice; ignored");
        return;
    }
    if (!openForRegistration(r, "string-literal loader")) return;
    r.literalLoader = load;
}

void* StaticClass::groupFields(StaticGroup group) {
    // The layout is fixed while this block lives, so no lock is needed.
    const Registry& r = registry();
    const int index = static_cast<int>(group);
    if (index >= kStaticGroupCount || !r.registered[index]) {
        logMessage("static group %d is not registered", index);
        return nullptr;
    }
    // Groups start after the rounded-up StaticClass, the same rounding operator new and initialize
    // use; all three must change together.
    return reinterpret_cast<uint8_t*>(this) + alignUp(sizeof(StaticClass)) + r.offsets[index];
}

// The class initialisers run in this fixed order; a higher layer's class
// registers its initialiser at its numbered step.
void StaticClass::initialize(StaticClass* block) {
    // Has to come first: it wipes the class table, the roots and every group's fields, so anything
    // written earlier would be lost.
    memset(static_cast<void*>(block), 0, alignUp(sizeof(StaticClass)) + registry().areaSize);  // 1
    initClassTable(block);                                                                     // 2
    // The roots before the pool (steps 4 and 3 swapped): reading the pool
    // fills the archive-index statics, which a collection must already see.
    fillStaticRoots(block);           // 4
    loadStringLiterals(block);        // 3
    java_lang_System::staticInit();   // 5
    runStep(block, 6);                // QXLibPlayer: frame unit, default animation, sound values
    runStep(block, 7);                // cGame
    runStep(block, 8);                // IDefines
    java_lang_Boolean::staticInit();  // 9
    runStep(block, 10);               // IHelp
    runStep(block, 11);               // ASprite
    runStep(block, 12);               // QXLibPlayer: two further statics set to 0
    runStep(block, 13);               // IAbout
    runStep(block, 14);               // ITouch
    runStep(block, 15);               // IMarquee
    java_lang_Runtime::staticInit();  // 16
}

// Like runStep, calls the loader only after the lock is released.
void StaticClass::loadStringLiterals(StaticClass* block) {
    void (*load)(StaticClass*) = nullptr;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        load = r.literalLoader;
    }
    if (load == nullptr) {
        logMessage("no string-literal pool loader registered");
        return;
    }
    load(block);
}

// Stores the address of each reference field, not its value, so later assignments to the field are
// seen through the root without filling the table again.
void StaticClass::fillStaticRoots(StaticClass* block) {
    const Registry& r = registry();
    int32_t count = 0;
    for (int g = 0; g < kStaticGroupCount; ++g) {
        if (!r.registered[g]) continue;
        const StaticGroupInfo& info = r.groups[g];
        auto* fields = static_cast<uint8_t*>(block->groupFields(info.group));
        for (uint32_t i = 0; i < info.referenceCount; ++i) {
            // Tested before storing: with a capacity of 258 the 259th reference ends the whole
            // walk, so later groups get no roots either. Raise the capacity when adding reference
            // statics beyond it.
            if (count == kStaticRootCapacity) {
                logMessage("static roots beyond %d are not kept", kStaticRootCapacity);
                block->m_staticRootCount = count;
                return;
            }
            block->m_staticRoots[count++] =
                reinterpret_cast<Object**>(fields + info.referenceOffsets[i]);
        }
    }
    block->m_staticRootCount = count;
}

void StaticClass::initClassTable(StaticClass* block) {
    // The names lie one after another, each ended by a 0, in class id order. Stepping by strlen +
    // 1 moves to the next, so the names and kSuperClassIds must keep the same order and count.
    const char* name = ObjectRuntime::kPackedClassNames;
    for (int i = 0; i < ObjectRuntime::kClassCount; ++i) {
        Class& record = block->m_classes[i];
        record.m_name = name;
        record.m_classId = i;
        record.m_superClassId = static_cast<int32_t>(ObjectRuntime::kSuperClassIds[i]);
        record.m_referenceOffsets = nullptr;
        record.m_referenceCount = 0;
        name += strlen(name) + 1;
    }
}

void StaticClass::freeReferenceOffsets() {
    // The offset tables are the classes' own constant tables; only the links go.
    for (Class& record : m_classes) {
        record.m_referenceOffsets = nullptr;
        record.m_referenceCount = 0;
    }
}

namespace ObjectRuntime {

String* stringLiteral(int32_t n) {
    // Without an application or a loaded pool this reports and gives null, so callers must be
    // ready for a null literal.
    StaticClass* statics = StaticClass::instance();
    ObjectArray* pool = statics ? statics->m_stringLiterals : nullptr;
    if (pool == nullptr) {
        reportNull();
        return nullptr;
    }
    // A pool of 10 accepts 0 to 9.
    if (n < 0 || n >= pool->m_length) {
        ObjectRuntime::report("string literal %d outside the pool of %d", n, pool->m_length);
        return nullptr;
    }
    return static_cast<String*>(pool->data()[n]);
}

}  // namespace ObjectRuntime
