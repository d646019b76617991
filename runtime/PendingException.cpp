#include "runtime/PendingException.h"

#include <cstdio>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Object.h"

void Application::printStackTrace() {
    char buffer[512];
    int used = snprintf(buffer, sizeof buffer, "stacktrace:\n");
    for (int i = m_stackTraceDepth - 1; i >= 0 && used < static_cast<int>(sizeof buffer); --i) {
        used += snprintf(buffer + used, sizeof buffer - used, "%s\n", m_stackTrace[i]);
    }
    logMessage("%s", buffer);
}

namespace ObjectRuntime {

void printStackTrace() {
    if (Application* app = Application::instance()) app->printStackTrace();
}

void reportNull() {
    logMessage("NullPointer");
    printStackTrace();
}

bool isNullReported(const Object* object) {
    if (object != nullptr && object->m_classId != Object::kFreedClassId) return false;
    reportNull();
    return true;
}

}  // namespace ObjectRuntime
