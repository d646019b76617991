// cGame's statics: one struct in the statics block, one section per concern;
// a section's reference fields are listed in the same section of
// kGameStaticReferences, which is what the collector reads (nothing depends
// on the order of the fields).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/StaticClass.h"

class Object;
class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class java_io_InputStream;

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
    // The six object groups of the current zone in objectDrawOrder: the
    // start of each, then the end of each.
    int32_t zoneMetrics[12];
    bool playerHitFlag;  // level 3: the controlled character does not fall while the charger stands
    // Exploration time since the level music was last tested.
    int64_t levelMusicTimer;

    // ---- the world's painters (game/render/cGame_worldPainters.cpp,
    // cGame_scriptSequence.cpp)
    int8_t highlightPending;  // the next object graphic carries the use highlight
    int8_t curtainFull;       // the script curtain has closed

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
    int32_t queriedEventKind;  // the kind an item query on an object found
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
