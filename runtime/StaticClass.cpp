#include "runtime/StaticClass.h"

#include <cstring>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

StaticClass* StaticClass::instance() {
    Application* app = Application::instance();
    return app ? app->m_statics : nullptr;
}

void StaticClass::initialize(StaticClass* block) {
    memset(static_cast<void*>(block), 0, sizeof(StaticClass));
    initClassTable(block);
}

void StaticClass::initClassTable(StaticClass* block) {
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
    StaticClass* statics = StaticClass::instance();
    ObjectArray* pool = statics ? statics->m_stringLiterals : nullptr;
    if (pool == nullptr) {
        reportNull();
        return nullptr;
    }
    if (n < 0 || n >= pool->m_length) {
        logMessage("string literal %d outside the pool of %d", n, pool->m_length);
        printStackTrace();
        return nullptr;
    }
    return static_cast<String*>(pool->data()[n]);
}

}  // namespace ObjectRuntime
