// The game object: the Canvas the game draws on and the Runnable of the game
// thread. Its instance fields hold the game; its statics (cGame_Statics.h)
// live in the statics block, its named numbers in cGame_Constants.h.
//
// The class is split over sources by behaviour, cGame_<behaviour>.cpp in the
// folder of its concern. This header keeps the same split: one section per
// source, holding its operations and the instance fields it owns. The
// collector reads the reference fields from the explicit list in
// cGame_lifecycle.cpp, so nothing depends on the order of the fields.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/render/IDefines.h"
#include "game/shell/cGame_Constants.h"
#include "game/shell/cGame_Statics.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Runnable.h"

class ObjectArray;
class BoolArray;
class ByteArray;
class ByteArrayReader;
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
class cGame_Feedback;
class cGame_Item;
class cGame_Players;
class cGame_Projectile;
class cGame_Unit;
class TivroKOVA;

class cGame : public javax_microedition_lcdui_Canvas,
              public java_lang_Runnable,
              public IDefines,
              public cGame_Constants {
    MANAGED_CLASS(javax_microedition_lcdui_Canvas, ClassId::cGame)
    static ReferenceFieldTable referenceFields();
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<cGame_Statics>(StaticGroup::cGame, kGameStaticReferences);

    // ---- the class's own virtual slots, in slot order after the Canvas's ------------
    // Declared here only, so that the table keeps this order; each is built
    // with its concern (pause, arithmetic, scripts, soft keys).
    virtual void pause();
    virtual int32_t abs(int32_t v);
    virtual void advanceScript(bool end);
    virtual void paintSoftKeys();

    // ---- construction, the game thread, show and hide, quitting: game/shell/cGame_lifecycle.cpp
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
    // The six key masks (live and snapshot) to 0.
    static void clearKeyMasks();

    java_lang_Runtime* runtime;
    java_util_Random* random;
    int8_t firstLoadDone;
    bool skipNextSuspend;
    std::atomic<int64_t> lastTickTime;
    // Written (set or cleared) by the game, read by nothing; kept so that
    // the object holds every field the game has.
    Object* unreadReference1;
    Object* unreadReference2;
    int32_t unreadInt1;
    int8_t unreadByteAfterCharacter;
    int16_t drawListCount;
    int16_t worldShort;
    int32_t unreadInts1[2];
    int32_t unreadInts2[4];
    int8_t byteClearedAtGameEntry;
    ByteArray* unreadBytes8;
    BoolArray* unreadFlags4;
    int32_t unreadInts3[2];
    int8_t unreadByteAfterFloor;
    int64_t unreadLong;
    int8_t controllerByte;
    int32_t unreadInt2;
    int32_t unreadInt3;
    int8_t unreadByteAfterReticle;
    int32_t unreadInts4[7];

    // ---- the frame loop and its clocks: game/shell/cGame_frame.cpp ------------------
    void paint(javax_microedition_lcdui_Graphics* g) override;
    void runFrame(javax_microedition_lcdui_Graphics* g);
    void updateFrameClock();
    void drawState();
    void stepGame();
    // The touch feedback animation's step of the frame.
    static void advanceTouchFeedback();
    // Ends a fast-forward: touch state, unit time stamps, the held-back sound.
    void endFastForward();

    javax_microedition_lcdui_Graphics* frameGraphics;
    // Read by the main thread's show, written by the frame and the pause.
    std::atomic<int64_t> currentTime;
    int32_t frameDelta;
    int32_t rawFrameDelta;
    int32_t stateChangeDelay;
    bool stateJustChanged;
    bool needsRedraw;
    int32_t suppressOverlay;
    bool wasLandscape;

    // ---- arithmetic; abs is a virtual slot above: game/shell/cGame_math.cpp ---------
    static int32_t integerSquareRoot(int32_t n);
    static bool rectanglesOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2,
                                  int32_t y2, int32_t w2, int32_t h2);
    static bool pointInRectangle(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w,
                                 int32_t h);
    static int32_t stepCellX(int32_t x, int32_t direction, int32_t distance);
    static int32_t stepCellY(int32_t y, int32_t direction, int32_t distance);
    int32_t randomByte();
    int32_t randomInt();

    // ---- keys and cheats, and the input lock: game/shell/cGame_keys.cpp -------------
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

    bool keyTestMode;

    // ---- touch: game/shell/cGame_touch.cpp ------------------------------------------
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

    int32_t dialPosition;

    // ---- pause; pause itself is a virtual slot above: game/shell/cGame_pause.cpp ----
    void resumeGame();
    // Closes the pause menu.
    void resumeFromPause();
    void shiftTimers(int32_t delta);
    bool canOpenPauseMenu();
    void openPauseMenu();

    std::atomic<bool> interrupted;
    int8_t resumed;
    int64_t pauseStartTime;

    // ---- game states: game/shell/cGame_states.cpp -----------------------------------
    void applyPendingState();
    void setState(int32_t state, int32_t value);
    void newGame();
    void requestLevelChange(int32_t level, bool saveLevel);
    // The state-2 entry work; false when the request stays pending.
    bool enterGameState();
    // A failed state-2 entry: retried next frame at most 25 times, or the
    // game ends when an exception is pending.
    void gameEntryFailed();

    int32_t nextLevel;
    bool saveLevelOnLeave;
    int32_t pendingState;
    bool newGameStarted;

    // ---- the stepped loads: game/shell/cGame_loading.cpp ----------------------------
    void firstLoad();
    void loadGameStep();
    void runLeaveGameLoadStep();
    void paintLoadingScreen(javax_microedition_lcdui_Graphics* g);
    // The first load's resource steps (4 to 10), once per run.
    void loadCommonResources();
    // The game load of a new game, entered this frame.
    void startNewGameLoad();

    int32_t loadStep;
    int32_t loadStepCount;
    int32_t loadKind;
    int32_t savedLevel;
    bool areaMoveFlag;
    bool scriptLoadFlag;
    String* spritePackageName;

    // ---- options and the save stores: game/shell/cGame_saves.cpp --------------------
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

    int8_t option3;
    ByteArray* saveBuffer;

    // ---- the progress record: game/shell/cGame_progress.cpp -------------------------
    void saveGame();
    int32_t saveProgress();
    void setLoadKind(int32_t kind);
    // 1 when the saved game was entered; 0 after a new game was started
    // instead (no usable record, or its level state could not be taken).
    int32_t continueGame();
    bool progressRecordUsable();
    void restoreCharacter(int32_t at, cGame_Players* player, bool idle);

    int8_t storyFlag;
    bool progressFlag1;
    bool progressFlag2;
    ByteArray* storyFlags;
    int8_t storyState[16];
    int16_t playHours;
    int16_t playMinutes;
    int32_t playMillis;
    int32_t statistics[7];

    // ---- the level-state records: game/shell/cGame_levelState.cpp -------------------
    int32_t saveLevelState(bool temporary);
    // 0 when the level's state does not fit a record.
    int32_t loadLevelState(bool temporary);
    int32_t levelObjectCount();
    int32_t levelEventCount();
    int32_t levelStateBytes();
    bool levelStateFits(const char* what);
    bool levelStateUnitsUsable();

    // ---- resource packages: game/shell/cGame_packages.cpp ---------------------------
    static void openPackage(String* name, ByteArray* bytes, int32_t offset);
    static void closePackage();
    static void closeResourceStream();
    // The payload size of entry n, 0 for an absent one (entryMissing set).
    static int32_t seekPackageEntry(int32_t n);
    // Null for an absent, cut or damaged packed entry.
    static ByteArray* readPackageEntry(int32_t n);
    static ByteArray* readPackageEntryFrom(String* name, int32_t n);
    static Object* readTypedArrayEntry(int32_t n);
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

    // ---- the stepped loaders' package choices: game/shell/cGame_packagesLoader.cpp
    // The stepped loaders' choices, by spritePackageName and savedLevel; the
    // static forms take them as arguments.
    bool isSpriteEntryNeeded(int32_t index);
    bool shouldCacheSpriteImages(int32_t index);
    static bool isSpriteEntryNeeded(String* package, int32_t level, int32_t index);
    static bool shouldCacheSpriteImages(String* package, int32_t index);

    // ---- which sprite entries a package load takes: game/shell/cGame_packagesSprites.cpp
    static bool shouldFreeSpriteData(int32_t index);

    // ---- the startup resources: game/shell/cGame_packagesStartup.cpp ----------------
    void loadStartupResources();

    // ---- typed arrays in packages: game/shell/cGame_packagesTypedArray.cpp ----------
    static Object* readTypedArray(java_io_InputStream* stream);

    // ---- unpacking packed entries: game/shell/cGame_lzma.cpp ------------------------
    // True when lzmaOutput holds the whole unpacked entry.
    static bool decompressPackageEntry(java_io_InputStream* stream, int32_t length);
    static bool lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb,
                           ByteArray* input, int32_t size);
    static void lzmaInitRangeDecoder(ByteArray* input, int32_t length);

    // ---- the text package: game/shell/cGame_texts.cpp -------------------------------
    static void loadTextPackage(String* packageName, int32_t entry);
    static int32_t parseTextPackage(java_io_InputStream* stream);

    // ---- sound requests: game/shell/cGame_sound.cpp ---------------------------------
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
    // Every sound stopped and the current music forgotten; the music to
    // resume after a pause too when forgetResumeMusic.
    static void stopMusic(bool forgetResumeMusic);
    // The frame's restart of a sound thread that has ended.
    static void startSoundThreadIfStopped();

    // ---- the sound bank: game/shell/cGame_soundBank.cpp -----------------------------
    // Once per run: the content types, the channels and every sound's
    // Player. A second call is logged and ignored.
    static void loadSoundBank();

    // ---- sprites from packages: game/render/cGame_sprites.cpp -----------------------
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

    // ---- text with the body font: game/render/cGame_text.cpp ------------------------
    // Text with the body font; align 0x10 left, 0x20 centred, 0x40 right.
    // extra has no effect. Returns x + the measured width.
    static int32_t drawText(javax_microedition_lcdui_Graphics* g, String* text, int32_t x,
                            int32_t y, int32_t extra, int32_t align);

    int8_t fontPalette;
    int8_t fontIndex;
    int8_t fontMetric;

    // ---- text lookup and formatting: game/render/cGame_textsLookup.cpp --------------
    static String* getText(int32_t id);
    static String* decodeUTF8(ByteArray* data, int32_t offset, int32_t length);
    static void cacheAllTexts();
    static void freeTextCache();
    static String* formatText(String* text, ObjectArray* args);

    // ---- the splash screens: game/render/cGame_splash.cpp ---------------------------
    void paintBootSplash(javax_microedition_lcdui_Graphics* g);
    void paintSplash(javax_microedition_lcdui_Graphics* g);
    // String literal 122 and the application's version property.
    String* versionLine();

    int64_t splashTime;

    // ---- what the screens share: game/render/cGame_screenUtils.cpp ------------------
    void drawFlashBorder(javax_microedition_lcdui_Graphics* g);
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

    // ---- the menu descriptor: game/render/cGame_menuDescriptor.cpp ------------------
    // The menu descriptor.
    void initMenu(int32_t kind);
    void removeMenuItem(int32_t id);

    // ---- the menus: game/render/cGame_menus.cpp -------------------------------------
    void paintMainMenu(javax_microedition_lcdui_Graphics* g);
    void paintIngameMenu(javax_microedition_lcdui_Graphics* g);
    // Menus, boxes and text screens (game/render/cGame_menus.cpp and the
    // sources beside it).
    void paintMenuList();
    void paintOptionValue(int32_t id, int32_t x, int32_t y);
    void updateMenuList();
    void menuBack();
    void doMenuAction();
    // setState(s, 0) with its entry work in this frame.
    void startStateNow(int32_t state);

    int16_t viewRect[4];

    // ---- the confirmation box: game/render/cGame_confirmBox.cpp ---------------------
    void openConfirmBox(int32_t style, int32_t title, int32_t kind);
    void paintConfirmBox();
    void updateConfirmBox();
    void applyConfirmAnswer();

    // ---- the soft keys: game/render/cGame_softKeys.cpp ------------------------------
    void paintRotateDevice(javax_microedition_lcdui_Graphics* g);
    void chooseSoftKeys();
    void paintPressKeyPrompt(javax_microedition_lcdui_Graphics* g, int32_t y);

    // ---- the message box, code entry and dial: game/render/cGame_messageBox.cpp -----
    void paintMessageBox(javax_microedition_lcdui_Graphics* g);
    void openMessageBox(int32_t kind, int32_t param, String* text, int32_t value);
    void announceItem(int32_t item, int32_t character);
    void openCodeEntry(String* prompt, int32_t value, int32_t length);
    void openDial(String* prompt, int32_t value);
    // The input of the three screens, once a pass while each is open.
    void updateMessageBox(bool confirmPressed, bool rightSoftPressed);
    void updateCodeEntry(bool confirmPressed);
    void updateDial();
    // Leaves an item text: back to the item list, or out of a document read
    // after its notice; sound -1 plays none.
    void closeItemText(int32_t sound);

    int32_t dialogScroll;
    int8_t messageParam;
    String* messageObject;
    int16_t messageArg;
    int32_t messageValue;
    int32_t codeLength;
    int64_t dialogStartTime;
    int32_t textBoxX;
    int32_t textBoxY;
    StringBuffer* messageBuffer;
    int32_t describedItem;

    // ---- the item list and the item exchange: game/render/cGame_itemScreens.cpp -----
    void paintItemList(javax_microedition_lcdui_Graphics* g);
    void paintItemExchange(javax_microedition_lcdui_Graphics* g);
    int32_t updateItemExchange();
    // The input of the item list and of the exchange, once a pass.
    void updateItemList(bool confirmPressed, bool rightSoftPressed);
    void updateExchangeScreen(bool confirmPressed, bool rightSoftPressed);
    // Keypad 7 and 9 scroll the item description.
    void scrollItemDescription();
    // Uses the item under the list cursor: reads a document, else selects it.
    void useListItem();
    // A touch on a row of one side's list; false ends the pass.
    bool touchExchangeRow(int32_t side, int32_t row);

    int16_t exchangeFlags;
    int32_t exchangeState[6];
    int32_t itemTextScroll;
    int32_t itemTextHeight;

    // ---- help, scrolling text and the end text: game/render/cGame_textScreens.cpp ---
    void paintHelp(javax_microedition_lcdui_Graphics* g);
    void updateHelpScreen();
    void paintScrollText(javax_microedition_lcdui_Graphics* g);
    void updateScrollText();
    void paintEndText(javax_microedition_lcdui_Graphics* g);
    void initScrollText();

    int64_t scrollTextStartTime;

    // ---- the HUD: game/render/cGame_hud.cpp -----------------------------------------
    void paintHealthGauge(javax_microedition_lcdui_Graphics* g);
    void paintHud(javax_microedition_lcdui_Graphics* g);
    void paintInventoryIcon(javax_microedition_lcdui_Graphics* g, int32_t slot, int32_t x,
                            int32_t y);
    void paintDial(javax_microedition_lcdui_Graphics* g);
    void paintClosingReticle(javax_microedition_lcdui_Graphics* g);
    void paintLockedReticle(javax_microedition_lcdui_Graphics* g);
    void paintReticle(javax_microedition_lcdui_Graphics* g, bool large, int32_t baseFrame);
    // The aim target is a unit of type 8 or 11.
    bool aimingAtLargeTarget();
    // The reticle's step toward the target in one frame.
    void closeReticle(bool large);
    // The gauge's fill in pixels (0..26) for the unit; keeps gaugeValue.
    int32_t gaugeFill(cGame_Unit* unit);

    // ---- the in-game screen and the world renderer: game/render/cGame_worldPaint.cpp
    void paintGame(javax_microedition_lcdui_Graphics* g);
    void paintZone(javax_microedition_lcdui_Graphics* g, int32_t cameraX, int32_t cameraY,
                   int32_t width, int32_t height, int32_t shakeX, int32_t shakeY);
    void paintScene(javax_microedition_lcdui_Graphics* g);
    // A full list drops the element (logged once).
    void insertIntoDrawList(int32_t kind, int32_t index, int32_t limitX, int32_t limitY);
    bool isOpenPassageCell(int32_t x, int32_t y);
    // The object at position k of objectDrawOrder; -1 outside it.
    int32_t drawOrderIndex(int32_t k);
    bool onMap(int32_t x, int32_t y);
    bool inCurrentZone(int32_t x, int32_t y);
    // Active, on the map and standing in the current zone.
    bool unitInZone(cGame_Unit* unit);
    // A unit stands in the cut-away window behind cell (x, y).
    bool wallsCutAway(int32_t x, int32_t y);
    // The cell a draw-list entry is ordered by; (-1, -1) without one.
    void drawListCell(int32_t kind, int32_t index, int32_t& column, int32_t& row);
    cGame_Feedback* drawListFeedback(int32_t kind, int32_t index);
    // The controlled character's walk between cells, added to its box.
    void walkInterpolation(cGame_Unit* unit, int32_t& x, int32_t& y);

    // ---- the world's element painters: game/render/cGame_worldPainters.cpp ----------
    void paintMapGraphic(javax_microedition_lcdui_Graphics* g, int32_t graphic, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t flags);
    void paintWall(javax_microedition_lcdui_Graphics* g, int16_t value, int32_t left, bool upper,
                   int32_t x, int32_t y);
    void toggleGraphicMirror(int32_t graphic);
    void paintGameObject(javax_microedition_lcdui_Graphics* g, int32_t index, int32_t x, int32_t y);
    void paintUnit(javax_microedition_lcdui_Graphics* g, cGame_Unit* unit, int32_t x, int32_t y);
    void paintWeaponOverlay(javax_microedition_lcdui_Graphics* g, cGame_Unit* unit, int32_t bodyFrame,
                            int32_t x, int32_t y, bool mirrored);
    void paintUnitOverlay(javax_microedition_lcdui_Graphics* g, cGame_Unit* unit, int32_t x, int32_t y);
    void paintEffect(javax_microedition_lcdui_Graphics* g, int32_t slot);
    void paintProjectile(javax_microedition_lcdui_Graphics* g, int32_t slot);
    void paintForegroundObjects(javax_microedition_lcdui_Graphics* g);
    void paintUnitMarker(javax_microedition_lcdui_Graphics* g);
    // The walk hint ends for good once the hero is away from its start.
    void leaveWalkHint(cGame_Unit* hero);

    // ---- the script sequences and the end statistics: game/render/cGame_scriptSequence.cpp
    void paintScriptSequence(javax_microedition_lcdui_Graphics* g);
    void paintEndStatistics(javax_microedition_lcdui_Graphics* g, int32_t counter);
    // One curtain step: true while it closes, false while it opens.
    bool growCurtain();
    // The camera on the hero's cell box, half a screen centre off.
    void jumpCameraToHero();
    static int32_t playTimeRatingText(int32_t seconds);
    // Hits per hundred shots.
    int32_t hitRatio();
    static int32_t hitRatingText(int32_t ratio);
    // The end statistics' play time and their closing rating of the ratio.
    String* playTimeLine();
    String* ratingLine(int32_t ratio);

    ShortArray* drawListIndex;
    ByteArray* drawListKind;
    IntArray* objectDrawOrder;
    bool sceneDirty;
    int32_t suppressSoftKeys;

    // ---- the world's frame update: game/world/cGame_frameUpdate.cpp -----------------
    // The logic step of a pass: the soft keys, the script skip and the pause
    // menu in every state, the splash timer, and in game the end of a dead
    // character or the controller of the sub-state. 1 only on the pass the
    // splash ends, which is not drawn.
    int32_t update();
    // Whether a start of script id waits in the event ring, not yet run.
    bool isScriptStartQueued(int32_t id);
    void updateUnitsAndProjectiles();
    void clearFrameFlags();

    // ---- exploration control: game/world/cGame_exploration.cpp ----------------------
    // Whether the controlled unit takes a new command: standing, or in the
    // frame its walking step ends.
    bool checkUnitRecord();
    void updateExploration(bool rightSoftPressed);
    // In the combat stance a turn done at once keeps the pending turns,
    // except by up.
    void exploreDirectionKeys(bool combat = false);
    // The fire action on the neighbour in direction d, then the other axes.
    void actAround(cGame_Unit* unit, int32_t d);
    void tapSearch();
    // The pointer lies in the touch box of game object o drawn at its
    // screen position.
    bool isTapOnObject(int32_t o);
    void openInventory();

    // ---- animations and the next action: game/world/cGame_animations.cpp -----------
    void updateAnimations();
    // The 16.16 time step of one frame for speed x 256 and a frame count.
    int32_t animationStep(int32_t speed256, int32_t frameCount);
    // The action a unit gets when its animation has ended; false when the
    // rest of the animation pass is to be left out this frame.
    bool chooseNextAction(cGame_Unit* unit);
    // Effects once, projectile sprites looping.
    void updateEffectAnimations();

    // The four-phase tile animation of the map.
    int8_t floorAnimFrame;
    int8_t tileAnimCounter;
    int8_t tileAnimPeriod;

    // ---- unit logic on animation frames and the one-cell move: game/world/cGame_unitSteps.cpp
    // False when a knife strike at nothing leaves the rest of the frame out.
    bool updateUnitLogic();
    void stepUnit(cGame_Unit* unit, int32_t d);
    bool isFacingNeighbour(cGame_Unit* unit, int32_t x, int32_t y);
    void nudgePartnerUnit();
    // The move into the next cell of the unit in slot, toward d.
    void applyCellStep(int32_t slot, cGame_Unit* unit, int32_t d);
    // False when the strike was at nothing.
    bool knifeStrike();
    void strikeActiveUnit(cGame_Unit* unit, int32_t damage);
    // Unit units[slot] takes part in this frame's passes.
    bool isUnitInPlay(cGame_Unit* unit);

    // ---- units: game/world/cGame_units.cpp ------------------------------------------
    void changeUnitHealth(cGame_Unit* unit, int32_t delta, bool feedback);
    IntArray* getUnitScreenPosition(cGame_Unit* unit);
    static bool isFacingWithin(cGame_Unit* unit, int32_t d, int32_t t);
    bool isMovingAction(cGame_Unit* unit);
    cGame_Unit* spawnUnit(int32_t type, int32_t x, int32_t y, int32_t direction);
    bool updateDeadUnitFade(cGame_Unit* unit);
    void setUnitAction(cGame_Unit* unit, int32_t action);
    // The record of unitAnimTable[type][action], or null.
    static ByteArray* unitAnimRecord(int32_t type, int32_t action);
    // The walk interpolation of a unit in a moving action, added to x and y;
    // reversed flips both facing tests, divide rounds toward zero.
    void addWalkShift(cGame_Unit* unit, bool reversed, bool divide, int32_t& x, int32_t& y);

    void spawnLevelEnemies();
    static bool isAlwaysActiveType(cGame_Unit* unit);
    static bool usesSharedEnemySounds(int32_t type);
    bool isUnitIdle(cGame_Unit* unit);

    ObjectArray* units;
    // specialUnits
    cGame_Unit* type3Unit;
    cGame_Unit* type7Unit;
    cGame_Unit* type5Unit;
    cGame_Unit* type10Unit;
    ObjectArray* effects;

    // ---- inventories: game/world/cGame_inventory.cpp --------------------------------
    void addInventoryItem(int32_t item, int32_t character);
    int32_t getInventoryPosition(int32_t item, int32_t character);
    void removeInventoryItem(int32_t item, int32_t character);
    // Acts on the object or partner in direction d of the controlled unit;
    // false when there is nothing to act on.
    bool interactInDirection(int32_t d);
    void addAmmunition(int32_t kind);
    void useFirstAid();
    // With apply false only whether item has an event on object o not yet
    // run (its kind in queriedEventKind); with apply true runs them.
    bool useItemOnObject(int32_t item, int32_t o, bool apply);
    bool isWallBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Opens the exchange between the two characters.
    void openExchange();
    // The refusal text of bare hands on an object of kind k, or -1.
    static int32_t refusalText(int32_t level, int32_t character, int32_t kind);
    // Character 1 or 2, else null.
    cGame_Players* characterPlayer(int32_t character);

    ByteArray* itemOrder;
    int32_t queriedEventKind;

    // ---- the camera and the shake: game/world/cGame_camera.cpp ----------------------
    void updateScreenShake();
    // Always 0.
    int32_t moveCameraToUnit(cGame_Unit* unit, bool snap);

    int32_t isoOriginX;
    int32_t cameraX;
    int32_t cameraY;
    cGame_Unit* cameraUnit;
    int8_t shakeOffsetX;
    int8_t shakeOffset;
    int32_t shakeTimer;
    bool cameraMoved;

    // ---- zones: game/world/cGame_zones.cpp ------------------------------------------
    void enterZone(bool raiseWeapon);
    int32_t findHostileTypeInZone();
    // The zone of a cell, -1 off the map or for a value that names no zone
    // of the list; every look-up of a unit's zone goes through these two.
    int32_t cellZone(int32_t x, int32_t y);
    int32_t getUnitZone(cGame_Unit* unit);
    void triggerZoneEvents();

    int32_t zoneBounds[8];
    int8_t currentZone;
    int8_t zoneCount;
    ObjectArray* zones;
    ObjectArray* zoneMap;
    bool areaMode;
    bool specialArea;
    // While set, units cross zone boundaries without the wall test.
    bool zoneWallsOpen;

    // ---- levels, their maps and objects: game/world/cGame_levels.cpp ----------------
    // A level outside 0-3 is refused as a missing package would be (logged,
    // an IOException pending) before anything of the loaded one is touched.
    void enterLevel(int32_t level, bool keepState);
    void loadLevelStep();
    void clearLevelData();
    void releaseLevelSprites();
    void loadLevelSprites();
    // The four layers again from the level file, in place, at the current size.
    void reloadMapLayers();
    // What both ways of entering a level do once its state is in place.
    void applyLevelEntryFixups();
    bool isLevelVisited(int32_t l);

    int8_t level;
    BoolArray* levelVisited;
    // The next enterLevel runs zone entry (set by a new game).
    int8_t zoneEntryPending;
    int16_t gameObjectCount;
    ObjectArray* gameObjects;
    Object* levelTailBytes;
    int8_t mapWidth;
    int8_t mapHeight;
    ObjectArray* floorLayer;
    ObjectArray* wallLayerA;
    ObjectArray* wallLayerB;
    BoolArray* graphicMirrored;
    int8_t mapStateFlag;
    int8_t byteBeforeCollisionGrid;
    ObjectArray* collisionGrid;
    ObjectArray* occupancyGrid;
    ObjectArray* pathNodes;
    cGame_AStarNode* pathResult;

    // ---- the level file and the object kinds: game/world/cGame_levelData.cpp --------
    // Level `level` (0-3): the item order, then its package's object kinds and
    // sprite, then its level file, which fills the map layers, objects,
    // placements, zones, events and tail above. False when a table is missing
    // or would make the game read outside its tables: the check is logged
    // once, an IOException is pending, and nothing of the level file is
    // installed.
    bool loadLevelData();
    // Entry `entry` of the open package; readObjectKinds parses the bytes.
    bool loadObjectKinds(int32_t entry);
    bool readObjectKinds(ByteArray* data);
    // The level file's bytes, parsed whole and checked before anything is
    // installed.
    bool readLevelFile(ByteArray* data);
    // The placement section into per-item copies of the pairs, one list per
    // character (null for an item that is not placed); false when refused.
    bool readItemPlacements(ByteArrayReader* reader, ObjectArray* placed1, ObjectArray* placed2);
    void readObjectEvents(cGame_Item* item, ByteArrayReader* reader);
    // The four layers, x-major, into arrays of width x height.
    static void readMapLayers(ByteArrayReader* reader, int32_t width, int32_t height,
                              ObjectArray* floor, ObjectArray* wallB, ObjectArray* wallA,
                              ObjectArray* zones);
    // Logs "level n refused: ..." (or, for n < 0, "...: refused") and makes an
    // IOException pending.
    static void refuseLoad(int32_t level, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    ObjectArray* objectKinds;
    // The level sprite's frame groups: the first floor tile's frame and the
    // number of floor tiles.
    int16_t levelParamA;
    int16_t levelParamB;
    int16_t levelTailCount;

    // ---- the item definitions and their order: game/world/cGame_itemDefinitions.cpp -
    // Both characters' item lists from the table package's item file; false
    // (logged, an IOException pending, the lists as they were) when it is
    // missing or damaged.
    bool loadItemDefinitions();
    bool readItemDefinitions(ByteArray* data);
    bool loadItemOrder(int32_t entry);
    bool readItemOrder(ByteArray* data);

    // ---- the collision and occupancy grids: game/world/cGame_collision.cpp ----------
    bool isCellOnMap(int32_t x, int32_t y) const;
    void buildCollisionGrid();
    void addObjectFootprints(ObjectArray* grid);
    void updateOccupancyGrid();
    bool canStep(int32_t x, int32_t y, int32_t d, bool zoneCheck);
    int32_t findUnitAt(int32_t except, int32_t x, int32_t y, bool charactersOnly);
    int32_t findUnitAhead(int32_t except, int32_t x, int32_t y, int32_t d, bool charactersOnly);
    // ORs bits into a cell of the map; cells off the map are skipped.
    void markCell(ObjectArray* grid, int32_t x, int32_t y, int32_t bits);

    // ---- path finding: game/world/cGame_pathFinding.cpp -----------------------------
    // The search leaves its result in pathResult; a start or goal off the
    // map gives none.
    void findPath(int32_t sx, int32_t sy, int32_t gx, int32_t gy);
    void moveUnitTo(cGame_Unit* unit, int32_t x, int32_t y);
    void resumeUnitMove(cGame_Unit* unit);
    static void faceTile4(cGame_Unit* unit, int32_t x, int32_t y);
    // The path step of a unit whose walk cycle begins (the enemy pass).
    void stepUnitAlongPath(cGame_Unit* unit);
    // One draw of random for the search: bits 16 and 17 of the new seed.
    int32_t drawPathDirection();

    // ---- level progress and fixed-object moves: game/world/cGame_levelProgress.cpp ---
    void applyLevelProgress();
    void retileZone();
    bool isInnerWall(bool layerA, int32_t x, int32_t y);
    // An object the level does not have is left out, logged once.
    void setGameObjectCell(int32_t i, int32_t x, int32_t y);
    void resolveThreeBitPuzzle();
    // The story bytes that level progress reads.
    int8_t& areaSide() { return storyState[6]; }
    int8_t& levelOneStage() { return storyState[10]; }
    int8_t& switchBits() { return storyState[13]; }

    // ---- level events: game/world/cGame_events.cpp ----------------------------------
    void resetEventRing();
    void runEventCommands();
    // Every push goes through here; false (logged once) when the ring
    // already holds its 20 pending entries.
    bool pushEvent(cGame_Event* event);
    void popEvent();
    void updateEventQueue();
    bool isEventComplete(cGame_Event* event);
    void runEvent(cGame_Event* event);
    void queueWaitScriptEvent(bool repeatable, int32_t scriptId, int32_t value);
    void markObjectEventsUsed(int32_t object);
    // The unit an event of kind 9 moves, or null.
    cGame_Unit* eventSubjectUnit(int32_t subject);

    // The next occupancy update rebuilds the collision grid first.
    bool collisionGridDirty;
    int16_t eventCount;
    ObjectArray* events;
    int8_t eventQueueState;
    int8_t eventReadIndex;
    int8_t eventWriteIndex;
    ObjectArray* eventQueue;
    // One script-start record per ring slot, so that a queued start keeps
    // its own id until it runs; scratchEvent is the first of them.
    cGame_Event* scratchEvent;
    ObjectArray* scriptEvents;

    // ---- map objects: the one at a cell, their switches: game/world/cGame_mapObjects.cpp
    int32_t findObjectAt(int32_t x, int32_t y, int32_t d);
    void setGameObjectOn(int32_t i);
    void setGameObjectOff(int32_t i);
    void setDoodadOn(int32_t i, int32_t j);
    void setDoodadOff(int32_t i, int32_t j);
    void switchGameObject(int32_t i, bool on);
    void switchDoodad(int32_t i, int32_t j, bool on);
    // The record of an object's kind, or null.
    ShortArray* objectKindRecord(int32_t kind);

    // ---- enemies: game/world/cGame_enemies.cpp --------------------------------------
    void updateEnemyAI();

    // One flag for all units of types 5 and 8: the next of them idle two
    // cells from the character in a line starts its second attack.
    bool chargeArmed;

    // ---- projectiles and effects: game/world/cGame_projectiles.cpp ------------------
    void shiftProjectileTimes(int32_t delta);
    void clearEffectsAndProjectiles();
    int32_t spawnFeedback(int32_t animation, int32_t x, int32_t y, int32_t dx, int32_t dy);
    int32_t spawnProjectile(int32_t kind, int32_t x, int32_t y, int32_t tx, int32_t ty,
                            int32_t value);
    // The projectile half of updateUnitsAndProjectiles.
    void updateProjectiles();
    void landGrenade(cGame_Projectile* projectile);
    // The cell under a map-pixel point, into x and y.
    void cellAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) const;
    // Kept in the progress record with the story bytes.
    int8_t blastVariant() const { return storyState[11]; }
    // Element k of effect animation a's record (0 frame count, 1 speed, 2
    // first frame), whether the table's rows came as bytes or as ints; 0 for
    // an animation or element the table does not have.
    static int32_t effectAnimValue(int32_t animation, int32_t k);

    ObjectArray* projectiles;

    // ---- the two characters, the switch between them and the passage: game/world/cGame_characterSwitch.cpp
    bool canSwitchCharacter();
    void toggleCharacter();
    void switchCharacter(int32_t c);
    void moveBetweenAreas(bool full);
    // Moves the partner's unit by (dx, dy) onto the other level; false (logged
    // once, nothing changed) when that cell is off the grids.
    bool movePartnerAcross(int32_t dx, int32_t dy, int32_t toLevel);

    bool playerDisabled;
    cGame_Players* activePlayer;
    cGame_Players* partnerPlayer;
    cGame_Players* player1;
    cGame_Players* player2;
    int8_t activeCharacter;
    int64_t lastSwitchTime;

    // ---- the weapon and the aim: game/world/cGame_weapon.cpp ------------------------
    void toggleWeaponReady(bool playSound);
    // Weapon 127 lowers the character's weapon.
    void selectWeapon(int32_t weapon, int32_t character);
    void setupAimReticle();
    void rateAimShot();
    // The first pooled unit on the unit's cell or in the cone of three rows
    // ahead of it, or -1.
    int32_t probeAhead(cGame_Unit* unit);
    static void faceCell(cGame_Unit* unit, int32_t x, int32_t y);
    int32_t findTargetUnitAt(int32_t x, int32_t y);
    void placeImpactAnimation();
    // The controllers of the combat stance, the target choice, the closing
    // reticle and the shot.
    void updateCombatStance(bool confirmPressed);
    void updateTargetSelection();
    void updateClosingReticle();
    void updateShot();

    int32_t aimTarget;
    int32_t aimCell[2];
    int32_t gaugeValue;
    int32_t aimCursorX;
    int32_t aimCursorY;
    int32_t reticleSize;
    int32_t shotResult;
    int32_t reticleColour;
    int64_t aimStartTime;
    // Pixels above the aim point, x 256.
    int32_t reticleHitFrom;
    int32_t reticleCriticalFrom;
    int32_t reticleCriticalTo;
    int32_t reticleHitTo;
    int32_t reticleLimit;
    IntArray* reticleCorners;
    bool reticleVisible;

    // ---- the level scripts: game/scripts/cGame_scripts.cpp --------------------------
    bool isScriptActive();
    // The three script classes asked in turn until one has run the script.
    void dispatchScripts();
    // Rounds one dispatch runs at most; a script still asking for another
    // round after them is ended.
    static constexpr int32_t kMaxScriptRounds = 16;

    int32_t scriptStep;
    int64_t scriptStepTime;
    cGame_Unit* scriptUnit;
    cGame_Unit* scriptUnit2;
    bool scriptFreeze;
    int32_t scriptCounter;
    int32_t scriptedObject;
    int32_t scriptedObjectDX;
    int32_t scriptedObjectDY;
    // The character a script hands control back to when it ends; 0 none.
    int8_t switchBackCharacter;
    // Which side of its partner a scene plays on; kept only while the
    // script that set it runs.
    int8_t scriptSideFlag;

    // ---- the cross-promotion module: game/promo/cGame_crossPromotion.cpp ------------
    void openCrossPromotionLink();
    void updateCrossPromotionScreen();
};
