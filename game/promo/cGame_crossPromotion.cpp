// The game's side of the cross-promotion module: its screen, state 12, and
// the main menu's shortcut to its link.
#include "game/promo/IMarquee.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

namespace {

// The module's action for the highest game key released this frame, with
// the effect that selecting and leaving play.
int32_t moduleAction(cGame* game, int32_t released, int32_t keyCount) {
    int32_t key = -1;
    for (int32_t n = keyCount - 1; n >= 0; --n) {
        if ((static_cast<uint32_t>(released) >> n) & 1u) {
            key = n;
            break;
        }
    }
    switch (key) {
        case cGame::KEY_UP:
        case cGame::KEY_NUM2:
            return IMarquee::kActionUp;
        case cGame::KEY_DOWN:
        case cGame::KEY_NUM8:
            return IMarquee::kActionDown;
        case cGame::KEY_LEFT:
        case cGame::KEY_NUM4:
            return IMarquee::kActionPrevious;
        case cGame::KEY_RIGHT:
        case cGame::KEY_NUM6:
            return IMarquee::kActionNext;
        case cGame::KEY_FIRE:
        case cGame::KEY_NUM5:
        case cGame::KEY_SOFT_LEFT:
            game->playSoundEffect(7);
            return IMarquee::kActionSelect;
        case cGame::KEY_SOFT_RIGHT:
            game->playSoundEffect(9);
            return IMarquee::kActionBack;
        default:
            return 0;
    }
}

}  // namespace

void cGame::updateCrossPromotionScreen() {
    cGame_Statics& s = cGameStatics();
    const int32_t action = moduleAction(this, s.keysReleased, s.gameKeyCount);
    const bool finished = IMarquee::update(action);
    IMarquee::paint(static_cast<javax_microedition_lcdui_Graphics*>(s.graphics));
    if (finished) {
        setState(STATE_MAIN_MENU, SUBSTATE_MAIN_MENU);
        requestSound(0);
    }
}

void cGame::openCrossPromotionLink() {
    IMarquee::enterLinkMode();
    IMarquee::update(0);
    IMarquee::paint(static_cast<javax_microedition_lcdui_Graphics*>(cGameStatics().graphics));
}
