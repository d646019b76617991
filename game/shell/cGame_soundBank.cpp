// The sound bank: 41 sounds from the sound package, each with its Player
// made, realized and prefetched at the first load.
#include "game/render/QXLibPlayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/io/java_io_PrintStream.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace {

// The handler of the loader: an Exception is caught, its stack-trace text
// written to System.out with a newline; true when one was.
bool caughtException() {
    java_lang_Throwable* thrown = ObjectRuntime::pendingException();
    if (thrown == nullptr) return false;
    if (!ObjectRuntime::instanceOf(reinterpret_cast<Object*>(thrown), ClassId::java_lang_Exception)) {
        return false;
    }
    ObjectRuntime::clearPendingException();
    auto* out = static_cast<java_io_PrintStream*>(java_lang_SystemStatics().out);
    if (out != nullptr && thrown->stackTrace != nullptr) {
        out->println(thrown->stackTrace);
    }
    return true;
}

}  // namespace

void cGame::loadSoundBank() {
    cGame_Statics& s = cGameStatics();
    if (s.soundBankLoaded) {
        logMessage("cGame::loadSoundBank: the sound bank is already loaded; ignored");
        return;
    }
    s.soundBankLoaded = true;
    loadStringTable(ObjectRuntime::stringLiteral(LiteralId::kSoundTypes));
    if (ObjectRuntime::pendingException() == nullptr) QXLibPlayer::sndInit(kSoundBankSize);
    if (ObjectRuntime::pendingException() != nullptr && !caughtException()) return;
    for (int32_t n = 0; n < kSoundBankSize; ++n) {
        if (QXLibPlayerStatics().soundReady.load() == 0) continue;
        cGameStatics().packageMode = 1;
        openPackage(ObjectRuntime::stringLiteral(LiteralId::kSoundPackage), nullptr, 0);
        ByteArray* data = nullptr;
        if (ObjectRuntime::pendingException() == nullptr) data = readPackageEntry(n);
        if (ObjectRuntime::pendingException() == nullptr) {
            QXLibPlayer::sndLoad(data, cGameStatics().entryType, n, true);
        }
        if (ObjectRuntime::pendingException() != nullptr && !caughtException()) return;
    }
}
