#include "runtime/ObjectRuntime.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"

namespace ObjectRuntime {

void* newObject(size_t size, int movable) {
    Application* app = Application::instance();
    if (movable) return allocateRaw(size);
    // An object made on a thread whose stack is not scanned could be freed
    // at once.
    if (!ObjectManager::mayTouchObjects("allocation")) return nullptr;
    void* block = app->m_objectHeap->alloc(size);
    if (block == nullptr) return nullptr;
    memset(block, 0, size);
    // An object the registry cannot hold would never be swept: give it back.
    if (!app->m_objectManager->registerObject(static_cast<Object*>(block), size)) {
        app->m_objectHeap->free(block);
        return nullptr;
    }
    return block;
}

void stampHeader(void* block, uint16_t classId) {
    // Written as raw bytes: the object's lifetime has not begun yet.
    auto* bytes = static_cast<unsigned char*>(block);
    const uint8_t collectable = classId == ClassId::java_lang_Thread ? 0 : 1;
    const uint8_t marked = 1;
    memcpy(bytes + offsetof(Object, m_classId), &classId, sizeof classId);
    memcpy(bytes + offsetof(Object, m_collectable), &collectable, sizeof collectable);
    memcpy(bytes + offsetof(Object, m_marked), &marked, sizeof marked);
}

void registerReferenceFields(uint16_t classId, const ReferenceFieldTable& table) {
    Class* record = classById(classId);
    if (record == nullptr || table.count == 0) return;
    // First objects of a class may be made on two threads at once: the one
    // that installs its offsets writes the count too, so they always match.
    // The collector reads both with the world stopped, after this returned.
    std::atomic_ref<const uint32_t*> offsets(record->m_referenceOffsets);
    const uint32_t* expected = nullptr;
    // Only a load on the common path: every allocation comes here, almost
    // always to find the table installed.
    if (offsets.load(std::memory_order_acquire) != nullptr ||
        !offsets.compare_exchange_strong(expected, table.offsets, std::memory_order_acq_rel)) {
        return;
    }
    std::atomic_ref<int32_t>(record->m_referenceCount)
        .store(static_cast<int32_t>(table.count), std::memory_order_release);
}

Class* classTable() {
    Application* app = Application::instance();
    if (app == nullptr || app->m_statics == nullptr) return nullptr;
    return app->m_statics->m_classes;
}

Class* classById(int32_t classId) {
    Class* table = classTable();
    if (table == nullptr) return nullptr;
    // Record i describes class id i, so the direct index is the first match.
    if (classId >= 0 && classId < kClassCount && table[classId].m_classId == classId) {
        return &table[classId];
    }
    for (int i = 0; i < kClassCount; ++i) {
        if (table[i].m_classId == classId) return &table[i];
    }
    return nullptr;
}

bool instanceOf(Object* object, int32_t classId) {
    if (object == nullptr) return false;
    if (object->getInterface(classId) != nullptr) return true;
    return Class::isSubclassOf(classById(object->m_classId), classById(classId));
}

void* allocateRaw(size_t n, void** owner) {
    Application* app = Application::instance();
    MemoryManager* heap = app ? app->m_movableHeap : nullptr;
    void* block = heap ? heap->alloc(n) : nullptr;
    if (block != nullptr) {
        memset(block, 0, n);
        if (owner != nullptr) {
            *owner = block;
            heap->setOwner(block, owner);
        }
        return block;
    }
    block = calloc(n == 0 ? 1 : n, 1);
    if (owner != nullptr) *owner = block;
    return block;
}

void freeRaw(void* pointer) {
    if (pointer == nullptr) return;
    Application* app = Application::instance();
    if (app != nullptr) {
        if (app->m_movableHeap && app->m_movableHeap->free(pointer)) return;
        if (app->m_objectHeap && app->m_objectHeap->free(pointer)) return;
    }
    ::free(pointer);
}

}  // namespace ObjectRuntime
