// The progress record, saving and continuing, checked against the record
// layout of the test's own builder and parser.
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/game/shell/SaveGameFixture.h"

namespace {

using SaveRecord::Progress;
using namespace SaveRecordWorld;

class ProgressRecord : public SaveGameFixture {
protected:
    int32_t k1() { return game()->player1->itemCount; }
    int32_t k2() { return game()->player2->itemCount; }
    // Writes p as the progress record, with the bytes of base elsewhere.
    void putProgress(const Progress& p, SaveRecord::Bytes base = SaveRecord::zeros()) {
        putRecord("prog", SaveRecord::buildProgress(p, std::move(base)));
    }
    // The loading screen's last frame of a load of that many steps.
    void endLoad(int32_t steps) {
        auto* image = javax_microedition_lcdui_Image::createImage(480, 800);
        auto* g = ObjectRuntime::make<javax_microedition_lcdui_Graphics>(image);
        ASSERT_NE(g, nullptr);
        game()->loadStepCount = steps;
        game()->loadStep = steps;
        logOf([&] { game()->paintLoadingScreen(g); });
    }
    // A game with other values everywhere, so that a restore shows.
    void scramble() {
        applyProgress(game(), sampleProgress(k1(), k2(), 1));
        game()->level = 1;
    }
};

TEST_F(ProgressRecord, TheLayoutWithoutItems) {
    game()->player1->itemCount = 0;
    game()->player2->itemCount = -4;  // counts as none
    const Progress p = sampleProgress(0, 0);
    applyProgress(game(), p);
    fillBuffer(pattern());
    EXPECT_EQ(game()->saveProgress(), 1);
    EXPECT_TRUE(settled());
    const SaveRecord::Bytes r = record("prog");
    // The whole record: the table's bytes, the buffer's old bytes elsewhere
    // (65 among them).
    EXPECT_EQ(r, SaveRecord::buildProgress(p, pattern()));
    EXPECT_EQ(r[65], pattern()[65]);
    const std::vector<uint8_t> ammo1(r.begin() + 38, r.begin() + 44);
    EXPECT_EQ(ammo1, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(r[44], 1);  // character 2's unit type
    EXPECT_EQ(r[54], 2);  // its level
    const std::vector<uint8_t> ammo2(r.begin() + 55, r.begin() + 61);
    EXPECT_EQ(ammo2, (std::vector<uint8_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(r[61], static_cast<uint8_t>(p.storyState[11]));
    EXPECT_EQ((std::vector<uint8_t>(r.begin() + 62, r.begin() + 65)), (std::vector<uint8_t>{3, 41, 17}));
    // 200, 300, -2, 1234 as high and low bytes.
    EXPECT_EQ((std::vector<uint8_t>(r.begin() + 66, r.begin() + 74)),
              (std::vector<uint8_t>{0x00, 0xC8, 0x01, 0x2C, 0xFF, 0xFE, 0x04, 0xD2}));
}

TEST_F(ProgressRecord, SavedWithItemsAndContinued) {
    const Progress p = sampleProgress(k1(), k2());
    applyProgress(game(), p);
    game()->playMillis = 59999;
    fillBuffer(pattern());
    ASSERT_EQ(game()->saveProgress(), 1);
    Progress expected = p;
    expected.playMillis = 59999;
    EXPECT_EQ(record("prog"), SaveRecord::buildProgress(expected, pattern()));
    EXPECT_EQ(record("prog")[SaveRecord::progressLayout(k1(), k2()).b + 9], 59);

    scramble();
    statics().scriptPhase = 1;
    statics().scriptId = 180;
    game()->eventQueueState = 0;
    game()->needsRedraw = false;
    EXPECT_EQ(game()->continueGame(), 1);
    EXPECT_TRUE(settled());
    expected.playMillis = 59000;
    EXPECT_EQ(progressOf(game()), expected);
    EXPECT_EQ(statics().subState, cGame::SUBSTATE_PLAY);
    EXPECT_EQ(statics().scriptPhase, 2);
    EXPECT_EQ(statics().scriptId, 0);
    EXPECT_EQ(game()->eventQueueState, 2);
    EXPECT_TRUE(game()->needsRedraw);
    // Character 2 is the active one, character 1 the partner, both on level 2.
    EXPECT_EQ(game()->activePlayer, game()->player2);
    EXPECT_EQ(game()->partnerPlayer, game()->player1);
    EXPECT_TRUE(game()->player1->unit->active);
    EXPECT_EQ(statics().currentMusic, -1);
}

TEST_F(ProgressRecord, FlagBytesOfTwoReadByTheirRule) {
    Progress p = sampleProgress(k1(), k2());
    SaveRecord::Bytes r = SaveRecord::buildProgress(p);
    const SaveRecord::ProgressLayout at = SaveRecord::progressLayout(k1(), k2());
    for (int i : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16}) r[i] = 2;
    for (int i = 0; i < k1(); ++i) r[38 + i] = 2;
    for (int i = 0; i < k2(); ++i) r[at.a + 17 + i] = 2;
    putRecord("prog", r);
    scramble();
    ASSERT_EQ(game()->continueGame(), 1);
    const Progress got = progressOf(game());
    EXPECT_TRUE(got.storyFlag);
    EXPECT_EQ(got.levelVisited, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_FALSE(got.progressFlag1);
    EXPECT_FALSE(got.progressFlag2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got.storyState[i], 0) << i;
    for (bool owned : got.characters[0].owned) EXPECT_TRUE(owned);
    for (bool owned : got.characters[1].owned) EXPECT_TRUE(owned);
    EXPECT_EQ(got, *SaveRecord::parseProgress(r, k1(), k2()));
}

TEST_F(ProgressRecord, ThePartnerOnAnotherLevelIsLeftOut) {
    Progress p = sampleProgress(k1(), k2());
    p.activeCharacter = 1;
    p.characters[1].level = 0;
    putProgress(p);
    ASSERT_EQ(game()->continueGame(), 1);
    EXPECT_EQ(game()->activePlayer, game()->player1);
    EXPECT_EQ(game()->partnerPlayer, game()->player2);
    EXPECT_TRUE(game()->player1->unit->active);
    EXPECT_FALSE(game()->player2->unit->active);
}

TEST_F(ProgressRecord, CharacterTwoIsIdleAfterContinuing) {
    Progress p = sampleProgress(k1(), k2());
    p.characters[0].action = 1;
    p.characters[1].action = 1;
    putProgress(p);
    ASSERT_EQ(game()->continueGame(), 1);
    EXPECT_EQ(game()->player1->unit->action, 1);
    EXPECT_EQ(game()->player2->unit->action, 0);
}

TEST_F(ProgressRecord, WithoutAUsableRecordNothingIsTaken) {
    const SaveRecord::ProgressLayout at = SaveRecord::progressLayout(k1(), k2());
    const int32_t c2 = at.a + 6;
    // byte, value: each makes the record unusable.
    const std::vector<std::pair<int32_t, int32_t>> damage = {
        {0, 4},       {0, -1},      {26, 0},      {26, 3},       {27, 1},      {c2, 0},
        {28, 72},     {28, -1},     {29, 50},     {c2 + 1, 72},  {c2 + 2, -5}, {31, kActionsPerType},
        {31, -1},     {c2 + 4, 20}, {36, 6},      {c2 + 9, -1},  {34, k1()},   {35, k1() + 1},
        {c2 + 7, k2()},  {c2 + 8, k2() + 1}};
    for (auto [byte, value] : damage) {
        SaveRecord::Bytes r = SaveRecord::buildProgress(sampleProgress(k1(), k2()));
        r[byte] = static_cast<uint8_t>(value);
        putRecord("prog", r);
        scramble();
        // An unusable record starts a new game instead: the progress is a
        // new game's, none of the record's.
        game()->newGame();
        const Progress before = progressOf(game());
        scramble();
        fillBuffer(pattern());
        game()->setLoadKind(261);
        // The load kind takes only the level; the rest is continueGame's.
        EXPECT_EQ(game()->savedLevel, byte == 0 ? 0 : 2) << byte << " = " << value;
        EXPECT_EQ(game()->continueGame(), 0) << byte << " = " << value;
        EXPECT_EQ(progressOf(game()), before) << byte << " = " << value;
        EXPECT_TRUE(settled());
    }
    // A cell inside the largest map but outside the level just entered.
    SaveRecord::Bytes r = SaveRecord::buildProgress(sampleProgress(k1(), k2()));
    r[28] = kMapColumns;
    putRecord("prog", r);
    EXPECT_EQ(game()->continueGame(), 0);

    // A record cut short, and no record at all.
    putRecord("prog", std::vector<uint8_t>(73, 0));
    EXPECT_EQ(game()->continueGame(), 0);
    std::filesystem::remove(storageFolder() + "/rms_prog.dat_1.dat");
    std::filesystem::remove(storageFolder() + "/rms_prog.dat");
    game()->saveBuffer->data()[0] = 3;
    game()->setLoadKind(261);
    EXPECT_EQ(game()->savedLevel, 0);
    EXPECT_EQ(game()->continueGame(), 0);
    EXPECT_TRUE(settled());
}

// In the order of a Continue from the main menu: the load kind is set while
// no unit animation table is loaded (the load reads it at its step 0), and
// continueGame takes the same record once it is.
TEST_F(ProgressRecord, TheLoadKindChoosesTheSavedLevel) {
    putProgress(sampleProgress(k1(), k2()));
    Object* table = statics().unitAnimTable;
    statics().unitAnimTable = nullptr;
    const std::string log = logOf([&] { game()->setLoadKind(261); });
    EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
    EXPECT_EQ(game()->loadKind, 261);
    EXPECT_EQ(game()->savedLevel, 2);
    const SaveRecord::Bytes held = buffer(), saved = record("prog");
    EXPECT_EQ(SaveRecord::Bytes(held.begin(), held.begin() + 74),
              SaveRecord::Bytes(saved.begin(), saved.begin() + 74));
    statics().unitAnimTable = table;
    EXPECT_EQ(game()->continueGame(), 1);
    EXPECT_EQ(game()->level, 2);
    game()->setLoadKind(260);
    EXPECT_EQ(game()->loadKind, 260);
    EXPECT_EQ(game()->savedLevel, 0);
}

TEST_F(ProgressRecord, SavingKeepsTheLevelsLeftAndContinuingCopiesThemBack) {
    applyProgress(game(), sampleProgress(k1(), k2()));
    game()->level = 1;
    for (int l : {0, 2, 3}) putRecord("tmp" + std::to_string(l), pattern(static_cast<uint8_t>(l)));
    putRecord("tmp1", pattern(0x11));  // the current level's kept state is not copied
    ASSERT_EQ(game()->saveProgress(), 1);
    for (int l : {0, 2, 3}) EXPECT_EQ(record("lvl" + std::to_string(l)), pattern(static_cast<uint8_t>(l))) << l;
    // The current level's own state, built over the last level copied.
    EXPECT_EQ(record("lvl1"), SaveRecord::buildLevelState(levelStateOf(game()), pattern(3)));

    // Continuing makes the saved states the run's, all four.
    for (int l = 0; l < 4; ++l) putRecord("tmp" + std::to_string(l), pattern(0x77));
    putRecord("lvl2", SaveRecord::buildLevelState({}, pattern(0x22)));
    ASSERT_EQ(game()->continueGame(), 1);
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(record("tmp" + std::to_string(l)), record("lvl" + std::to_string(l))) << l;
    }
    EXPECT_EQ(record("tmp2"), SaveRecord::buildLevelState({}, pattern(0x22)));
    EXPECT_TRUE(settled());
}

TEST_F(ProgressRecord, APlainLevelLoadEndsBySavingTheProgress) {
    applyProgress(game(), sampleProgress(k1(), k2()));
    endLoad(cGame::kLevelLoadSteps);
    EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
    EXPECT_EQ(SaveRecord::parseProgress(record("prog"), k1(), k2()), progressOf(game()));
}

TEST_F(ProgressRecord, ContinuingEndsItsLoadWithThePauseMenuOpen) {
    putProgress(sampleProgress(k1(), k2()));
    game()->loadKind = cGame::LOAD_CONTINUE;
    endLoad(cGame::kGameLoadSteps);
    EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
    EXPECT_TRUE(statics().paused);
    EXPECT_TRUE(statics().overlayMenuOpen);
    EXPECT_EQ(statics().menuKind, 2);
}

TEST_F(ProgressRecord, TheMainMenuTakesTheSavedGameFlagFromTheOptions) {
    statics().savedGameExists = 0;
    logOf([&] { game()->saveOptions(); });
    statics().savedGameExists = 1;
    logOf([&] {
        game()->setState(cGame::STATE_MAIN_MENU, cGame::SUBSTATE_MAIN_MENU);
        game()->applyPendingState();
    });
    EXPECT_EQ(statics().currentState, cGame::STATE_MAIN_MENU);
    EXPECT_EQ(statics().savedGameExists, 0);
}

// A save whose write fails at any one store stops there: the stores after
// it keep the old save, and saving says it failed.
TEST_F(ProgressRecord, AFailedWriteStopsTheSaveThere) {
    // On level 1 the writes go: progress, the levels left (0, 2, 3), level 1.
    const std::vector<std::string> order = {"prog", "lvl0", "lvl2", "lvl3", "lvl1"};
    for (size_t failing = 0; failing < order.size(); ++failing) {
        SCOPED_TRACE(order[failing]);
        applyProgress(game(), sampleProgress(k1(), k2()));
        game()->level = 1;
        for (size_t j = 0; j < order.size(); ++j)
            putRecord(order[j], pattern(static_cast<uint8_t>(0x30 + j)));
        for (int l : {0, 2, 3})
            putRecord("tmp" + std::to_string(l), pattern(static_cast<uint8_t>(l)));
        const std::string blocked = storageFolder() + "/rms_" + order[failing] + ".dat_1.dat";
        std::filesystem::remove(blocked);
        std::filesystem::create_directories(blocked + "/x");

        const std::string log = logOf([&] { EXPECT_EQ(game()->saveProgress(), 0); });
        EXPECT_NE(log.find("save record " + order[failing] + ": not written"), std::string::npos)
            << log;
        for (size_t j = 0; j < order.size(); ++j) {
            if (j == failing) continue;
            const bool old = record(order[j]) == pattern(static_cast<uint8_t>(0x30 + j));
            EXPECT_EQ(old, j > failing) << order[j];
        }
        EXPECT_TRUE(settled());
        std::filesystem::remove_all(blocked);
    }
}

TEST_F(ProgressRecord, SavingAGameSaysWhetherItWasSaved) {
    applyProgress(game(), sampleProgress(k1(), k2()));
    statics().savedGameExists = 0;
    statics().confirmKind = -7;
    game()->saveGame();
    EXPECT_EQ(statics().savedGameExists, 1);
    EXPECT_TRUE(SaveRecord::parseOptions(record("opt")).savedGameExists);
    EXPECT_EQ(SaveRecord::parseProgress(record("prog"), k1(), k2()), progressOf(game()));
    const int32_t savedKind = statics().confirmKind;

    std::filesystem::remove(storageFolder() + "/rms_lvl2.dat_1.dat");
    std::filesystem::create_directories(storageFolder() + "/rms_lvl2.dat_1.dat/x");
    statics().confirmKind = -7;
    const std::string log = logOf([&] { game()->saveGame(); });
    EXPECT_NE(log.find("save record lvl2: not written"), std::string::npos) << log;
    const int32_t failedKind = statics().confirmKind;
    EXPECT_TRUE(settled());

    EXPECT_EQ(savedKind, 299);
    EXPECT_EQ(failedKind, 293);
}

}  // namespace
