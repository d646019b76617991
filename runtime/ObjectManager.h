// The registry of every managed object and its stop-the-world mark-and-sweep
// collector.
#pragma once

#include <cstdint>

#include "wince/WinCE.h"

class Application;
class Object;

class ObjectManager {
public:
    static constexpr int kMarkStackDepth = 500;

    // Collection flags.
    static constexpr int kPeriodic = 0;
    static constexpr int kShutdown = 2;
    static constexpr int kKeepNewest = 8;
    static constexpr int kAllocationFailure = 9;

    explicit ObjectManager(Application* application);
    ~ObjectManager();

    // The running application's object manager.
    static ObjectManager* instance();

    void registerObject(Object* object);
    // True when object is a registered object's address.
    bool isRegistered(const void* object);
    void gc(int flags);
    void mark(Object* root);
    void scanStackRange(const void* from, const void* to);
    void scanThreadStacks();

    Object** m_objects;
    int32_t m_capacity;
    int32_t m_count;
    Application* m_application;
    CRITICAL_SECTION m_registryLock;
    CRITICAL_SECTION m_gcLock;
};
