#include "runtime/ApplicationImpl.h"

#include <cstring>

#include "runtime/Application.h"
#include "runtime/Object.h"

namespace {
ApplicationImpl* g_applicationImpl = nullptr;
thread_local ThreadSlot* t_currentSlot = nullptr;
}  // namespace

ApplicationImpl::ApplicationImpl() {
    memset(static_cast<void*>(this), 0, sizeof *this);
    m_running = 1;
    g_applicationImpl = this;
}

ApplicationImpl* ApplicationImpl::instance() {
    return g_applicationImpl;
}

void ApplicationImpl::startRuntime() {
    memset(m_threadTable, 0, sizeof m_threadTable);
    int marker = 0;
    ThreadSlot& main = m_threadTable[0];
    main.m_threadId = GetCurrentThreadId();
    main.m_stackTop = &marker;
    t_currentSlot = &main;
    m_collectionPending = 0;
    InitializeCriticalSection(&m_threadTableLock);
    InitializeCriticalSection(&m_monitorTableLock);
    memset(m_monitorTable, 0, sizeof m_monitorTable);
    m_lastCollectionTick = GetTickCount();
    m_application = new Application();
    memset(static_cast<void*>(m_application), 0, sizeof(Application));
    m_application->init();
}

void ApplicationImpl::shutdownRuntime() {
    if (m_application != nullptr) {
        m_application->close();
        delete m_application;
        m_application = nullptr;
    }
    DeleteCriticalSection(&m_monitorTableLock);
    DeleteCriticalSection(&m_threadTableLock);
    t_currentSlot = nullptr;
}

ThreadSlot* ApplicationImpl::currentSlot() {
    return t_currentSlot;
}
