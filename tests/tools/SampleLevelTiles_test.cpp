// Each sample level's sprite has a picture for every floor tile and wall
// piece the map painter asks of that level: its floor frames start where
// the level's frame groups say, which differs from level to level.
#include <gtest/gtest.h>

#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "tests/support/DemoLevelGame.h"
#include "tools/make_sample_levels_ending.h"
#include "tools/make_sample_levels_two.h"

namespace {

class SampleLevelTiles : public SampleLevelGame, public testing::WithParamInterface<int32_t> {
protected:
    // The level's own archive is the runtime's only start.
    void SetUp() override {
        const PackageBuilder packages[] = {sample::demoLevelPackage(), sample::levelOnePackage(),
                                           sample::levelTwoPackage(), sample::levelThreePackage()};
        const char16_t* names[] = {u"level0", u"level1", u"level2", u"level3"};
        loadSampleLevel(GetParam(), names[GetParam()], packages[GetParam()]);
    }
};

TEST_P(SampleLevelTiles, EveryFloorAndWallFrameHasAPicture) {
    const int32_t level = GetParam();
    auto* sprite = static_cast<ASprite*>(cGameStatics().levelSprite);
    ASSERT_NE(sprite, nullptr);
    // Floor graphics 89.. and the two wall pieces after them.
    for (int32_t f = 0; f < game->levelParamB + 2; ++f) {
        const int32_t frame = game->levelParamA + f;
        EXPECT_GT(sprite->getFrameWidth(frame), 0) << "level " << level << " frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleLevelTiles, testing::Values(0, 1, 2, 3));

}  // namespace
