// Construction, the game thread, show and hide, quitting, the class
// initialiser.
#include <algorithm>
#include <iterator>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Players.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StartupFault.h"
#include "runtime/StringBuffer.h"
#include "runtime/TopLevel.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/util/java_util_Random.h"
#include "runtime/util/java_util_Vector.h"
#include "wince/WinCE.h"

namespace {

// Builds the game object, drives its frames from a thread of its own and winds it down again.
// runState in the shared statics is the switch for the loop: start sets it to 0 before launching
// the thread, run keeps turning while it is 0 or more, and quitApplication sets it to -1.
// appPaused only idles the loop: onHide sets it and onShow clears it. staticInit prepares the
// statics, among them the empty sprite banks that the loading code fills later. The constructor
// builds the players, event ring and grids, then the script objects, and loads the startup
// resources last.
int64_t tickNow() { return static_cast<int64_t>(GetTickCount()); }

javax_microedition_lcdui_Display* gameDisplay() {
    return static_cast<javax_microedition_lcdui_Display*>(cGameStatics().display);
}

// Seeds (or makes) a generator from a tick, under its monitor.
java_util_Random* seedRandom(java_util_Random* random, int64_t tick) {
    // The constructor passes null and gets a new generator, which needs no lock because nobody
    // else holds it yet. start passes the one kept in the statics, which is reseeded in place, so
    // existing references to it stay good.
    if (random == nullptr) return ObjectRuntime::make<java_util_Random>(tick);
    Synchronized lock(random);
    random->setSeed(tick);
    return random;
}

// Makes a byte grid with the columns count handed over first, so the column is the outer index and
// the row the inner one.
ObjectArray* newGrid(int32_t columns, int32_t rows) {
    const int32_t counts[] = {columns, rows};
    return ObjectRuntime::newMultiArray("[[B", 2, counts);
}

}  // namespace

// Names the fields of cGame that hold runtime objects, by offset and grouped by the source file
// that uses them; plain numbers and flags have no entry. A reference field added to the class
// needs its own line here.
ReferenceFieldTable cGame::referenceFields() {
    static constexpr uint32_t offsets[] = {
        // cGame_lifecycle
        MANAGED_FIELD_OFFSET(cGame, runtime),
        MANAGED_FIELD_OFFSET(cGame, random),
        // read by nothing
        MANAGED_FIELD_OFFSET(cGame, unreadReference1),
        MANAGED_FIELD_OFFSET(cGame, unreadReference2),
        MANAGED_FIELD_OFFSET(cGame, unreadBytes8),
        MANAGED_FIELD_OFFSET(cGame, unreadFlags4),
        // cGame_frame
        MANAGED_FIELD_OFFSET(cGame, frameGraphics),
        // cGame_loading
        MANAGED_FIELD_OFFSET(cGame, spritePackageName),
        // cGame_saves
        MANAGED_FIELD_OFFSET(cGame, saveBuffer),
        // cGame_progress
        MANAGED_FIELD_OFFSET(cGame, storyFlags),
        // cGame_messageBox
        MANAGED_FIELD_OFFSET(cGame, messageObject),
        MANAGED_FIELD_OFFSET(cGame, messageBuffer),
        // cGame_worldPaint
        MANAGED_FIELD_OFFSET(cGame, drawListIndex),
        MANAGED_FIELD_OFFSET(cGame, drawListKind),
        MANAGED_FIELD_OFFSET(cGame, objectDrawOrder),
        // cGame_units
        MANAGED_FIELD_OFFSET(cGame, units),
        MANAGED_FIELD_OFFSET(cGame, type3Unit),
        MANAGED_FIELD_OFFSET(cGame, type7Unit),
        MANAGED_FIELD_OFFSET(cGame, type5Unit),
        MANAGED_FIELD_OFFSET(cGame, type10Unit),
        MANAGED_FIELD_OFFSET(cGame, effects),
        // cGame_inventory
        MANAGED_FIELD_OFFSET(cGame, itemOrder),
        // cGame_camera
        MANAGED_FIELD_OFFSET(cGame, cameraUnit),
        // cGame_zones
        MANAGED_FIELD_OFFSET(cGame, zones),
        MANAGED_FIELD_OFFSET(cGame, zoneMap),
        // cGame_levels
        MANAGED_FIELD_OFFSET(cGame, levelVisited),
        MANAGED_FIELD_OFFSET(cGame, gameObjects),
        MANAGED_FIELD_OFFSET(cGame, levelTailBytes),
        MANAGED_FIELD_OFFSET(cGame, floorLayer),
        MANAGED_FIELD_OFFSET(cGame, wallLayerA),
        MANAGED_FIELD_OFFSET(cGame, wallLayerB),
        MANAGED_FIELD_OFFSET(cGame, graphicMirrored),
        MANAGED_FIELD_OFFSET(cGame, collisionGrid),
        MANAGED_FIELD_OFFSET(cGame, occupancyGrid),
        MANAGED_FIELD_OFFSET(cGame, pathNodes),
        MANAGED_FIELD_OFFSET(cGame, pathResult),
        MANAGED_FIELD_OFFSET(cGame, objectKinds),
        // cGame_events
        MANAGED_FIELD_OFFSET(cGame, events),
        MANAGED_FIELD_OFFSET(cGame, eventQueue),
        MANAGED_FIELD_OFFSET(cGame, scratchEvent),
        MANAGED_FIELD_OFFSET(cGame, scriptEvents),
        // cGame_projectiles
        MANAGED_FIELD_OFFSET(cGame, projectiles),
        // cGame_characterSwitch
        MANAGED_FIELD_OFFSET(cGame, activePlayer),
        MANAGED_FIELD_OFFSET(cGame, partnerPlayer),
        MANAGED_FIELD_OFFSET(cGame, player1),
        MANAGED_FIELD_OFFSET(cGame, player2),
        // cGame_weapon
        MANAGED_FIELD_OFFSET(cGame, reticleCorners),
        // cGame_scripts
        MANAGED_FIELD_OFFSET(cGame, scriptUnit),
        MANAGED_FIELD_OFFSET(cGame, scriptUnit2),
    };
    // The array is static, so the pointer handed out stays valid after the return, and the count
    // follows the list by itself.
    return {offsets, std::size(offsets)};
}

cGame::cGame(TivroKOVA* midlet, javax_microedition_lcdui_Display* display) {
    // The allocation hands over a zeroed object: only what is not 0 is set.
    cGame_Statics& s = cGameStatics();
    s.runState = -1;
    // Stays true until run clears it, so an onShow that comes before the game thread is running
    // asks for no repaint.
    s.inPaint = true;
    s.midlet = midlet;
    s.display = display;
    if (display != nullptr) display->setCurrent(this);
    buildDefaultKeyMap();
    // One reading serves both clocks and the random seed, so the first frame is measured from a
    // single moment.
    const int64_t t = tickNow();
    s.lastPaintTime = t;
    lastTickTime = t;
    dialPosition = -1;
    unreadReference1 = nullptr;
    unreadInt1 = -1;
    keyTestMode = false;
    runtime = static_cast<java_lang_Runtime*>(java_lang_RuntimeStatics().instance);
    random = seedRandom(nullptr, t);
    player1 = ObjectRuntime::make<cGame_Players>(this);
    player2 = ObjectRuntime::make<cGame_Players>(this);
    unreadByteAfterCharacter = 0;
    levelVisited = ObjectRuntime::newBooleanArray(4);
    // Both arrays start with empty slots; loadCommonResources puts the objects in during the first
    // load, so a reader before that finds null.
    effects = ObjectRuntime::newObjectArray(nullptr, kEffectSlots);
    projectiles = ObjectRuntime::newObjectArray(nullptr, kProjectileSlots);
    drawListIndex = ObjectRuntime::newShortArray(150);
    drawListKind = ObjectRuntime::newByteArray(150);
    eventQueue = ObjectRuntime::newObjectArray(nullptr, 20);
    scriptEvents = ObjectRuntime::newObjectArray(nullptr, kEventRingSize);
    // The ring gets its event objects up front. The null test in the condition skips the loop when
    // the array could not be allocated.
    for (int32_t i = 0; i < kEventRingSize && scriptEvents != nullptr; ++i) {
        Array::storeReference(scriptEvents, i, ObjectRuntime::make<cGame_Event>(this));
    }
    // This is the very object in slot 0 of the ring, not an extra one: whatever is written to it
    // also changes that slot.
    scratchEvent = Array::elementOr<cGame_Event>(scriptEvents, 0);
    graphicMirrored = ObjectRuntime::newBooleanArray(189);
    // Both grids have the same shape, so one column and row pair addresses the same cell in
    // either.
    collisionGrid = newGrid(kMapColumns, kMapRows);
    occupancyGrid = newGrid(kMapColumns, kMapRows);
    messageBuffer = ObjectRuntime::make<StringBuffer>(256);
    unreadBytes8 = ObjectRuntime::newByteArray(8);
    unreadFlags4 = ObjectRuntime::newBooleanArray(4);
    storyFlags = ObjectRuntime::newByteArray(3);
    gaugeValue = -1;
    describedItem = -1;
    wasLandscape = true;
    // The digits steer as the keypad does.
    putKeyMapping(false, '2', 8);
    putKeyMapping(false, '4', 10);
    putKeyMapping(false, '6', 12);
    putKeyMapping(false, '8', 14);
    putKeyMapping(false, '5', 11);
    // The level-script objects come last: they reach the game through
    // their statics.
    KVXCode_02* script02 = ObjectRuntime::make<KVXCode_02>();
    KVXCode_02::setGame(this);
    s.script02 = script02;
    // This one takes the game as a constructor argument, while the objects before and after it are
    // given the game by a static setter once they have been made.
    s.script03 = ObjectRuntime::make<KVXCode_03>(this);
    KVXCode_04* script04 = ObjectRuntime::make<KVXCode_04>();
    KVXCode_04::setGame(this);
    s.script04 = script04;
    loadStartupResources();
}

// The casts matter: each base may sit at its own address inside the object, so a bare this
// returned as void* could point at the wrong part. An unknown id gives null, which callers can use
// as a type test.
void* cGame::getInterface(int32_t interfaceId) {
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    // A constants interface: callers only test for non-null.
    if (interfaceId == ObjectRuntime::kIDefinesId) return static_cast<IDefines*>(this);
    return nullptr;
}

// Updates only the canvas size. The screenWidth and screenHeight used for drawing are set in
// firstLoad and do not follow it, and start puts the canvas size back to the virtual screen.
void cGame::sizeChanged(int32_t w, int32_t h) {
    cGame_Statics& s = cGameStatics();
    s.canvasWidth = w;
    s.canvasHeight = h;
}

void cGame::start() {
    cGame_Statics& s = cGameStatics();
    // A game that is already running is left alone, so a second call cannot launch a second
    // thread.
    if (s.runState >= 0) return;
    s.canvasWidth = kVirtualScreenWidth;
    s.canvasHeight = kVirtualScreenHeight;
    s.visualRandom = seedRandom(static_cast<java_util_Random*>(s.visualRandom), tickNow());
    // The texts could not be read (reported once): no screen could be
    // shown, so the program ends instead of running a game without them.
    if (StartupFault::raised()) {
        if (auto* midlet = static_cast<TivroKOVA*>(s.midlet)) midlet->notifyDestroyed();
        return;
    }
    // Has to come before the thread starts: run tests runState first, and with -1 still there it
    // would fall straight through to notifyDestroyed.
    s.runState = 0;
    java_lang_Thread* thread = ObjectRuntime::make<java_lang_Thread>(static_cast<Object*>(this));
    if (thread == nullptr) {
        logMessage("cGame::start: no game thread");
        // Back to -1, so that a later call to start gets past the test at its top and can try
        // again.
        s.runState = -1;
        return;
    }
    thread->start();
    if (!thread->isAlive()) {
        // No thread slot was free: without a loop nothing would ever end
        // the program.
        logMessage("cGame::start: the game thread did not start");
        s.runState = -1;
    }
}

// The body of the game thread. It returns only once runState is negative, and the shutdown steps
// below the loop then run on this same thread.
void cGame::run() {
    cGame_Statics& s = cGameStatics();
    if (javax_microedition_lcdui_Display* display = gameDisplay()) display->setCurrent(this);
    s.inPaint = false;
    while (s.runState >= 0) {
        if (s.appPaused) {
            // GetTickCount is a 32-bit count that returns to 0 after about 49.7 days. Taking the
            // smaller value keeps lastTickTime from lying ahead of the clock: with 4294967290
            // stored and 5 read, it becomes 5.
            lastTickTime = std::min<int64_t>(lastTickTime, tickNow());
            java_lang_Thread::sleep(1);
            // Goes back to the runState test, so quitting while paused still ends the loop after
            // at most one short sleep.
            continue;
        }
        repaint();
        updateTouchKeys();
        // The frame handles its own failures; anything left pending here
        // came from outside it and ends the game.
        if (ObjectRuntime::clearAtTopLevel("cGame::run") >= 0) s.runState = -1;
        const int64_t now = tickNow();
        lastTickTime = std::min<int64_t>(lastTickTime, now);
        // Without the clamp above, a wrapped clock would make this hugely negative and the sleep
        // below would last for weeks.
        const int64_t elapsed = now - lastTickTime;
        // Sleeps for what is left of the frame. With framePeriod at 40, 12 ms of work leaves 28 ms
        // of sleep; 55 ms of work would give -15, which is raised to 1 so that other threads still
        // get a turn.
        java_lang_Thread::sleep(std::max<int64_t>(1, s.framePeriod - elapsed));
        // Read after the sleep, so the next turn measures its own work and not the waiting.
        lastTickTime = tickNow();
    }
    // Package data is released before the midlet is told, because notifyDestroyed is the last
    // thing this thread does for the program.
    s.packageEntries = nullptr;
    java_lang_System::gc();
    if (auto* midlet = static_cast<TivroKOVA*>(s.midlet)) midlet->notifyDestroyed();
}

void cGame::showNotify() { onShow(); }
void cGame::hideNotify() { onHide(); }

// resumeGame runs on every show, but the clocks, display and keys are touched only if onHide had
// really paused the game. A hide that was skipped through skipNextSuspend therefore ends at the
// early return.
void cGame::onShow() {
    cGame_Statics& s = cGameStatics();
    resumeGame();
    if (!s.appPaused) return;
    // Both clocks restart here, so the time spent hidden is not taken for one very long frame.
    const int64_t t = tickNow();
    s.lastPaintTime = t;
    lastTickTime = t;
    s.appPaused = false;
    if (javax_microedition_lcdui_Display* display = gameDisplay()) display->setCurrent(this);
    // paint's own guard keeps this from overlapping a running frame.
    if (!s.inPaint) repaint();
    // A key released while the game was hidden may never have been reported; without this it would
    // count as held from now on.
    clearKeyMasks();
}

// Touch zones and the touch key are dropped on every hide, even on one that does not suspend the
// game.
void cGame::onHide() {
    cGame_Statics& s = cGameStatics();
    clearSoftKeyTouchZones();
    clearTouchZones();
    s.touchKey = 0;
    s.controlScheme = true;
    // Good for one hide only: the flag is used up here, and the next hide suspends as usual.
    if (skipNextSuspend) {
        skipNextSuspend = false;
        return;
    }
    pause();
    // pause has run again by now, but a repeated hide stops here and does not silence the sounds a
    // second time.
    if (s.appPaused) return;
    s.appPaused = true;
    stopAllSounds();
}

// Saves the options and stops the music, then asks the loop to end. The thread is not stopped
// here: run sees the negative runState at its next test, cleans up and calls notifyDestroyed. The
// result is 0 in every case.
int32_t cGame::quitApplication(bool forget) {
    cGame_Statics& s = cGameStatics();
    saveOptions();
    stopMusic(true);
    firstLoadDone = 0;
    // Drops the midlet class's reference to this object; without forget that reference remains.
    if (forget) TivroKOVAStatics().game = nullptr;
    s.runState = -1;
    unreadReference1 = nullptr;
    return 0;
}

// Puts the story, tile animation and scripted object fields back to their starting values.
// firstLoad calls it after the options step and before it asks for the splash state.
void cGame::clearGameFields() {
    byteBeforeCollisionGrid = 0;
    scriptFreeze = false;
    mapStateFlag = 0;
    storyState[15] = 0;
    // 255 sets all eight bits, which reads as -1 in a signed byte. The 3 matches the length
    // allocated in the constructor.
    for (int i = 0; i < 3; ++i) Array::storeByte(storyFlags, i, 255);
    // Together with the lines around it this covers storyState 0 to 15: all become 0 except entry
    // 5, which is 1, and entry 6, which is -1.
    for (int i : {0, 1, 12, 13, 14, 2, 3, 4}) storyState[i] = 0;
    storyState[5] = 1;
    storyState[6] = -1;
    for (int i = 7; i <= 11; ++i) storyState[i] = 0;
    scriptedObject = -1;
    scriptedObjectDX = 0;
    scriptedObjectDY = 0;
    floorAnimFrame = 0;
    tileAnimCounter = 4;
    tileAnimPeriod = 4;
    zoneEntryPending = 1;
}

// Sets the statics that need something other than zero and makes the containers shared by the
// whole class. It needs no game object, so nothing here may rely on the constructor.
void cGame::staticInit(StaticClass*) {
    cGame_Statics& s = cGameStatics();
    s.runState = -1;
    s.appPaused = false;
    s.framePeriod = 40;
    s.canvasWidth = kVirtualScreenWidth;
    s.canvasHeight = kVirtualScreenHeight;
    s.lastKeyCode = -9999;
    s.gameKeyCount = 24;
    s.savedGameExists = 0;
    s.soundEnabled = 0;
    s.controlScheme = true;
    s.option0 = 1;
    s.confirmKind = -1;
    s.confirmAnswer = 1;
    s.currentMusic = -1;
    s.resumeMusic = -1;
    // Sound 0 can be requested, as the main menu load does, so the starting value has to lie
    // outside the sound numbers.
    s.pendingSound = -1;
    s.rightSoftKey = -1;
    s.leftSoftKey = -1;
    s.touchSelection = -1;
    s.touchInjectedKey = -1;
    s.redrawHud = true;
    s.touchZones = ObjectRuntime::make<java_util_Vector>(10, 0);
    s.touchZones2 = ObjectRuntime::make<java_util_Vector>(2, 0);
    // The first 6 is the array length and the second the number of values that follow, so element
    // i ends up holding i + 1.
    s.equipmentSlots =
        Array::fillIntLiteral(ObjectRuntime::newIntArray(6), 6, 1, 2, 3, 4, 5, 6);
    s.splashSprites = ObjectRuntime::newObjectArray(nullptr, 3);
    // The bank lengths fit the step ranges of loadGameStep: A has 12 for steps 1 to 12, B 11 for
    // 13 to 23, C 2 for 24 and 25, the HUD 5 for 26 to 30, E 5 for 31 to 35 and F 4 for 36 to 39.
    // A sprite beyond the length would be loaded but not stored.
    s.spriteBankA = ObjectRuntime::newObjectArray(nullptr, 12);
    s.spriteBankC = ObjectRuntime::newObjectArray(nullptr, 2);
    s.spriteBankB = ObjectRuntime::newObjectArray(nullptr, 11);
    s.spriteBankE = ObjectRuntime::newObjectArray(nullptr, 5);
    s.hudSprites = ObjectRuntime::newObjectArray(nullptr, 5);
    s.spriteBankF = ObjectRuntime::newObjectArray(nullptr, 4);
    s.fonts = ObjectRuntime::newObjectArray(nullptr, 2);
    s.uiSprites = ObjectRuntime::newObjectArray(nullptr, 3);
    s.textEncoding = ObjectRuntime::stringLiteral(LiteralId::kTextEncoding);
}

// Clears the live masks and the second set together, so that no key is down in one and up in the
// other. Used on show and at the start of the first load.
void cGame::clearKeyMasks() {
    cGame_Statics& s = cGameStatics();
    s.liveKeysHeld = 0;
    s.liveKeysPressed = 0;
    s.liveKeysReleased = 0;
    s.keysHeld = 0;
    s.keysPressed = 0;
    s.keysReleased = 0;
}
