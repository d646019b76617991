#include "runtime/Application.h"

#include <cstring>
#include <new>

#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"
#include "runtime/WordSize.h"

Application* Application::instance() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    return impl ? impl->m_application : nullptr;
}

void Application::init() {
    logMessage("new MemoryManagers");
    m_objectHeap = new MemoryManager(ObjectRuntime::kObjectHeapSize, false);
    m_movableHeap = new MemoryManager(ObjectRuntime::kMovableHeapSize, true);
    logMessage("new ObjectManager");
    m_objectManager = new ObjectManager(this);
    logMessage("new StaticClass");
    m_statics = new StaticClass;
    memset(static_cast<void*>(m_statics), 0, sizeof(StaticClass));
    memset(m_stackTrace, 0, sizeof m_stackTrace);
    m_stackTraceDepth = 0;
    m_pendingException = nullptr;
    m_sharedStringBuffer = nullptr;
    m_paused = 0;
    logMessage("Application::init");
    StaticClass::initialize(m_statics);
}

void Application::close() {
    logMessage("Application::close");
    m_screenImage = nullptr;
    m_screenGraphics = nullptr;
    m_midlet = nullptr;
    m_sharedStringBuffer = nullptr;
    if (m_statics != nullptr) {
        m_statics->m_stringLiterals = nullptr;
        m_statics->freeReferenceOffsets();
        delete m_statics;
        m_statics = nullptr;
    }
    if (m_objectManager != nullptr) {
        m_objectManager->gc(ObjectManager::kShutdown);
        delete m_objectManager;
        m_objectManager = nullptr;
    }
    delete m_objectHeap;
    m_objectHeap = nullptr;
    delete m_movableHeap;
    m_movableHeap = nullptr;
}

void Application::pushStackTrace(const char* methodName) {
    if (m_stackTraceDepth < kStackTraceCapacity) m_stackTrace[m_stackTraceDepth++] = methodName;
}

void Application::popStackTrace() {
    if (m_stackTraceDepth > 0) m_stackTrace[--m_stackTraceDepth] = nullptr;
}

StackTraceEntry::StackTraceEntry(const char* methodName) {
    if (Application* app = Application::instance()) app->pushStackTrace(methodName);
}

StackTraceEntry::~StackTraceEntry() {
    if (Application* app = Application::instance()) app->popStackTrace();
}
