// The game object: the Canvas the game draws on and the Runnable of the game
// thread. Its instance fields hold the game; its statics (cGame_Statics) live
// in the statics block.
//
// The class is split by concern over several sources (cGame_lifecycle.cpp,
// cGame_frame.cpp, cGame_math.cpp, the world's cGame_*.cpp, ...). This header
// keeps the same split: each concern has its own section in the statics
// struct, in its reference table and among the operations, so that work on
// one concern does not touch the lines of another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "game/render/IDefines.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Runnable.h"

class ObjectArray;
class BoolArray;
class ByteArray;
class ShortArray;
class IntArray;
class String;
class StringBuffer;
class java_io_InputStream;
class java_lang_Runtime;
class java_lang_Thread;
class java_util_Random;
class java_util_Vector;
class java_util_Hashtable;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class ASprite;
class cGame_AStarNode;
class cGame_Event;
class cGame_Players;
class cGame_Unit;
class TivroKOVA;

// ---------------------------------------------------------------------------
// Statics. One struct, one section per concern; a section's reference fields
// are listed in the same section of kReferences below.
// ---------------------------------------------------------------------------
struct cGame_Statics {
    // ---- lifecycle -------------------------------------------------------
    // Written by the main thread (destroyApp, show, hide) and read by the
    // game thread, hence atomic.
    std::atomic<int32_t> runState;
    std::atomic<bool> appPaused;
    std::atomic<bool> inPaint;
    int32_t framePeriod;
    Object* display;  // javax_microedition_lcdui_Display
    Object* midlet;   // TivroKOVA
    int32_t canvasWidth;
    int32_t canvasHeight;
    Object* visualRandom;  // java_util_Random
    Object* script02;      // KVXCode_02
    Object* script03;      // KVXCode_03
    Object* script04;      // KVXCode_04

    // ---- frame loop and clocks ---------------------------------------------
    Object* graphics;        // javax_microedition_lcdui_Graphics of the frame
    Object* screenGraphics;  // the Graphics paint was given
    int32_t frameTime;
    std::atomic<int64_t> lastPaintTime;  // also written by onShow on the main thread
    int32_t totalPaintTime;
    int32_t frameCount;
    int32_t fpsTimes100;
    bool fastForward;
    int32_t alertTimer;
    int32_t letterboxHeight;
    Object* touchFeedbackPlayer;  // QXLibPlayer

    // ---- game states ---------------------------------------------------------
    int32_t currentState;
    int32_t subState;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t screenCentreX;
    int32_t screenCentreY;

    // ---- input: keys, cheats, touch (cGame_keys.cpp, cGame_touch.cpp) -------
    // The live masks are written by the key handlers on the main thread.
    // Every field of this section is read and written only under the input
    // lock (cGame::InputLock); the live masks stay atomic for the readers
    // outside it.
    std::atomic<int32_t> liveKeysHeld;
    std::atomic<int32_t> liveKeysPressed;
    std::atomic<int32_t> liveKeysReleased;
    int32_t keysHeld;
    int32_t keysPressed;
    int32_t keysReleased;
    int32_t inputLockTime;
    int32_t lastKeyCode;
    int32_t gameKeyCount;
    Object* keyMap;   // java_util_Hashtable
    Object* keyMap2;  // java_util_Hashtable
    int32_t cheatFlags;
    int32_t cheatHistory[5];
    int32_t cheatHistoryIndex;
    Object* touchZones;   // java_util_Vector of SensibleRectangle
    Object* touchZones2;  // java_util_Vector: the soft-key zones
    bool touchZonesLocked;
    bool touchZones2Locked;
    Object* touchedZone;   // SensibleRectangle
    Object* touchedZone2;  // SensibleRectangle
    int32_t pointerX;
    int32_t pointerY;
    int32_t pointerPressY;
    bool pointerDown;
    bool touchDragged;
    bool touchReleased;
    int64_t pointerPressTime;
    int32_t touchKey;
    int32_t touchInjectedKey;
    bool touchFireLatch;
    bool touchMoveEnabled;
    bool touchFeedbackShown;
    bool dialTouched;
    bool touchPending;
    int32_t touchSelection;
    bool dialDirection;
    int64_t dialStepTime;
    bool longPressArmed;
    int64_t longPressStart;
    bool longPressed;
    bool controlScheme;

    // ---- options and saves -----------------------------------------------------
    int8_t savedGameExists;
    int8_t soundEnabled;
    int8_t option0;
    Object* recordStore;  // javax_microedition_rms_RecordStore opened last; null when closed

    // ---- menus, confirmation box and soft keys ---------------------------------
    bool overlayMenuOpen;
    bool menuExtraScreen;
    int32_t confirmKind;
    int32_t confirmAnswer;
    int32_t rightSoftKey;
    int32_t leftSoftKey;
    bool redrawHud;
    // The screens of game/render (cGame_menus.cpp, cGame_confirmBox.cpp,
    // cGame_softKeys.cpp, cGame_messageBox.cpp, cGame_itemScreens.cpp,
    // cGame_textScreens.cpp, cGame_hud.cpp).
    bool confirmOpen;
    int32_t confirmStyle;
    int32_t confirmTitle;
    // Size of the frame the current painter measured last.
    int32_t buttonWidth;
    int32_t buttonHeight;
    int32_t cornerZoneSize;
    int32_t messageArrowMargin;
    int32_t helpReturnMenu;
    Object* scrollText;       // String
    Object* scrollTextLines;  // short[]: our own copy of the wrapped layout
    int32_t scrollVelocity;
    bool endingReached;
    int8_t dialSetting;

    // ---- sound requests (cGame_sound.cpp, cGame_soundBank.cpp) ----------------
    int32_t soundChannel;  // channel of the next request: 0 music, 1 while an effect is asked
    int32_t currentMusic;
    int32_t resumeMusic;
    int32_t pendingSound;
    bool soundBankLoaded;  // loadSoundBank runs once per run

    // ---- sprite banks ----------------------------------------------------------
    Object* splashSprites;  // Object[3] of ASprite
    Object* spriteBankA;    // Object[12]
    Object* spriteBankC;    // Object[2]
    Object* spriteBankB;    // Object[11]
    Object* spriteBankE;    // Object[5]
    Object* hudSprites;     // Object[5]
    Object* spriteBankF;    // Object[4]
    Object* fonts;          // Object[2]
    Object* uiSprites;      // Object[3]

    // ---- sprites and text (game/render/cGame_sprites.cpp, cGame_text.cpp) ------
    Object* tilePixels;  // int[256]: a 16 x 16 block of tileColor for translucent fills
    int32_t tileColor;

    // ---- resource packages -----------------------------------------------------
    String* packageName;
    java_io_InputStream* packageStream;
    int32_t packageMode;  // 1 archive resource, 3 in-memory bytes
    ByteArray* packageBytes;
    int32_t packageBytesOffset;
    int32_t packagePosition;
    int16_t packageEntryCount;
    IntArray* partOffsets;
    int16_t packagePartCount;
    ShortArray* partFirstEntry;
    int32_t currentPart;
    int32_t entryType;
    bool entryPacked;
    ByteArray* skipBuffer;      // byte[256]
    ObjectArray* packageEntries;  // byte[] strings of loadStringTable
    int32_t streamBytesRead;
    // Damage seen by the reader: the open package's first report was made;
    // the entry last sought is absent; a part-stream read ended early; a
    // counted stream read met the end.
    bool packageReported;
    bool entryMissing;
    bool packageReadShort;
    bool streamAtEnd;
    // Unpacking a packed entry.
    ByteArray* lzmaInput;
    int64_t lzmaRange;
    int64_t lzmaCode;
    ByteArray* lzmaOutput;
    int32_t lzmaInputPos;
    ShortArray* lzmaProbs;

    // ---- texts -----------------------------------------------------------------
    int32_t textCount;
    String* textEncoding;  // string literal 56, stored only
    ByteArray* textData;
    IntArray* textOffsets;
    ObjectArray* textCache;  // String[]

    // ---- world -----------------------------------------------------------------
    Object* equipmentSlots;   // int[6]
    Object* unitAnimTable;    // [type][action] byte records
    Object* effectAnimTable;  // byte record per effect animation
    // The six object groups of the current zone in objectDrawOrder.
    int32_t objectGroupStart[6];
    int32_t objectGroupEnd[6];

    // ---- level scripts ---------------------------------------------------------
    int8_t scriptPhase;
    int16_t scriptId;
    int8_t skipAllowed;
    int8_t tutorialActive;
    int8_t newGameFlag;
    int8_t hintFlag;

    // ---- cross-promotion -------------------------------------------------------
    bool promoAvailable;
    bool promoNew;

    // ---- states, loading, pause, menu descriptor, splash and screen utilities
    // (cGame_states.cpp, cGame_loading.cpp, cGame_pause.cpp,
    // cGame_menuDescriptor.cpp, cGame_splash.cpp, cGame_screenUtils.cpp)
    int32_t pendingSubState;   // written by every request, read by nothing
    bool goToEndingAfterLoad;  // the 8-step load ends in the scrolling text
    bool paused;               // the pause menu is open
    Object* menuItems;         // int[]: item text ids in display order
    int32_t menuKind;          // 0 main menu, 2 pause menu
    int32_t menuFirstVisible;
    int32_t menuItemCount;
    int32_t menuSelection;
    int32_t menuX;
    int32_t menuY;
    Object* highlightPlayer;  // QXLibPlayer on hudSprites[4]
    Object* levelAnimPlayer;  // QXLibPlayer on spriteBankE[0]
    Object* menuAnimPlayer;   // QXLibPlayer on uiSprites[1]
    Object* levelSprite;      // ASprite
    Object* tableSprite;      // ASprite of the tables package's entry 5; read by nothing
    Object* titleImage;       // javax_microedition_lcdui_Image
    int32_t titleTextWidth;
    bool skipDisabled;  // level scripts: the pause menu may open during the script
    int32_t dialogKind;  // message box kind
    int32_t helpPage;
    int32_t scrollTextReturnMenu;
    // First-load retries of the options step, and state-2 entries that
    // failed without a pending exception.
    int32_t optionsRetries;
    int32_t gameEntryRetries;
    // The first load's resource steps ran (they run once per run).
    bool firstLoadResourcesDone;
};

// The reference fields of cGame_Statics, section by section.
inline constexpr uint32_t kGameStaticReferences[] = {
    // lifecycle
    offsetof(cGame_Statics, display),
    offsetof(cGame_Statics, midlet),
    offsetof(cGame_Statics, visualRandom),
    offsetof(cGame_Statics, script02),
    offsetof(cGame_Statics, script03),
    offsetof(cGame_Statics, script04),
    // frame loop and clocks
    offsetof(cGame_Statics, graphics),
    offsetof(cGame_Statics, screenGraphics),
    offsetof(cGame_Statics, touchFeedbackPlayer),
    // game states
    // input
    offsetof(cGame_Statics, keyMap),
    offsetof(cGame_Statics, keyMap2),
    offsetof(cGame_Statics, touchZones),
    offsetof(cGame_Statics, touchZones2),
    offsetof(cGame_Statics, touchedZone),
    offsetof(cGame_Statics, touchedZone2),
    // options and saves
    offsetof(cGame_Statics, recordStore),
    // menus, confirmation box and soft keys
    offsetof(cGame_Statics, scrollText),
    offsetof(cGame_Statics, scrollTextLines),
    // sound requests
    // sprite banks
    offsetof(cGame_Statics, splashSprites),
    offsetof(cGame_Statics, spriteBankA),
    offsetof(cGame_Statics, spriteBankC),
    offsetof(cGame_Statics, spriteBankB),
    offsetof(cGame_Statics, spriteBankE),
    offsetof(cGame_Statics, hudSprites),
    offsetof(cGame_Statics, spriteBankF),
    offsetof(cGame_Statics, fonts),
    offsetof(cGame_Statics, uiSprites),
    // sprites and text
    offsetof(cGame_Statics, tilePixels),
    // resource packages
    offsetof(cGame_Statics, packageName),
    offsetof(cGame_Statics, packageStream),
    offsetof(cGame_Statics, packageBytes),
    offsetof(cGame_Statics, partOffsets),
    offsetof(cGame_Statics, partFirstEntry),
    offsetof(cGame_Statics, skipBuffer),
    offsetof(cGame_Statics, packageEntries),
    offsetof(cGame_Statics, lzmaInput),
    offsetof(cGame_Statics, lzmaOutput),
    offsetof(cGame_Statics, lzmaProbs),
    // texts
    offsetof(cGame_Statics, textEncoding),
    offsetof(cGame_Statics, textData),
    offsetof(cGame_Statics, textOffsets),
    offsetof(cGame_Statics, textCache),
    // world
    offsetof(cGame_Statics, equipmentSlots),
    offsetof(cGame_Statics, unitAnimTable),
    offsetof(cGame_Statics, effectAnimTable),
    // level scripts
    // cross-promotion
    // states, loading, pause, menu descriptor
    offsetof(cGame_Statics, menuItems),
    offsetof(cGame_Statics, highlightPlayer),
    offsetof(cGame_Statics, levelAnimPlayer),
    offsetof(cGame_Statics, menuAnimPlayer),
    offsetof(cGame_Statics, levelSprite),
    offsetof(cGame_Statics, tableSprite),
    offsetof(cGame_Statics, titleImage),
};

inline cGame_Statics& cGameStatics() { return staticFields<cGame_Statics>(StaticGroup::cGame); }

// ---------------------------------------------------------------------------
// The class.
// ---------------------------------------------------------------------------
class cGame : public javax_microedition_lcdui_Canvas, public java_lang_Runnable, public IDefines {
    MANAGED_CLASS(javax_microedition_lcdui_Canvas, ClassId::cGame)
    static ReferenceFieldTable referenceFields();
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<cGame_Statics>(StaticGroup::cGame, kGameStaticReferences);

    // ---- constants -----------------------------------------------------------
    static constexpr int32_t NO_PENDING_STATE = 127;
    static constexpr int32_t STATE_BOOT_SPLASH = 0;
    static constexpr int32_t STATE_MAIN_MENU = 1;
    static constexpr int32_t STATE_GAME = 2;
    static constexpr int32_t STATE_SPLASH = 3;
    static constexpr int32_t STATE_LOAD_GAME = 8;
    static constexpr int32_t STATE_LOAD_LEVEL = 9;
    static constexpr int32_t STATE_LOAD_MENU = 10;
    static constexpr int32_t STATE_PAGED_TEXT = 11;
    static constexpr int32_t STATE_CROSS_PROMOTION = 12;
    static constexpr int32_t STATE_SCROLLING_TEXT = 14;
    static constexpr int32_t STATE_END_TEXT = 15;
    static constexpr int32_t STATE_FIRST_LOAD = 9999;
    static constexpr int32_t SUBSTATE_PLAY = 384;
    static constexpr int32_t SUBSTATE_ITEM_LIST = 130;
    static constexpr int32_t SUBSTATE_DIALOG = 131;
    static constexpr int32_t SUBSTATE_CODE_ENTRY = 137;
    static constexpr int32_t SUBSTATE_ITEM_EXCHANGE = 138;
    static constexpr int32_t SUBSTATE_DIAL = 139;
    static constexpr int32_t SUBSTATE_AIM_CLOSING = 646;
    static constexpr int32_t SUBSTATE_AIM_LOCKED = 647;
    static constexpr int32_t kUnitSlots = 25;
    static constexpr int32_t kEffectSlots = 5;
    static constexpr int32_t kProjectileSlots = 10;
    // A fast-forward that never meets its end is cut after this many logic
    // passes in one paint, so the game thread keeps painting.
    static constexpr int32_t kMaxFastForwardPasses = 1000;

    // ---- the class's own virtual slots, in slot order after the Canvas's --------
    // Declared here only, so that the table keeps this order; each is built
    // with its concern (pause, arithmetic, scripts, soft keys).
    virtual void pause();
    virtual int32_t abs(int32_t v);
    virtual void advanceScript();
    virtual void paintSoftKeys();

    // ---- lifecycle (cGame_lifecycle.cpp) ---------------------------------------
    cGame(TivroKOVA* midlet, javax_microedition_lcdui_Display* display);
    void* getInterface(int32_t interfaceId) override;
    void sizeChanged(int32_t w, int32_t h) override;
    void showNotify() override;
    void hideNotify() override;
    void run() override;
    void start();
    void onShow();
    void onHide();
    int32_t quitApplication(bool forget);
    void clearGameFields();
    // The class initialiser (statics block step 7).
    static void staticInit(StaticClass* block);

    // ---- frame loop and clocks (cGame_frame.cpp) ------------------------------
    void paint(javax_microedition_lcdui_Graphics* g) override;
    void runFrame(javax_microedition_lcdui_Graphics* g);
    void updateFrameClock();
    void drawState();
    void stepGame();
    void paintGame(javax_microedition_lcdui_Graphics* g);
    // The touch feedback animation's step of the frame.
    static void advanceTouchFeedback();
    // Ends a fast-forward: touch state, unit time stamps, the held-back sound.
    void endFastForward();

    // ---- arithmetic (cGame_math.cpp); abs is a virtual slot above --------------
    static int32_t integerSquareRoot(int32_t n);
    static bool rectanglesOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2,
                                  int32_t y2, int32_t w2, int32_t h2);
    static bool pointInRectangle(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w,
                                 int32_t h);
    static int32_t stepCellX(int32_t x, int32_t direction, int32_t distance);
    static int32_t stepCellY(int32_t y, int32_t direction, int32_t distance);
    int32_t randomByte();
    int32_t randomInt();

    // ---- input: keys, cheats, touch (cGame_keys.cpp, cGame_touch.cpp) -------
    // Game keys: bit numbers of the key masks.
    static constexpr int32_t KEY_UP = 1;
    static constexpr int32_t KEY_DOWN = 2;
    static constexpr int32_t KEY_LEFT = 3;
    static constexpr int32_t KEY_RIGHT = 4;
    static constexpr int32_t KEY_FIRE = 5;
    static constexpr int32_t KEY_NUM0 = 6;
    static constexpr int32_t KEY_NUM1 = 7;
    static constexpr int32_t KEY_NUM2 = 8;
    static constexpr int32_t KEY_NUM3 = 9;
    static constexpr int32_t KEY_NUM4 = 10;
    static constexpr int32_t KEY_NUM5 = 11;
    static constexpr int32_t KEY_NUM6 = 12;
    static constexpr int32_t KEY_NUM7 = 13;
    static constexpr int32_t KEY_NUM8 = 14;
    static constexpr int32_t KEY_NUM9 = 15;
    static constexpr int32_t KEY_STAR = 16;
    static constexpr int32_t KEY_POUND = 17;
    static constexpr int32_t KEY_SOFT_LEFT = 18;
    static constexpr int32_t KEY_SOFT_RIGHT = 19;
    // Packed pairs: low byte and high byte, either key counts.
    static constexpr int32_t KEYS_UP = 0x801;
    static constexpr int32_t KEYS_DOWN = 0xE02;
    static constexpr int32_t KEYS_LEFT = 0xA03;
    static constexpr int32_t KEYS_RIGHT = 0xC04;
    static constexpr int32_t KEYS_FIRE = 0xB05;
    // inputLockTime's value that locks without counting down.
    static constexpr int32_t kInputLockForever = 0x7FFFFFFF;
    // The key code touch presses on the game's behalf (keypad 5).
    static constexpr int32_t kTouchFireKeyCode = 53;
    static constexpr int32_t SUBSTATE_AIM = 900;
    static constexpr int32_t SUBSTATE_AIM_FIRED = 901;

    // The one input lock: the game object's monitor. The main thread holds
    // it for each key and pointer handler, the game thread for each frame
    // (paint) and for updateTouchKeys; nothing else is taken before it. A
    // thread blocked on it is parked for the collector.
    class InputLock {
    public:
        explicit InputLock(cGame* game);
        ~InputLock();
        InputLock(const InputLock&) = delete;
        InputLock& operator=(const InputLock&) = delete;

    private:
        cGame* m_game;
    };
    void lockInput();
    void unlockInput();

    void keyPressed(int32_t keyCode) override;
    void keyReleased(int32_t keyCode) override;
    static void createKeyMaps();
    void buildDefaultKeyMap();
    void putKeyMapping(bool second, int32_t keyCode, int32_t gameKey);
    static int32_t mapDeviceKey(int32_t keyCode);
    // The mask bit of game key k; 0 outside 0..31.
    static constexpr int32_t keyBit(int32_t k) {
        return k >= 0 && k < 32 ? static_cast<int32_t>(1u << static_cast<uint32_t>(k)) : 0;
    }
    void rollKeyStates();
    static bool isKeyHeld(int32_t key);
    static bool isKeyPressed(int32_t key);
    static int32_t getPressedKey();
    bool testKey(int32_t code);
    bool isMoveKeyActive();
    static bool isCheatEnabled(int32_t bit);
    static void toggleCheat(int32_t bit);
    void detectCheatSequence();
    // The six key masks (live and snapshot) to 0.
    static void clearKeyMasks();

    void pointerPressed(int32_t x, int32_t y) override;
    void pointerReleased(int32_t x, int32_t y) override;
    void pointerDragged(int32_t x, int32_t y) override;
    void updatePointer(int32_t x, int32_t y);
    static void addTouchZone(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    static void addSoftKeyTouchZone(int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t id);
    void clearTouchZones();
    void clearSoftKeyTouchZones();
    void updateTouchKeys();
    void updateLongPress();
    void touchToDirectionKey();
    // The dial position (0..11, clockwise from the top) of a touch at
    // (dx, dy) from the dial centre, or -1 when the touch does not count.
    static int32_t dialPositionAt(int32_t dx, int32_t dy);

    // ---- pause (pause itself is a virtual slot above) --------------------------
    void resumeGame();
    // Closes the pause menu.
    void resumeFromPause();

    // ---- game states and loading -----------------------------------------------
    void applyPendingState();
    void setState(int32_t state, int32_t value);
    void firstLoad();
    void loadGameStep();
    void runLeaveGameLoadStep();
    void paintLoadingScreen(javax_microedition_lcdui_Graphics* g);

    // ---- options and saves (cGame_saves.cpp, cGame_progress.cpp, cGame_levelState.cpp)
    // Every record is a whole image of saveBuffer, record 1 of its store.
    static constexpr int32_t kSaveBufferSize = 2048;
    static constexpr int32_t kProgressStoreLiteral = 98;
    static constexpr int32_t kOptionsStoreLiteral = 115;
    // An exception leaves recordStore unchanged and stays pending.
    void openSaveStore(String* name);
    void closeSaveStore();
    // Record 1 as a new array; null when there is none or the store fails.
    ByteArray* readSaveRecord(String* name);
    // Record 1 := data[offset, offset + length); false (logged with the
    // store's name) when it could not be written.
    bool writeSaveRecord(String* name, ByteArray* data, int32_t offset, int32_t length);
    // 1 when record 1 filled the buffer; a record shorter than the buffer
    // counts as missing (0), a longer one gives its first bytes.
    int32_t loadSaveRecord(String* name, ByteArray* buffer, int32_t length);
    int32_t writeSaveBuffer(String* name, ByteArray* buffer);
    // The results below are 1, or 0 when a record could not be written.
    int32_t saveOptions();
    int32_t loadOptions();
    int32_t refreshSavedGameFlag();
    void saveGame();
    int32_t saveProgress();
    void setLoadKind(int32_t kind);
    // 1 when the saved game was entered; 0 after a new game was started
    // instead (no usable record, or its level state could not be taken).
    int32_t continueGame();
    int32_t saveLevelState(bool temporary);
    // 0 when the level's state does not fit a record.
    int32_t loadLevelState(bool temporary);
    bool progressRecordUsable();
    void restoreCharacter(int32_t at, cGame_Players* player, bool idle);
    int32_t levelObjectCount();
    int32_t levelEventCount();
    int32_t levelStateBytes();
    bool levelStateFits(const char* what);
    bool levelStateUnitsUsable();
    // Built by other concerns, called here: the new game of the state
    // machine and the emptying of the world's event ring.
    void newGame();
    void resetEventRing();

    // ---- packages and startup resources (cGame_packages*.cpp, cGame_lzma.cpp) --
    void loadStartupResources();
    static void openPackage(String* name, ByteArray* bytes, int32_t offset);
    static void closePackage();
    static void closeResourceStream();
    // The payload size of entry n, 0 for an absent one (entryMissing set).
    static int32_t seekPackageEntry(int32_t n);
    // Null for an absent, cut or damaged packed entry.
    static ByteArray* readPackageEntry(int32_t n);
    static ByteArray* readPackageEntryFrom(String* name, int32_t n);
    static Object* readTypedArrayEntry(int32_t n);
    // The stepped loaders' choices, by spritePackageName and savedLevel; the
    // static forms take them as arguments.
    bool isSpriteEntryNeeded(int32_t index);
    bool shouldCacheSpriteImages(int32_t index);
    static bool isSpriteEntryNeeded(String* package, int32_t level, int32_t index);
    static bool shouldCacheSpriteImages(String* package, int32_t index);
    static bool shouldFreeSpriteData(int32_t index);
    static void loadStringTable(String* name);
    static String* getPackageEntryString(int32_t i);
    static java_io_InputStream* openPackageStream(String* name);
    static void readSubPackOffsets();
    static void seekPackage(int32_t position);
    static void skipPackageBytes(int32_t count);
    static int32_t readPackageByte();
    static int32_t readPackageBytes(ByteArray* buffer, int32_t offset, int32_t length);
    static int32_t readStreamByte(java_io_InputStream* stream);
    static int32_t readStreamU16(java_io_InputStream* stream);
    static int32_t readStreamU32(java_io_InputStream* stream);
    static int32_t readStreamBytes(java_io_InputStream* stream, ByteArray* buffer, int32_t offset,
                                   int32_t length);
    // True when lzmaOutput holds the whole unpacked entry.
    static bool decompressPackageEntry(java_io_InputStream* stream, int32_t length);
    static bool lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb,
                           ByteArray* input, int32_t size);
    static void lzmaInitRangeDecoder(ByteArray* input, int32_t length);
    static Object* readTypedArray(java_io_InputStream* stream);

    // ---- texts (cGame_texts.cpp, cGame_textsLookup.cpp) ------------------------
    static void loadTextPackage(String* packageName, int32_t entry);
    static int32_t parseTextPackage(java_io_InputStream* stream);
    static String* getText(int32_t id);
    static String* decodeUTF8(ByteArray* data, int32_t offset, int32_t length);
    static void cacheAllTexts();
    static void freeTextCache();
    static String* formatText(String* text, ObjectArray* args);

    // ---- sprites and text (game/render/cGame_sprites.cpp, cGame_text.cpp) ------
    // An ASprite from entry n of the open package, its images built for
    // every palette when cacheImages, its raw data then dropped when
    // freeData; null for an empty, missing or damaged entry.
    static ASprite* loadSprite(int32_t n, bool cacheImages, bool freeData);
    // loadSprite's work on an entry's bytes.
    static ASprite* loadSpriteFromBytes(ByteArray* data, bool cacheImages, bool freeData);
    // The end of loadStartupResources: the splash sprite (sprite 1 of the
    // package of literal 97, its images built) and the body font (sprite 0 of
    // the package of literal 118 with its character map from typed-array
    // entry 2, palette 0).
    static void loadStartupSprites();
    // The translucent fill of filled-rectangle modules with partial alpha.
    static void prepareTranslucentFill(int32_t colour);
    static void fillTranslucentRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                                    int32_t w, int32_t h);
    // Text with the body font; align 0x10 left, 0x20 centred, 0x40 right.
    // extra has no effect. Returns x + the measured width.
    static int32_t drawText(javax_microedition_lcdui_Graphics* g, String* text, int32_t x,
                            int32_t y, int32_t extra, int32_t align);

    // ---- sound (cGame_sound.cpp, cGame_soundBank.cpp) --------------------------
    static constexpr int32_t MUSIC_MENU = 0;
    static constexpr int32_t MUSIC_LEVEL = 3;
    static constexpr int32_t MUSIC_TEXT_SCREEN = 6;
    static constexpr int32_t SOUND_MENU_SELECT = 7;
    static constexpr int32_t SOUND_MENU_MOVE = 8;
    static constexpr int32_t SOUND_MENU_BACK = 9;
    static constexpr int32_t SOUND_ACTION = 10;
    static constexpr int32_t SOUND_MESSAGE = 20;
    static constexpr int32_t kSoundBankSize = 41;
    static constexpr int32_t kSoundTypesLiteral = 112;
    static constexpr int32_t kSoundPackageLiteral = 113;
    // Once per run: the content types, the channels and every sound's
    // Player. A second call is logged and ignored.
    static void loadSoundBank();
    // The request filter, then a play on the channel in soundChannel.
    void requestSound(int32_t sound);
    void playSoundEffect(int32_t sound);
    void playWeaponSound();
    void playActionSound();
    static bool isMusicPlaying(int32_t sound);
    void applySoundOption();
    void continueMusic();
    // QXLibPlayer::stopAllSounds.
    static void stopAllSounds();
    // The frame's restart of a sound thread that has ended.
    static void startSoundThreadIfStopped();

    // ---- screens and painters --------------------------------------------------
    void paintRotateDevice(javax_microedition_lcdui_Graphics* g);
    void paintBootSplash(javax_microedition_lcdui_Graphics* g);
    void paintSplash(javax_microedition_lcdui_Graphics* g);
    void paintMainMenu(javax_microedition_lcdui_Graphics* g);
    void paintIngameMenu(javax_microedition_lcdui_Graphics* g);
    void openConfirmBox(int32_t style, int32_t title, int32_t kind);
    void paintItemList(javax_microedition_lcdui_Graphics* g);
    void paintItemExchange(javax_microedition_lcdui_Graphics* g);
    void drawFlashBorder(javax_microedition_lcdui_Graphics* g);
    void paintHelp(javax_microedition_lcdui_Graphics* g);
    void updateHelpScreen();
    void paintScrollText(javax_microedition_lcdui_Graphics* g);
    void updateScrollText();
    void paintEndText(javax_microedition_lcdui_Graphics* g);
    void paintZone(javax_microedition_lcdui_Graphics* g, int32_t cameraX, int32_t cameraY,
                   int32_t width, int32_t height, int32_t shakeX, int32_t shakeY);
    void paintUnitMarker(javax_microedition_lcdui_Graphics* g);
    void paintScene(javax_microedition_lcdui_Graphics* g);
    void paintScriptSequence(javax_microedition_lcdui_Graphics* g);
    void paintClosingReticle(javax_microedition_lcdui_Graphics* g);
    void paintLockedReticle(javax_microedition_lcdui_Graphics* g);
    void paintForegroundObjects(javax_microedition_lcdui_Graphics* g);
    void paintHealthGauge(javax_microedition_lcdui_Graphics* g);
    void paintHud(javax_microedition_lcdui_Graphics* g);
    void paintMessageBox(javax_microedition_lcdui_Graphics* g);
    // Menus, boxes and text screens (game/render/cGame_menus.cpp and the
    // sources beside it).
    void paintMenuList();
    void paintOptionValue(int32_t id, int32_t x, int32_t y);
    void updateMenuList();
    void menuBack();
    void doMenuAction();
    // setState(s, 0) with its entry work in this frame.
    void startStateNow(int32_t state);
    void paintConfirmBox();
    void updateConfirmBox();
    void applyConfirmAnswer();
    void chooseSoftKeys();
    void paintPressKeyPrompt(javax_microedition_lcdui_Graphics* g, int32_t y);
    void openMessageBox(int32_t kind, int32_t param, String* text, int32_t value);
    void announceItem(int32_t item, int32_t character);
    void openCodeEntry(String* prompt, int32_t value, int32_t length);
    void openDial(String* prompt, int32_t value);
    int32_t updateItemExchange();
    void initScrollText();
    void paintInventoryIcon(javax_microedition_lcdui_Graphics* g, int32_t slot, int32_t x,
                            int32_t y);
    void paintDial(javax_microedition_lcdui_Graphics* g);
    // Built by other concerns, called here (cGame_pending.cpp).
    void loadLevelSprites();
    void openCrossPromotionLink();

    // ---- cross-promotion -------------------------------------------------------
    void updateCrossPromotionScreen();

    // ---- states, loading, pause, menu descriptor, splash and screen utilities
    // (cGame_states.cpp, cGame_loading.cpp, cGame_pause.cpp,
    // cGame_menuDescriptor.cpp, game/render/cGame_splash.cpp,
    // game/render/cGame_screenUtils.cpp). setState, applyPendingState, the
    // loaders, pause and resume are declared with their concerns above.
    static constexpr int32_t SUBSTATE_MAIN_MENU = 129;
    // Passes after which a failing step stops being retried.
    static constexpr int32_t kMaxLoadRetries = 25;
    // The loading bar: outline at (150, 778), 180 x 12.
    static constexpr int32_t kLoadBarX = 150;
    static constexpr int32_t kLoadBarY = 778;
    static constexpr int32_t kLoadBarWidth = 180;
    static constexpr int32_t kLoadBarHeight = 12;
    static constexpr int32_t kLoadBarColour = 0x900000;
    void requestLevelChange(int32_t level, bool saveLevel);
    // The state-2 entry work; false when the request stays pending.
    bool enterGameState();
    // A failed state-2 entry: retried next frame at most 25 times, or the
    // game ends when an exception is pending.
    void gameEntryFailed();
    // The first load's resource steps (4 to 10), once per run.
    void loadCommonResources();
    // The menu descriptor.
    void initMenu(int32_t kind);
    void removeMenuItem(int32_t id);
    void shiftTimers(int32_t delta);
    // String literal 122 and the application's version property.
    String* versionLine();
    void paintHighlightBox(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                           int32_t h, int32_t style);
    static void fillBlackRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                              int32_t h);
    static void setClip(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                        int32_t h);
    static void drawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h);
    // The font and start arguments have no effect.
    static int32_t drawTextBox(javax_microedition_lcdui_Graphics* g, String* text, int32_t start,
                               int32_t x, int32_t y, int32_t clipLeft, int32_t clipTop,
                               int32_t clipRight, int32_t clipBottom, int32_t font, int32_t align);
    // Built by other concerns, called here (cGame_pending.cpp): the world's
    // item definitions (false when they could not be read) and level entry.
    bool loadItemDefinitions();
    void enterLevel(int32_t level, bool restore);

    // ---- world (game/world) ----------------------------------------------------
    int32_t update();
    void updateAnimations();
    void updateEnemyAI();
    void updateUnitsAndProjectiles();
    void runEventCommands();
    void clearFrameFlags();
    void updateScreenShake();
    void addInventoryItem(int32_t item, int32_t character);
    bool canSwitchCharacter();
    void changeUnitHealth(cGame_Unit* unit, int32_t delta, bool feedback);
    int32_t getInventoryPosition(int32_t item, int32_t character);
    IntArray* getUnitScreenPosition(cGame_Unit* unit);
    static bool isFacingWithin(cGame_Unit* unit, int32_t d, int32_t t);
    bool isMovingAction(cGame_Unit* unit);
    bool isScriptActive();
    void moveCameraToUnit(cGame_Unit* unit, bool snap);
    void shiftProjectileTimes(int32_t delta);
    cGame_Unit* spawnUnit(int32_t type, int32_t x, int32_t y, int32_t direction);
    void toggleCharacter();
    bool updateDeadUnitFade(cGame_Unit* unit);
    void enterZone(bool raiseWeapon);
    void setUnitAction(cGame_Unit* unit, int32_t action);
    void toggleWeaponReady(bool playSound);
    int32_t findHostileTypeInZone();
    void triggerZoneEvents();
    void clearEffectsAndProjectiles();
    void loadLevelStep();
    // The record of unitAnimTable[type][action], or null.
    static ByteArray* unitAnimRecord(int32_t type, int32_t action);
    // The walk interpolation of a unit in a moving action, added to x and y;
    // reversed flips both facing tests, divide rounds toward zero.
    void addWalkShift(cGame_Unit* unit, bool reversed, bool divide, int32_t& x, int32_t& y);
    bool canOpenPauseMenu();
    void openPauseMenu();

    // ---- instance fields, in declaration order ---------------------------------
    int32_t loadStep;
    int32_t loadStepCount;
    int32_t loadKind;
    int32_t savedLevel;
    int32_t nextLevel;
    bool saveLevelOnLeave;
    bool areaMoveFlag;
    bool scriptLoadFlag;
    String* spritePackageName;
    int64_t scrollTextStartTime;
    int32_t dialPosition;
    javax_microedition_lcdui_Graphics* frameGraphics;
    Object* unreadReference1;
    Object* unreadReference2;
    int32_t unreadInt1;
    bool keyTestMode;
    // Read by the main thread's show, written by the frame and the pause.
    std::atomic<int64_t> currentTime;
    int32_t frameDelta;
    int32_t rawFrameDelta;
    int32_t stateChangeDelay;
    java_lang_Runtime* runtime;
    java_util_Random* random;
    int8_t fontPalette;
    int8_t fontIndex;
    int8_t fontMetric;
    int8_t firstLoadDone;
    std::atomic<bool> interrupted;
    bool stateJustChanged;
    bool skipNextSuspend;
    int8_t resumed;
    bool needsRedraw;
    int8_t option3;
    bool playerDisabled;
    int8_t storyFlag;
    cGame_Players* activePlayer;
    cGame_Players* partnerPlayer;
    cGame_Players* player1;
    cGame_Players* player2;
    int8_t activeCharacter;
    int8_t unreadByteAfterCharacter;
    int32_t pendingState;
    int32_t dialogScroll;
    int32_t isoOriginX;
    int32_t cameraX;
    int32_t cameraY;
    int32_t zoneBounds[8];
    int8_t level;
    BoolArray* levelVisited;
    int8_t currentZone;
    int8_t zoneCount;
    ObjectArray* zones;
    int32_t aimTarget;
    int32_t aimCell[2];
    int64_t splashTime;
    int32_t scriptStep;
    int64_t scriptStepTime;
    ObjectArray* units;
    // specialUnits
    cGame_Unit* type3Unit;
    cGame_Unit* type7Unit;
    cGame_Unit* type5Unit;
    cGame_Unit* type10Unit;
    cGame_Unit* scriptUnit;
    cGame_Unit* scriptUnit2;
    cGame_Unit* cameraUnit;
    ObjectArray* effects;
    ObjectArray* projectiles;
    ShortArray* drawListIndex;
    ByteArray* drawListKind;
    int16_t drawListCount;
    int8_t messageParam;
    String* messageObject;
    int16_t messageArg;
    int32_t messageValue;
    int32_t codeLength;
    int16_t worldShort;
    int16_t gameObjectCount;
    ObjectArray* gameObjects;
    IntArray* objectDrawOrder;
    int16_t levelParamA;
    int16_t levelParamB;
    int16_t eventCount;
    ObjectArray* events;
    int8_t eventQueueState;
    ObjectArray* eventQueue;
    cGame_Event* scratchEvent;
    int16_t levelTailCount;
    Object* levelTailBytes;
    int64_t pauseStartTime;
    int64_t dialogStartTime;
    int32_t unreadInts1[2];
    int8_t mapWidth;
    int8_t mapHeight;
    ObjectArray* floorLayer;
    ObjectArray* wallLayerA;
    ObjectArray* wallLayerB;
    ObjectArray* zoneMap;
    BoolArray* graphicMirrored;
    bool sceneDirty;
    int8_t mapStateFlag;
    int32_t unreadInts2[4];
    int16_t viewRect[4];
    int8_t byteBeforeCollisionGrid;
    ObjectArray* collisionGrid;
    ObjectArray* occupancyGrid;
    ObjectArray* pathNodes;
    cGame_AStarNode* pathResult;
    int32_t textBoxX;
    int32_t textBoxY;
    ByteArray* saveBuffer;
    int8_t byteClearedAtGameEntry;
    StringBuffer* messageBuffer;
    ByteArray* unreadBytes8;
    BoolArray* unreadFlags4;
    ByteArray* itemOrder;
    ObjectArray* objectKinds;
    bool scriptFreeze;
    int8_t shakeOffsetX;
    int8_t shakeOffset;
    int32_t shakeTimer;
    int32_t unreadInts3[2];
    int16_t exchangeFlags;
    int32_t exchangeState[6];
    bool areaMode;
    bool specialArea;
    bool progressFlag1;
    bool progressFlag2;
    int8_t enemyBytes[2];
    int32_t scriptCounter;
    int32_t itemTextScroll;
    int32_t itemTextHeight;
    ByteArray* storyFlags;
    int8_t storyState[16];
    int32_t scriptedObject;
    int32_t scriptedObjectDX;
    int32_t scriptedObjectDY;
    int8_t floorAnimFrame;
    int8_t floorAnimReload[2];
    int8_t unreadByteAfterFloor;
    bool cameraMoved;
    int16_t playHours;
    int16_t playMinutes;
    int32_t playMillis;
    int32_t statistics[7];
    int64_t lastSwitchTime;
    int64_t unreadLong;
    int8_t controllerByte;
    int32_t unreadInt2;
    bool newGameStarted;
    int32_t gaugeValue;
    int32_t aimCursorX;
    int32_t aimCursorY;
    int32_t reticleSize;
    int32_t shotResult;
    int32_t reticleGeometry[6];
    int32_t unreadInt3;
    IntArray* reticleCorners;
    bool reticleVisible;
    int8_t unreadByteAfterReticle;
    int32_t suppressSoftKeys;
    int32_t suppressOverlay;
    int32_t unreadInts4[7];
    bool wasLandscape;
    int32_t describedItem;
    std::atomic<int64_t> lastTickTime;
};
