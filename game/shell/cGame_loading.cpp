// The first load and the stepped loads of states 8, 9 and 10 with their
// loading screen.
#include "game/promo/IMarquee.h"
#include "game/render/ASprite.h"
#include "game/render/QXLibPlayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_System.h"
#include "wince/WinCE.h"

namespace {

// Brings in the game's resources, either in one go at the first load or in small steps with a
// progress bar between them. In a stepped load, loadGameStep or runLeaveGameLoadStep does one
// piece and raises loadStep; paintLoadingScreen then draws the bar. When loadStep equals
// loadStepCount, the paint call also carries out what follows the load, chosen by the step count,
// and sets loadStep back to 0. firstLoad stands apart: it may return early and be entered again,
// with a static flag keeping the shared resources from loading twice.
void openResourcePackage(int32_t literal) {
    cGameStatics().packageMode = 1;
    cGame::openPackage(ObjectRuntime::stringLiteral(literal), nullptr, 0);
}

// Collects right after closing, so the memory of one package can be reclaimed before the next is
// opened.
void closeAndCollect() {
    cGame::closePackage();
    cGame::closeResourceStream();
    java_lang_System::gc();
}

// The cast is unchecked, so the argument must be an ASprite or null. The result is null when the
// allocation fails, and callers test for that before using it.
QXLibPlayer* newPlayer(Object* sprite) {
    QXLibPlayer* player = ObjectRuntime::make<QXLibPlayer>();
    if (player != nullptr) player->initWithSprite(static_cast<ASprite*>(sprite), 0, 0);
    return player;
}

// Empties the slots but keeps the array: staticInit makes the banks once, and the next game load
// stores into the same arrays.
void dropAll(Object* array) {
    auto* a = static_cast<Array*>(array);
    if (a == nullptr) return;
    for (int32_t i = 0; i < a->m_length; ++i) Array::storeReference(a, i, nullptr);
}

// The literal of the package the game load opens before step s, or 0.
int32_t packageSwitchAt(int32_t s) {
    // A package stays open until the next case is reached, so steps 1 to 12 all read from the one
    // opened at step 1. The cases are the first steps of the banks in loadGameStep and have to
    // move with those ranges. 0 means no switch, so it cannot serve as a package literal.
    switch (s) {
        case 0: return LiteralId::kFirstWorldPackage;
        case 1: return LiteralId::kFirstWorldPackage + 1;
        case 13: return LiteralId::kFirstWorldPackage + 2;
        case 24: return LiteralId::kFirstWorldPackage + 3;
        case 26: return LiteralId::kFirstWorldPackage + 4;
        case 31: return LiteralId::kFirstWorldPackage + 5;
        case 36: return LiteralId::kLastWorldPackage;
        default: return 0;
    }
}

}  // namespace

// The part of the first load that must happen only once. Each package is opened, read and closed
// before the next, as there is one current package in the statics.
void cGame::loadCommonResources() {
    cGame_Statics& s = cGameStatics();
    for (int32_t i = 0; i < kEffectSlots && effects != nullptr; ++i) {
        Array::storeReference(effects, i, ObjectRuntime::make<cGame_Feedback>(this));
    }
    for (int32_t i = 0; i < kProjectileSlots && projectiles != nullptr; ++i) {
        Array::storeReference(projectiles, i, ObjectRuntime::make<cGame_Projectile>(this));
    }
    saveBuffer = ObjectRuntime::newByteArray(kSaveBufferSize);
    loadSoundBank();
    closeResourceStream();
    java_lang_System::gc();

    openResourcePackage(LiteralId::kFontPackage);
    ASprite* title = loadSprite(1, false, false);
    Array::storeReference(static_cast<Array*>(s.fonts), 1, title);
    if (title != nullptr) {
        // The type of this entry comes from the data, so the class id is checked before the cast.
        // Anything but a short array leaves the font without a character map.
        Object* map = readTypedArrayEntry(2);
        title->setCharMap(map != nullptr && map->m_classId == ClassId::ShortArray
                              ? static_cast<ShortArray*>(map)
                              : nullptr);
        title->setCurrentPalette(0);
    }
    closeAndCollect();

    openResourcePackage(LiteralId::kUiPackage);
    Array::storeReference(static_cast<Array*>(s.uiSprites), 0, loadSprite(0, false, false));
    Array::storeReference(static_cast<Array*>(s.uiSprites), 1, loadSprite(1, true, true));
    closeAndCollect();

    // The UI package is closed by now; the player works from the sprite held in uiSprites.
    s.touchFeedbackPlayer = newPlayer(Array::elementOr(s.uiSprites, 1));

    openResourcePackage(LiteralId::kTablesPackage);
    s.tableSprite = loadSprite(5, true, true);
    // A second player on the same sprite as touchFeedbackPlayer: the images are shared, but each
    // player keeps its own animation and frame.
    QXLibPlayer* menuPlayer = newPlayer(Array::elementOr(s.uiSprites, 1));
    s.menuAnimPlayer = menuPlayer;
    // Restarts only a player that has ended or shows another animation; one already running
    // animation 1 keeps its place.
    if (menuPlayer != nullptr && (menuPlayer->ended || menuPlayer->animation != 1)) {
        menuPlayer->setAnim(1, -1);
        menuPlayer->setFrame(0);
    }
    closeAndCollect();
}

// Can run several times: while the options cannot be read or written it returns before setState,
// and the next pass repeats the plain assignments but not the resource load.
void cGame::firstLoad() {
    cGame_Statics& s = cGameStatics();
    firstLoadDone = 1;
    interrupted = false;
    s.overlayMenuOpen = false;
    currentTime = static_cast<int64_t>(GetTickCount());
    // The centre is written out as numbers while the size comes from constants, so a change of
    // screen size has to touch both.
    s.screenCentreX = 240;
    s.screenCentreY = 400;
    s.screenWidth = kVirtualScreenWidth;
    s.screenHeight = kVirtualScreenHeight;
    zoneCount = 0;
    level = 0;
    clearKeyMasks();
    stateChangeDelay = 20;
    frameDelta = 20;
    stateJustChanged = false;
    skipNextSuspend = false;
    resumed = 0;
    needsRedraw = false;
    option3 = 1;
    viewRect[0] = 0;
    viewRect[1] = 0;
    viewRect[2] = kVirtualScreenWidth;
    viewRect[3] = kVirtualScreenHeight;
    // Must be set before the block below, which uses it as the index of the metric. A missing
    // array there gives 0 instead of a failed read.
    fontPalette = 0;
    {
        auto* pairs = static_cast<Array*>(IDefinesStatics().bytePairs);
        auto* first = Array::elementOr<Array>(pairs, 0);
        auto* metrics = Array::elementOr<Array>(pairs, 2);
        fontIndex = static_cast<int8_t>(first != nullptr ? Array::loadByte(first, 0) : 0);
        // The metric of the font in use (fontPalette's font number); the
        // font byte itself (11) lies outside the pair.
        fontMetric = static_cast<int8_t>(metrics != nullptr ? Array::loadByte(metrics, fontPalette) : 0);
    }
    dialogScroll = 0;
    unreadInt1 = 0;
    unreadInt2 = 0;
    unreadInt3 = 0;
    unreadLong = 0;
    frameGraphics = static_cast<javax_microedition_lcdui_Graphics*>(s.graphics);

    // The resources and the sound bank load once per run even when the
    // options step below has to be tried again: a second sound bank would
    // start a second sound thread each pass.
    if (!s.firstLoadResourcesDone) {
        // Set before loading, not after. If the load leaves an exception pending this pass ends,
        // and the next one goes on with whatever was loaded.
        s.firstLoadResourcesDone = true;
        loadCommonResources();
        if (ObjectRuntime::pendingException() != nullptr) return;
    }

    activePlayer = player1;
    partnerPlayer = player2;
    option3 = 1;

    // The save is tried only when the load succeeded, and a failure of either counts as one retry.
    // Below kMaxLoadRetries the pass ends here; at the limit the failure is logged and loading
    // goes on.
    if (loadOptions() == 0 || saveOptions() == 0) {
        s.optionsRetries += 1;
        if (s.optionsRetries < kMaxLoadRetries) return;
        logMessage("cGame::firstLoad: the options record failed %d times; going on with the "
                   "options in memory",
                   s.optionsRetries);
    }
    // Gives a later first load its full number of tries again.
    s.optionsRetries = 0;

    clearGameFields();
    setState(STATE_SPLASH, SUBSTATE_MAIN_MENU);

    openResourcePackage(LiteralId::kTitlePackage);
    ByteArray* png = readPackageEntry(1);
    s.titleImage = png != nullptr ? javax_microedition_lcdui_Image::createImage(png, 0, png->m_length)
                                  : nullptr;
    closeAndCollect();

    ASprite* body = Array::elementOr<ASprite>(s.fonts, 0);
    if (body != nullptr) {
        // measureString leaves its result in the ASprite statics, so the width has to be read
        // before anything else is measured. A text 120 wide gives 120 / 2 + 245 = 305.
        body->measureString(getText(265), nullptr);
        s.titleTextWidth = ASpriteStatics().stringWidth / 2 + 245;
    } else {
        s.titleTextWidth = 245;
    }

    IMarquee::init(static_cast<javax_microedition_midlet_MIDlet*>(javax_microedition_midlet_MIDletStatics().instance),
                   s.display, s.canvasWidth, s.canvasHeight, nullptr);
    // Read after init, and the entries are counted only when the statics report the promotion as
    // available.
    s.promoAvailable = IMarqueeStatics().available && IMarquee::countFlaggedEntries() > 0;
    s.promoNew = IMarquee::readLinkProperty();
}

// Does one step per call: switch the package if this step begins a new one, load one entry, then
// count. Step 0 reads the two animation tables and steps 1 to 39 one sprite each.
void cGame::loadGameStep() {
    cGame_Statics& st = cGameStatics();
    const int32_t s = loadStep;
    if (const int32_t literal = packageSwitchAt(s)) {
        // These two switches do not call closePackage: they close the stream, drop the package
        // bytes and collect, so the old bytes can be freed before the next package is read.
        if (s == 24 || s == 26) {
            closeResourceStream();
            st.packageBytes = nullptr;
            java_lang_System::gc();
        } else {
            closePackage();
        }
        spritePackageName = ObjectRuntime::stringLiteral(literal);
        st.packageMode = 1;
        openPackage(spritePackageName, nullptr, 0);
    }
    if (s < loadStepCount) {
        if (s == 0) {
            st.unitAnimTable = readTypedArrayEntry(0);
            st.effectAnimTable = readTypedArrayEntry(1);
        } else {
            // Each bank's entries start at 0 in its own package, so the entry is the step less the
            // bank's first step: step 17 is entry 4 of bank B.
            Object* bank = nullptr;
            int32_t entry = 0;
            if (s <= 12) {
                bank = st.spriteBankA, entry = s - 1;
            } else if (s <= 23) {
                bank = st.spriteBankB, entry = s - 13;
            } else if (s <= 25) {
                bank = st.spriteBankC, entry = s - 24;
            } else if (s <= 30) {
                bank = st.hudSprites, entry = s - 26;
            } else if (s <= 35) {
                bank = st.spriteBankE, entry = s - 31;
            } else if (s <= 39) {
                bank = st.spriteBankF, entry = s - 36;
            }
            // A sprite that is not needed leaves its slot as it was, yet the step is still
            // counted, so the bar moves on at the same pace.
            if (bank != nullptr && isSpriteEntryNeeded(entry)) {
                ASprite* sprite =
                    loadSprite(entry, shouldCacheSpriteImages(entry), shouldFreeSpriteData(entry));
                auto* array = static_cast<Array*>(bank);
                if (entry < array->m_length) Array::storeReference(array, entry, sprite);
                // These tests use step numbers, not entries: 30 is HUD sprite 4, 31 is sprite 0 of
                // bank E and 37 is sprite 1 of bank F. They must follow if the ranges above
                // change.
                if (s == 30) {
                    QXLibPlayer* player = newPlayer(sprite);
                    if (player != nullptr) player->setAnim(0, -1);
                    st.highlightPlayer = player;
                } else if (s == 31) {
                    st.levelAnimPlayer = newPlayer(sprite);
                } else if (s == 37 && sprite != nullptr && sprite->moduleData != nullptr) {
                    // Builds the images for every palette now, while the loading screen is up. It
                    // needs the module data, hence the null test.
                    for (int32_t p = 0; p < sprite->paletteCount; ++p) {
                        sprite->buildCacheImages(p, 0, -1, -1);
                    }
                }
            }
        }
    }
    // Counted even when nothing was loaded, because paintLoadingScreen waits for the exact final
    // number.
    loadStep += 1;
}

// Lets go of the game's sprites one bank per call, so the bar can be drawn in between. A step
// without a case only counts.
void cGame::runLeaveGameLoadStep() {
    cGame_Statics& s = cGameStatics();
    switch (loadStep) {
        case 0:
            s.unitAnimTable = nullptr;
            s.effectAnimTable = nullptr;
            break;
        case 1: dropAll(s.spriteBankA); break;
        case 2: dropAll(s.spriteBankB); break;
        case 3: dropAll(s.spriteBankC); break;
        case 4:
            // The player was made for a HUD sprite, so it goes first; otherwise it would keep that
            // sprite alive after the bank is emptied.
            s.highlightPlayer = nullptr;
            dropAll(s.hudSprites);
            break;
        case 5: dropAll(s.spriteBankE); break;
        case 6: dropAll(s.spriteBankF); break;
        case 7: s.levelSprite = nullptr; break;
        default: break;
    }
    loadStep += 1;
}

// Does more than paint: with a null g the drawing is skipped, but a finished load is still
// followed up and the counter reset.
void cGame::paintLoadingScreen(javax_microedition_lcdui_Graphics* g) {
    cGame_Statics& s = cGameStatics();
    // The bar shows the steps done: loadStep has already counted this one,
    // so 3 px after the first of 40 and the full 179 only at the end.
    const int32_t count = loadStepCount > 0 ? loadStepCount : 1;
    // Multiplied before dividing, so small steps are not rounded to 0, and in 64 bits, so the
    // product cannot overflow.
    const int32_t w = static_cast<int32_t>(static_cast<int64_t>(loadStep) * kLoadBarWidth / count);
    if (g != nullptr) {
        fillBlackRect(g, 0, 0, s.screenWidth, s.screenHeight);
        g->setColor(0xFFFFFF);
        g->drawRect(kLoadBarX, kLoadBarY, kLoadBarWidth, kLoadBarHeight);
        g->setColor(kLoadBarColour);
        // The fill starts one pixel inside the frame, so it is w - 1 wide; the upper limit keeps
        // it inside even if loadStep has gone past the count.
        g->fillRect(kLoadBarX + 1, kLoadBarY + 1, w < kLoadBarWidth + 1 ? w - 1 : kLoadBarWidth - 1,
                    kLoadBarHeight - 1);
    }
    if (loadStep == loadStepCount) {
        s.inputLockTime = 1000;
        // The step count alone tells which load has ended, so the three constants must differ;
        // with two alike, the earlier branch would take both.
        if (loadStepCount == kGameLoadSteps) {
            suppressSoftKeys = 2;
            if (loadKind == LOAD_NEW_GAME) {
                newGame();
            } else if (loadKind == LOAD_CONTINUE) {
                if (continueGame() != 0) openPauseMenu();
            }
        } else if (loadStepCount == kLevelLoadSteps) {
            s.currentState = STATE_GAME;
            s.pendingSubState = SUBSTATE_PLAY;
            continueMusic();
            if (findHostileTypeInZone() >= 0) playActionSound();
            // One of three endings applies, and only the last one saves. Moving between areas, or
            // level 3, enters the zone at once. When this branch runs, scriptLoadFlag is not
            // looked at and stays as it is.
            if (areaMoveFlag || level == 3) {
                areaMoveFlag = false;
                enterZone(true);
                moveCameraToUnit(activePlayer != nullptr ? activePlayer->unit : nullptr, true);
            } else if (scriptLoadFlag) {
                scriptLoadFlag = false;
            } else {
                // Set first, so it is already 1 when the options and the progress are written.
                s.savedGameExists = 1;
                saveOptions();
                saveProgress();
            }
        } else if (loadStepCount == kMenuLoadSteps) {
            if (s.goToEndingAfterLoad) {
                initScrollText();
                s.scrollTextReturnMenu = -1;
                setState(STATE_SCROLLING_TEXT, 0);
                // Makes the change of state within this call, while the main menu branch below
                // leaves its state pending.
                applyPendingState();
                s.goToEndingAfterLoad = false;
            } else {
                setState(STATE_MAIN_MENU, SUBSTATE_MAIN_MENU);
                requestSound(0);
            }
        }
    }
    if (g != nullptr) {
        // The font sprite is shared and keeps the palette last chosen, so it is set again before
        // drawing.
        if (auto* font = Array::elementOr<ASprite>(s.fonts, 0)) font->setCurrentPalette(0);
        drawText(g, getText(290), s.screenCentreX, 758 - fontMetric, fontPalette, 36);
    }
    if (loadStep == loadStepCount) {
        // Covers the bar and the text just drawn, so the next screen starts from black.
        if (g != nullptr) fillBlackRect(g, 0, 0, s.screenWidth, s.screenHeight);
        // Comes last because the tests above still need the final count; the next stepped load
        // then begins at step 0.
        loadStep = 0;
    }
}

// Only chooses and prepares the load. paintLoadingScreen reads loadKind after the last step and
// calls newGame then.
void cGame::startNewGameLoad() {
    startStateNow(STATE_LOAD_GAME);
    loadKind = LOAD_NEW_GAME;
    savedLevel = 0;
    cGameStatics().skipDisabled = false;
}
