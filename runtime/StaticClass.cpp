#include "runtime/StaticClass.h"

#include <cstring>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"

StaticClass* StaticClass::instance() {
    Application* app = Application::instance();
    return app ? app->m_statics : nullptr;
}

// The class initialisers run in this fixed order; each class's initialiser is
// added at its numbered place when the class comes.
void StaticClass::initialize(StaticClass* block) {
    memset(static_cast<void*>(block), 0, sizeof(StaticClass));  // 1
    initClassTable(block);                                      // 2
    // The roots before the pool (steps 4 and 3 swapped): reading the pool
    // fills the archive-index statics, which a collection must already see.
    fillStaticRoots(block);          // 4
    loadStringLiterals(block);       // 3
    java_lang_System::staticInit();  // 5
    // 6  QXLibPlayer: frame unit 40, default animation -1, sound-side values
    // 7  cGame
    // 8  IDefines
    java_lang_Boolean::staticInit();  // 9
    // 10 IHelp
    // 11 ASprite
    // 12 QXLibPlayer: two further statics set to 0
    // 13 IAbout
    // 14 ITouch
    // 15 IMarquee
    java_lang_Runtime::staticInit();  // 16
}

void StaticClass::fillStaticRoots(StaticClass* block) {
    int32_t count = 0;
    auto root = [&](Object*& field) { block->m_staticRoots[count++] = &field; };
    root(block->javax_microedition_midlet_MIDlet_instance);
    root(block->m_reservedAfterMIDlet);
    root(block->javax_microedition_lcdui_Font_defaultFont);
    root(block->javax_microedition_lcdui_Font_fontCache);
    for (Object*& reserved : block->m_reservedAfterGame) root(reserved);
    root(block->java_lang_System_out);
    root(block->java_lang_System_err);
    root(block->java_lang_System_properties);
    root(block->m_reservedAfterSystem);
    root(block->java_lang_Runtime_instance);
    root(block->m_reservedAfterRuntime);
    root(block->java_lang_Boolean_TRUE);
    root(block->java_lang_Boolean_FALSE);
    root(block->javax_microedition_io_ResourceInputStream_archiveFile);
    root(block->javax_microedition_io_ResourceInputStream_entryNames);
    root(block->javax_microedition_io_ResourceInputStream_entryOffsets);
    root(block->javax_microedition_io_ResourceInputStream_entrySizes);
    block->m_staticRootCount = count;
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
