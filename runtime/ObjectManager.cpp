#include "runtime/ObjectManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/Application.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object.h"

ObjectManager::ObjectManager(Application* application)
    : m_objects(nullptr), m_capacity(0), m_count(0), m_application(application) {
    InitializeCriticalSection(&m_registryLock);
    InitializeCriticalSection(&m_gcLock);
}

ObjectManager::~ObjectManager() {
    ::free(m_objects);
    DeleteCriticalSection(&m_registryLock);
    DeleteCriticalSection(&m_gcLock);
}

ObjectManager* ObjectManager::instance() {
    Application* app = Application::instance();
    return app ? app->m_objectManager : nullptr;
}

void ObjectManager::registerObject(Object* object) {
    CriticalSectionLock lock(m_registryLock);
    if (m_count + 1 > m_capacity) {
        const int32_t capacity = m_capacity == 0 ? 512 : m_capacity * 2;
        auto* objects =
            static_cast<Object**>(calloc(static_cast<size_t>(capacity), sizeof(Object*)));
        if (objects == nullptr) throw std::bad_alloc();
        if (m_count > 0) memcpy(objects, m_objects, sizeof(Object*) * static_cast<size_t>(m_count));
        ::free(m_objects);
        m_objects = objects;
        m_capacity = capacity;
    }
    m_objects[m_count++] = object;
}

// Until the collector lands: the shut-down collection finalizes and frees
// every object; other requests collect nothing.
void ObjectManager::gc(int flags) {
    if ((flags & kShutdown) == 0) return;
    while (m_count > 0) {
        Object* object = m_objects[--m_count];
        object->finalize();
        object->m_classId = Object::kFreedClassId;
        m_application->m_objectHeap->free(object);
    }
}
