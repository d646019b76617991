// The game's named numbers: states and sub-states, game keys, the loads and
// their step counts, the confirmation box's kinds, the slot counts and the
// limits of the loops. cGame derives from it, so its members read them
// unqualified and everyone else as cGame::NAME.
#pragma once

#include <cstdint>

struct cGame_Constants {
    // ---- states (cGame_Statics::currentState) --------------------------------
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

    // ---- sub-states (cGame_Statics::subState) --------------------------------
    static constexpr int32_t SUBSTATE_MAIN_MENU = 129;
    static constexpr int32_t SUBSTATE_ITEM_LIST = 130;
    static constexpr int32_t SUBSTATE_DIALOG = 131;
    static constexpr int32_t SUBSTATE_CODE_ENTRY = 137;
    static constexpr int32_t SUBSTATE_ITEM_EXCHANGE = 138;
    static constexpr int32_t SUBSTATE_DIAL = 139;
    static constexpr int32_t SUBSTATE_PLAY = 384;
    static constexpr int32_t SUBSTATE_AIM_CLOSING = 646;
    static constexpr int32_t SUBSTATE_SHOT = 647;
    static constexpr int32_t SUBSTATE_AIM = 900;
    static constexpr int32_t SUBSTATE_AIM_SELECT = 901;
    static constexpr int32_t SUBSTATE_MELEE = 904;
    // Sub-states with this bit run the world; the others are screens over it.
    static constexpr int32_t SUBSTATE_WORLD_RUNS = 0x100;

    // ---- level-script phases (cGame_Statics::scriptPhase) ----------------------
    static constexpr int32_t SCRIPT_PHASE_SETUP = 0;
    static constexpr int32_t SCRIPT_PHASE_RUNNING = 1;
    static constexpr int32_t SCRIPT_PHASE_IDLE = 2;
    static constexpr int32_t SCRIPT_PHASE_WAITING = 3;

    // ---- game keys: bit numbers of the key masks ------------------------------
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

    // ---- loads ---------------------------------------------------------------
    // What the game load starts (loadKind): the menu items that ask for it.
    static constexpr int32_t LOAD_NEW_GAME = 260;
    static constexpr int32_t LOAD_CONTINUE = 261;
    // The steps of the game, level and menu loads (loadStepCount).
    static constexpr int32_t kGameLoadSteps = 40;
    static constexpr int32_t kLevelLoadSteps = 5;
    static constexpr int32_t kMenuLoadSteps = 8;
    // Passes after which a failing step stops being retried.
    static constexpr int32_t kMaxLoadRetries = 25;
    // The loading bar: outline at (150, 778), 180 x 12.
    static constexpr int32_t kLoadBarX = 150;
    static constexpr int32_t kLoadBarY = 778;
    static constexpr int32_t kLoadBarWidth = 180;
    static constexpr int32_t kLoadBarHeight = 12;
    static constexpr int32_t kLoadBarColour = 0x900000;

    // ---- confirmation box kinds (cGame_Statics::confirmKind) ------------------
    // The kind is the message's text id; these have a follow-up of their own.
    static constexpr int32_t CONFIRM_SOUND_QUESTION = 3;
    static constexpr int32_t CONFIRM_QUIT = 4;
    static constexpr int32_t CONFIRM_NEW_GAME = 5;
    static constexpr int32_t CONFIRM_SCRIPT_QUESTION = 24;
    static constexpr int32_t CONFIRM_SAVE = 292;

    // ---- slot counts ----------------------------------------------------------
    static constexpr int32_t kUnitSlots = 25;
    static constexpr int32_t kEffectSlots = 5;
    static constexpr int32_t kProjectileSlots = 10;
    static constexpr int32_t kPathNodeCount = 150;
    static constexpr int32_t kEventRingSize = 20;
    // Every record is a whole image of saveBuffer, record 1 of its store.
    static constexpr int32_t kSaveBufferSize = 2048;
    static constexpr int32_t kSoundBankSize = 41;
    // The collision and occupancy grids' columns and rows: no map is larger.
    static constexpr int32_t kMapColumns = 72;
    static constexpr int32_t kMapRows = 50;

    // ---- unit types (cGame_Unit::type) -----------------------------------------
    static constexpr int32_t TYPE_CHARACTER_1 = 0;
    static constexpr int32_t TYPE_CHARACTER_2 = 1;
    static constexpr int32_t TYPE_CHASER = 2;
    static constexpr int32_t TYPE_FIGURE = 3;  // moved by scripts only, never damaged
    static constexpr int32_t TYPE_CHASER_B = 4;
    static constexpr int32_t TYPE_CHARGER = 5;
    static constexpr int32_t TYPE_HEAVY_CHASER = 6;
    static constexpr int32_t TYPE_FIGURE_B = 7;  // moved by scripts only
    static constexpr int32_t TYPE_BRAWLER = 8;
    static constexpr int32_t TYPE_SHOOTER = 9;
    static constexpr int32_t TYPE_STRIKER = 10;
    static constexpr int32_t TYPE_CONTACT_WALKER = 11;

    // ---- unit directions (cGame_Unit::direction), the two scripts name ----------
    static constexpr int32_t DIRECTION_NORTH_EAST = 3;
    static constexpr int32_t DIRECTION_SOUTH_WEST = 7;

    // ---- unit actions (cGame_Unit::action) --------------------------------------
    static constexpr int32_t ACTION_IDLE = 0;
    static constexpr int32_t ACTION_WALK = 1;  // one cell per cycle
    static constexpr int32_t ACTION_BACK_STEP = 2;
    static constexpr int32_t ACTION_DYING = 3;
    static constexpr int32_t ACTION_DEAD = 4;
    static constexpr int32_t ACTION_ATTACK = 5;
    static constexpr int32_t ACTION_SECOND_ATTACK = 6;
    static constexpr int32_t ACTION_PLAIN_ATTACK = 7;  // no weapon effect
    static constexpr int32_t ACTION_STANCE = 8;
    static constexpr int32_t ACTION_STANCE_LIGHT = 9;   // weapons 1 and 2
    static constexpr int32_t ACTION_STANCE_HEAVY = 10;  // weapons 3 and 4
    static constexpr int32_t ACTION_STANCE_BARE = 11;   // weapon 0
    static constexpr int32_t ACTION_RAISED_WALK = 12;
    static constexpr int32_t ACTION_RAISED_WALK_B = 13;  // alternates with 12
    static constexpr int32_t ACTION_EXTRA_ATTACK = 14;

    // ---- cell bits of the collision and occupancy grids -------------------------
    // A wall between two cells is kept in the cell with the higher coordinate.
    static constexpr int32_t EDGE_LOW_Y = 1;
    static constexpr int32_t EDGE_LOW_X = 2;
    static constexpr int32_t EDGE_HIGH_Y = 4;
    static constexpr int32_t EDGE_HIGH_X = 8;
    static constexpr int32_t CELL_OCCUPIED = 0xF0;

    // ---- projectile kinds (cGame_Projectile::kind) -----------------------------
    static constexpr int32_t PROJECTILE_GRENADE = 4;
    static constexpr int32_t PROJECTILE_ENEMY_THROW = 7;
    static constexpr int32_t PROJECTILE_SCRIPTED = 8;

    // ---- level event kinds (cGame_Event::kind) ----------------------------------
    static constexpr int32_t EVENT_SAY = 0;
    static constexpr int32_t EVENT_GIVE_ITEM = 1;
    static constexpr int32_t EVENT_TAKE_ITEM = 2;
    static constexpr int32_t EVENT_CHANGE_HEALTH = 3;
    static constexpr int32_t EVENT_OBJECT_OFF = 4;
    static constexpr int32_t EVENT_OBJECT_ON = 5;
    static constexpr int32_t EVENT_DOODAD_OFF = 6;
    static constexpr int32_t EVENT_DOODAD_ON = 7;
    static constexpr int32_t EVENT_START_SCRIPT = 8;
    static constexpr int32_t EVENT_MOVE_UNIT = 9;
    static constexpr int32_t EVENT_SWAP_OBJECTS = 10;
    // eventQueueState
    static constexpr int32_t QUEUE_READY = 0;
    static constexpr int32_t QUEUE_WAITING = 1;
    static constexpr int32_t QUEUE_EMPTY = 2;

    // ---- sounds ---------------------------------------------------------------
    static constexpr int32_t MUSIC_MENU = 0;
    static constexpr int32_t MUSIC_LEVEL = 3;
    static constexpr int32_t MUSIC_TEXT_SCREEN = 6;
    static constexpr int32_t SOUND_MENU_SELECT = 7;
    static constexpr int32_t SOUND_MENU_MOVE = 8;
    static constexpr int32_t SOUND_MENU_BACK = 9;
    static constexpr int32_t SOUND_ACTION = 10;
    static constexpr int32_t SOUND_MESSAGE = 20;

    // ---- story-state bytes (cGame::storyState) --------------------------------
    // Level 1's stage: while negative its machines stand still.
    static constexpr int32_t kObjectAnimState = 10;
    // The dial's position, 0..11.
    static constexpr int32_t kDialSetting = 15;

    // ---- limits -----------------------------------------------------------------
    // A fast-forward that never meets its end is cut after this many logic
    // passes in one paint, so the game thread keeps painting.
    static constexpr int32_t kMaxFastForwardPasses = 1000;
};
