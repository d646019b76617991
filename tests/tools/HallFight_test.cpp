// A fight in the demo level's hall through the runner: a saved game
// continued there, once with each of the pistol, the knife and a grenade.
// The end state (hit points, ammunition, statistics) is a regression check
// against tests/data/hall-fight.expected, which IRONFALL_UPDATE_GOLDEN=1
// writes; what happens on the way is checked from the game's state after
// every step of the run. IRONFALL_FIGHT_FRAMES=folder keeps the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/PlayRunScript.h"
#include "tools/ProgramLayers.h"
#include "tools/make_sample_data.h"
#include "tools/make_sample_saves.h"
#include "wince/Windows.h"

namespace {

constexpr uint32_t kStepMs = 20;
constexpr int32_t kLowered = 127;
constexpr int32_t kCombatMusic = 2;

const std::string kData = std::string(IRONFALL_TEST_DATA);

// The name serves as trace label, frames folder and heading in the expected file, so renaming a
// weapon changes that file.
struct Weapon {
    const char* name;
    HallSave save;
};

// In the saves below, ammo is indexed by weapon number: the pistol, 1, has its six rounds in
// ammo[1], and the grenade, 4, its twelve in ammo[4].
HallSave weaponSave(int8_t weapon, std::array<int8_t, 6> ammo) {
    HallSave save;
    save.weapon = weapon;
    save.ammo = ammo;
    return save;
}

// The pistol with six rounds; the knife when no round is left; a grenade
// bag of twelve.
const Weapon kWeapons[] = {
    {"pistol", weaponSave(1, {0, 6, 0, 0, 0, 0})},
    {"knife", weaponSave(0, {0, 0, 0, 0, 0, 0})},
    {"grenade", weaponSave(4, {0, 0, 0, 0, 12, 0})},
};

bool isChaser(const cGame_Unit* u) {
    return u->type == cGame::TYPE_CHASER || u->type == cGame::TYPE_CHASER_B;
}

// What the run showed on its way, and its state at the end.
struct Fight {
    // The watcher sets these flags and never clears them, so one look that shows the event is
    // enough.
    bool raisedWithCombatMusic = false;
    bool chaserStruck = false;        // a chaser's strike took hit points
    bool reticleFired = false;        // the closing reticle gave way to the shot
    bool reticleHurt = false;         // ... and a chaser lost hit points by it
    bool blastHurtNextToCell = false; // a chaser round a grenade's cell lost hit points
    // Rewritten at each look while the game is up, so the last one stands.
    std::string end;
    RunOutcome outcome;
};

// Compares each look at the game with the one before: damage, throws and shots show only as
// differences, so the previous values are members. It writes into a Fight it doesn't own, which
// must outlive it.
class Watcher {
public:
    explicit Watcher(Fight& fight) : m_fight(fight) {}

    void operator()() {
        auto* g = static_cast<cGame*>(TivroKOVAStatics().game);
        const cGame_Statics& s = cGameStatics();
        // Outside the game state nothing is recorded and the previous values stay, so the next
        // comparison is with the last full look.
        if (g == nullptr || s.currentState != cGame::STATE_GAME || g->activePlayer == nullptr) return;
        cGame_Unit* hero = g->activePlayer->unit;
        if (hero == nullptr || g->units == nullptr) return;
        const int32_t sub = s.subState;
        if (sub == cGame::SUBSTATE_AIM && s.currentMusic == kCombatMusic && hero->weaponOverlay != kLowered)
            m_fight.raisedWithCombatMusic = true;

        // Empty and inactive slots stay 0, so a chaser that goes from 3 hit points to inactive
        // still counts as hurt.
        std::vector<int32_t> hp(cGame::kUnitSlots, 0);
        bool chaserAttacks = false;
        for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
            auto* u = Array::elementOr<cGame_Unit>(g->units, i);
            if (u == nullptr || !u->active) continue;
            hp[static_cast<size_t>(i)] = u->hp;
            if (i >= 2 && isChaser(u) && u->action == cGame::ACTION_ATTACK) chaserAttacks = true;
        }
        if (!m_hp.empty()) {
            // The last look's attack counts as well, since the action may already be over when the
            // loss shows: attacking before, 10 to 8 hit points now.
            if (hp[0] < m_hp[0] && (chaserAttacks || m_chaserAttacked)) m_fight.chaserStruck = true;
            bool chaserHurt = false;
            for (int32_t i = 2; i < cGame::kUnitSlots; ++i) {
                auto* u = Array::elementOr<cGame_Unit>(g->units, i);
                if (u == nullptr || !isChaser(u) || hp[static_cast<size_t>(i)] >= m_hp[static_cast<size_t>(i)])
                    continue;
                chaserHurt = true;
                // The cell is -1 until a throw and is set further down, so the first throw can
                // only be matched by losses in later looks. Distance 1 on both axes covers the
                // cell and its eight neighbours.
                if (m_grenadeCell[0] >= 0 && std::abs(u->cellX - m_grenadeCell[0]) <= 1 &&
                    std::abs(u->cellY - m_grenadeCell[1]) <= 1)
                    m_fight.blastHurtNextToCell = true;
            }
            // m_sub is still the previous look's sub-state here. Leaving SHOT or MELEE for play
            // counts as fired; going from SHOT on to MELEE does not.
            const bool fromReticle = m_sawClosing && (m_sub == cGame::SUBSTATE_SHOT || m_sub == cGame::SUBSTATE_MELEE);
            if (fromReticle && sub != m_sub && sub != cGame::SUBSTATE_MELEE) m_fight.reticleFired = true;
            if (fromReticle && chaserHurt) m_fight.reticleHurt = true;
        }
        if (sub == cGame::SUBSTATE_AIM_CLOSING) m_sawClosing = true;
        // A grenade leaves when its ammunition goes down; its cell is the aim's.
        const int32_t grenades = Array::loadByte(g->activePlayer->ammo, 4);
        // Going from 12 to 11 is a throw. The -1 at the start keeps the first look from counting
        // as one.
        if (m_grenades >= 0 && grenades < m_grenades) {
            m_grenadeCell[0] = g->aimCell[0];
            m_grenadeCell[1] = g->aimCell[1];
        }
        m_grenades = grenades;
        m_hp = hp;
        m_sub = sub;
        m_chaserAttacked = chaserAttacks;
        m_fight.end = endState(g);
    }

private:
    static std::string endState(cGame* g) {
        std::ostringstream out;
        cGame_Players* players[] = {g->player1, g->player2};
        for (int c = 0; c < 2; ++c) {
            cGame_Players* p = players[c];
            // The int casts are needed because int8_t values would be streamed as characters.
            out << "character " << c + 1 << " cell " << int(p->unit->cellX) << ' ' << int(p->unit->cellY)
                << " hp " << int(p->unit->hp) << " weapon " << int(p->weapon)
                << " ammo";
            for (int i = 0; i < 6; ++i) out << ' ' << int(Array::loadByte(p->ammo, i));
            out << '\n';
        }
        for (int32_t i = 2; i < cGame::kUnitSlots; ++i) {
            auto* u = Array::elementOr<cGame_Unit>(g->units, i);
            if (u == nullptr || !u->active) continue;
            out << "unit " << i << " type " << int(u->type) << " cell " << int(u->cellX) << ' '
                << int(u->cellY) << " hp " << int(u->hp) << " action " << int(u->action) << '\n';
        }
        out << "statistics";
        for (int i = 0; i < 6; ++i) out << ' ' << g->statistics[i];
        out << '\n';
        return out.str();
    }

    Fight& m_fight;
    std::vector<int32_t> m_hp;
    int32_t m_sub = 0;
    bool m_sawClosing = false;
    bool m_chaserAttacked = false;
    int32_t m_grenades = -1;
    int32_t m_grenadeCell[2] = {-1, -1};
};

// Adds looks every 20 ms to the script so that the watcher catches short-lived states. If the file
// can't be read the script returned is empty, and the test stops on that.
RunScript fightScript() {
    std::string error;
    std::optional<RunScript> script = readRunScriptFile(kData + "/../../tools/hall-fight.script", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    // A look at the game between the script's own events.
    uint32_t end = script->endAt;
    for (const RunEvent& e : script->events) {
        if (e.kind == RunEvent::Kind::Close) end = std::min(end, e.at);
    }
    // With endAt 5000 and a Close at 4990, looks run from 20 to 4980; none falls on or after the
    // end.
    for (uint32_t at = kStepMs; at < end; at += kStepMs) {
        RunEvent look;
        look.at = at;
        look.kind = RunEvent::Kind::End;
        script->events.push_back(look);
    }
    // The sort is stable so that at equal times the script's own event stays ahead of the look,
    // which was appended later.
    std::stable_sort(script->events.begin(), script->events.end(),
                     [](const RunEvent& a, const RunEvent& b) { return a.at < b.at; });
    return *script;
}

// Each call gets its own temporary device folder with the sample data and the weapon's save, so
// nothing saved by one run reaches the next. EXPECT is used because ASSERT can't leave a function
// that returns a value.
Fight playFight(const RunScript& script, const Weapon& weapon, const std::string& frames) {
    Fight fight;
    TempDeviceRoot device;
    SampleDataOptions sample;
    sample.toneMilliseconds = 0;
    EXPECT_TRUE(writeSampleDeviceFolder(device.path(), sample));
    EXPECT_TRUE(writeHallSave(device.path(), weapon.save));
    std::string folder = frames;
    if (folder.empty()) {
        folder = device.path() + "/frames";
        std::filesystem::create_directory(folder);
    }
    Watcher watcher(fight);
    testing::internal::CaptureStdout();
    fight.outcome = playRunScript(script, folder, [&watcher] { watcher(); });
    testing::internal::GetCapturedStdout();
    return fight;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HallFight, EachWeaponsFightEndsWithTheCommittedStateTheSameEveryRun) {
    registerProgramLayers();
    const RunScript script = fightScript();
    ASSERT_FALSE(script.events.empty());
    const char* framesFolder = std::getenv("IRONFALL_FIGHT_FRAMES");
    std::string ends;
    for (const Weapon& weapon : kWeapons) {
        SCOPED_TRACE(weapon.name);
        std::string frames;
        if (framesFolder != nullptr) {
            frames = std::string(framesFolder) + "/" + weapon.name;
            std::filesystem::create_directories(frames);
        }
        const Fight fight = playFight(script, weapon, frames);
        EXPECT_TRUE(fight.outcome.framesWritten);
        EXPECT_TRUE(fight.outcome.ended);
        EXPECT_EQ(fight.outcome.exitCode, 0);
        EXPECT_EQ(fight.outcome.settleTimeouts, 0);
        EXPECT_TRUE(fight.raisedWithCombatMusic);
        EXPECT_TRUE(fight.chaserStruck);
        // A grenade is judged by losses around its cell, the pistol and the knife by what follows
        // the closing reticle.
        if (weapon.save.weapon == 4) {
            EXPECT_TRUE(fight.blastHurtNextToCell);
        } else {
            EXPECT_TRUE(fight.reticleFired);
            EXPECT_TRUE(fight.reticleHurt);
        }
        // The generator's seed is the device clock, which the runner sets.
        EXPECT_EQ(playFight(script, weapon, "").end, fight.end);
        ends += "# " + std::string(weapon.name) + "\n" + fight.end;
    }
    // Done before the update branch so that its early return also leaves with the factory cleared
    // and the windows reset.
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();

    const std::string path = kData + "/hall-fight.expected";
    const char* update = std::getenv("IRONFALL_UPDATE_GOLDEN");
    // Only the exact value 1 writes the file, and that run then returns without comparing.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << ends;
        return;
    }
    // Without this a missing file would read as an empty string and show up as a plain mismatch.
    ASSERT_TRUE(std::filesystem::exists(path)) << "no " << path << " (IRONFALL_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(ends, readFile(path));
}

}  // namespace
