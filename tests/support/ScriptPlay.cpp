/*
 * Runs a script through whole game frames and records how the run went. play() queues the start
 * event and then calls frame() until the script ends, over() holds or the bound is hit. Within a
 * frame, autoPlay() edits the shared cGameStatics() and the game's units and buffers, and
 * runFrame() then acts on them. A requested level load is completed afterwards, and input the
 * auto-player pressed is released. play() does not stage anything itself, so stage() comes first,
 * or the run continues on whatever the last one left. endState() and difference() then compare two
 * such runs.
 */
#include "tests/support/ScriptPlay.h"

#include <map>

#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StringBuffer.h"
#include "tests/support/GameClock.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/ScriptStage.h"

namespace {

constexpr int32_t kSkipZone = 1001;

// Gives null for an empty slot, so callers test the result before use.
cGame_Unit* unitSlot(cGame* g, int32_t slot) { return Array::elementOr<cGame_Unit>(g->units, slot); }

}  // namespace

ScriptPlay::ScriptPlay(cGame* game, GameClock& clock) : m_game(game), m_clock(clock) {}

// The level is built first and the play state set on top of it. Taking the game time from the
// clock makes the two agree before the first frame() advances it.
void ScriptPlay::stage(int32_t level) {
    script_stage::build(m_game, level);
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
    s.pendingSound = -1;
    m_game->pendingState = cGame::NO_PENDING_STATE;
    m_game->frameGraphics = nullptr;
    m_game->currentTime = m_clock.now();
}

void ScriptPlay::start(int32_t id) { m_game->queueWaitScriptEvent(false, id, 0); }

// Uses touchedZone2, while the taps in autoPlay() use touchedZone. It leaves m_pressed alone, so
// this press does not by itself trigger the release at the end of frame().
void ScriptPlay::pressSkip() {
    cGame_Statics& s = cGameStatics();
    s.touchedZone2 = ObjectRuntime::make<SensibleRectangle>(0, 0, 1, 1, kSkipZone);
    s.touchReleased = true;
}

// Runs before the game's frame, so it reacts to the state the previous frame left. Boxes, code
// entry and dial are closed by setting subState directly, not through simulated input.
void ScriptPlay::autoPlay() {
    cGame_Statics& s = cGameStatics();
    cGame* g = m_game;
    switch (s.subState) {
        case cGame::SUBSTATE_DIALOG:
            s.subState = cGame::SUBSTATE_PLAY;
            break;
        case cGame::SUBSTATE_CODE_ENTRY:
            // The lock's own code, or nothing where the script has none.
            if (g->messageBuffer != nullptr) {
                // Emptied first, so the code is not appended to text already in the buffer.
                g->messageBuffer->setLength(0);
                if (const char16_t* code = script_stage::lockCode(s.scriptId))
                    for (; *code != 0; ++code) g->messageBuffer->append(*code);
            }
            s.subState = cGame::SUBSTATE_PLAY;
            break;
        case cGame::SUBSTATE_DIAL:
            // The story state holds bytes, so a dial position outside -128 to 127 would not
            // survive the cast.
            g->storyState[15] = static_cast<int8_t>(m_dial);
            s.subState = cGame::SUBSTATE_PLAY;
            break;
        default:
            break;
    }
    // Tested apart from the switch, because an open question is known by confirmOpen and not by
    // subState.
    if (m_answer >= 0 && s.confirmOpen) {
        // The answer chosen, then confirmed with fire.
        s.confirmAnswer = m_answer;
        s.keysPressed |= cGame::keyBit(cGame::KEY_FIRE);
        s.keysHeld |= cGame::keyBit(cGame::KEY_FIRE);
        m_pressed = true;
    }
    // The counter comes last in the condition, so only running frames with tapping switched on
    // advance it. With m_tapFrames at 3, the 3rd, 6th and 9th such frames tap. It is not reset
    // between runs.
    if (m_tapFrames > 0 && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && ++m_frame % m_tapFrames == 0) {
        s.touchedZone = ObjectRuntime::make<SensibleRectangle>(0, 0, 1, 1, m_tapZone);
        s.touchReleased = true;
        m_pressed = true;
    }
    if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
        // The fight the script watches: every other unit falls.
        for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
            cGame_Unit* u = unitSlot(g, i);
            // The characters are told apart by pointer, so player1 and player2 must both exist
            // here. The loop repeats on every waiting frame, so units that become active later
            // fall too.
            if (u == nullptr || !u->active || u == g->player1->unit || u == g->player2->unit) continue;
            u->hp = 0;
            u->action = cGame::ACTION_DEAD;
        }
    }
}

bool ScriptPlay::charactersMoving() const {
    for (cGame_Players* p : {m_game->player1, m_game->player2}) {
        if (p != nullptr && p->unit != nullptr && p->unit->active && m_game->isMovingAction(p->unit)) return true;
    }
    return false;
}

void ScriptPlay::enterLoadedLevel() {
    cGame_Statics& s = cGameStatics();
    cGame* g = m_game;
    // Acts only on a load that still stands at its first step; any other state is left alone.
    if (s.currentState != cGame::STATE_LOAD_LEVEL || g->loadStep != 0) return;
    // The stage has no level files: the load's steps that read none, on the
    // stage as the scripts left it.
    g->level = static_cast<int8_t>(g->nextLevel);
    g->applyLevelEntryFixups();
    g->enterZone(true);
    g->applyLevelProgress();
    g->buildCollisionGrid();
    g->moveCameraToUnit(g->activePlayer != nullptr ? g->activePlayer->unit : nullptr, true);
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
}

void ScriptPlay::frame() {
    autoPlay();
    // The clock moves before the frame runs, so each frame sees kFrameMs of new time.
    m_clock.advance(kFrameMs);
    m_game->runFrame(nullptr);
    enterLoadedLevel();
    if (!m_pressed) return;
    // What the auto-player pressed is let go after its frame.
    cGame_Statics& s = cGameStatics();
    s.keysPressed &= ~cGame::keyBit(cGame::KEY_FIRE);
    s.keysHeld &= ~cGame::keyBit(cGame::KEY_FIRE);
    s.touchedZone = nullptr;
    s.touchReleased = false;
    m_pressed = false;
}

ScriptPlay::Outcome ScriptPlay::play(int32_t id, bool skip, int32_t maxFrames,
                                     const std::function<bool()>& over) {
    Outcome out;
    cGame_Statics& s = cGameStatics();
    start(id);
    // The phase is still idle just after start(), which only queues. Without this flag the loop
    // could take that idle phase for the end of the script.
    bool began = false;
    out.log = logOf([&] {
        // The bound covers this loop only. With the default of 5000, up to 3 settling and 100
        // walking frames can follow, and out.frames does not count them.
        while (out.frames < maxFrames) {
            if (skip && !out.skipped && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING) {
                pressSkip();
                out.skipped = true;
            }
            // Sampled before the frame so that leaving a wait can be seen. Frames ending in
            // waiting, waiting, running give two waitingFrames and one resume.
            const bool waited = s.scriptPhase == cGame::SCRIPT_PHASE_WAITING;
            frame();
            ++out.frames;
            if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING)
                ++out.waitingFrames;
            else if (waited)
                ++out.resumes;
            // A script that ends in its first dispatch is only seen by its
            // start event leaving the queue.
            if (s.scriptPhase != cGame::SCRIPT_PHASE_IDLE ||
                m_game->eventQueueState == cGame::QUEUE_EMPTY) {
                began = true;
            }
            // Returns from the whole lambda, so the settling frames below are not played. The
            // normal end further down uses break to reach them.
            if (over && over()) {
                out.ended = true;
                return;
            }
            if (began && s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) {
                out.ended = true;
                break;
            }
        }
        // The ended script's event leaves the queue on the next frame.
        for (int32_t i = 0; out.ended && i < kSettleFrames && m_game->eventQueueState != cGame::QUEUE_EMPTY; ++i) {
            frame();
            // Another script has started from the queue. Clearing ended stops this loop, prevents
            // the walking loop from running and reports the run as not ended.
            if (s.scriptPhase != cGame::SCRIPT_PHASE_IDLE) out.ended = false;
        }
        // A skip leaves a character's last step half walked; the world ends it.
        for (int32_t i = 0; out.ended && i < kWalkSettleFrames && charactersMoving(); ++i) frame();
    });
    return out;
}

// Names only the first reason that holds, in this order; a result of "" means none of the four
// does.
std::string ScriptPlay::pending() const {
    const cGame_Statics& s = cGameStatics();
    if (s.fastForward) return "a skip still runs";
    if (m_game->eventQueueState != cGame::QUEUE_EMPTY) return "the event queue is not empty";
    if (s.scriptPhase != cGame::SCRIPT_PHASE_IDLE) return "a script still runs";
    if (m_game->pendingState != cGame::NO_PENDING_STATE) return "a state change waits";
    return "";
}

std::string ScriptPlay::pendingOutsidePlay() const {
    if (cGameStatics().fastForward) return "a skip still runs";
    if (m_game->pendingState != cGame::NO_PENDING_STATE) return "a state change waits";
    return "";
}

// Every entry needs a distinct name, since difference() matches entries by name. Missing objects,
// doodads, items and units add no entry.
std::vector<std::pair<std::string, int32_t>> ScriptPlay::endState() const {
    std::vector<std::pair<std::string, int32_t>> state;
    cGame* g = m_game;
    state.emplace_back("storyFlag", g->storyFlag);
    for (int32_t i = 0; i < 16; ++i) state.emplace_back("storyState[" + std::to_string(i) + "]", g->storyState[i]);
    for (int32_t i = 0; g->storyFlags != nullptr && i < g->storyFlags->m_length; ++i)
        state.emplace_back("storyFlags[" + std::to_string(i) + "]", g->storyFlags->data()[i]);
    for (int32_t o = 0; o < g->gameObjectCount; ++o) {
        auto* object = Array::elementOr<cGame_GameObject>(g->gameObjects, o);
        if (object == nullptr) continue;
        const std::string name = "object[" + std::to_string(o) + "]";
        state.emplace_back(name + ".on", object->isOn);
        for (int32_t d = 0; d < object->doodadCount; ++d) {
            auto* doodad = Array::elementOr<cGame_Doodad>(object->doodads, d);
            if (doodad != nullptr)
                state.emplace_back("doodad[" + std::to_string(o) + "," + std::to_string(d) + "].on", doodad->visible);
        }
    }
    for (int32_t p = 1; p <= 2; ++p) {
        cGame_Players* player = p == 1 ? g->player1 : g->player2;
        for (int32_t i = 0; i < player->itemCount; ++i) {
            auto* item = Array::elementOr<cGame_Item>(player->items, i);
            if (item != nullptr)
                state.emplace_back("player" + std::to_string(p) + ".owned[" + std::to_string(i) + "]", item->owned);
        }
    }
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        cGame_Unit* u = unitSlot(g, i);
        if (u == nullptr) continue;
        const std::string name = "slot" + std::to_string(i);
        state.emplace_back(name + ".active", u->active);
        // An inactive unit is recorded by its flag alone, so leftover cells in an unused slot
        // cannot count as a difference.
        if (!u->active) continue;
        state.emplace_back(name + ".cellX", u->cellX);
        state.emplace_back(name + ".cellY", u->cellY);
        state.emplace_back(name + ".scripted", u->scripted);
    }
    return state;
}

// Matching by name keeps the comparison right when one run has fewer entries. A unit active only
// in the watched run gives one line for .active with both values, and three "not in the skipped
// run" lines for cellX, cellY and scripted.
std::string ScriptPlay::difference(const std::vector<std::pair<std::string, int32_t>>& watched,
                                   const std::vector<std::pair<std::string, int32_t>>& skipped) {
    std::map<std::string, int32_t> other(skipped.begin(), skipped.end());
    std::string out;
    for (const auto& [name, value] : watched) {
        auto it = other.find(name);
        if (it == other.end()) {
            out += name + ": watched " + std::to_string(value) + ", not in the skipped run\n";
        } else if (it->second != value) {
            out += name + ": watched " + std::to_string(value) + ", skipped " + std::to_string(it->second) + "\n";
        }
    }
    return out;
}
