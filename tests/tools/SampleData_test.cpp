// The sample set's animation records against the frame tables of IDefines
// and the frame counts of the sprites they are drawn from; the lock prompts
// that give their codes away.
#include <gtest/gtest.h>

#include <string>

#include "game/scripts/KVXCode_02.h"
#include "tools/make_sample_data.h"

namespace {

TEST(SampleData, AnimationRecordsFitTheirSprites) {
    // An empty string means no mismatch; the cases below compare the whole message.
    EXPECT_EQ(animationMismatch(sampleAnimations()), "");

    struct Case {
        const char* what;
        void (*damage)(SampleAnimations&);
        const char* why;
    };
    // Each case breaks one value in an otherwise fitting set. Byte 0 of a unit record is its frame
    // count and byte 4 its frame set, so cutting a record to 4 bytes drops the set. Frames count
    // from 0, which is why frame 4 doesn't fit a sprite of 4. Sprite 2 serves two types, and the
    // report names type 2.
    const Case cases[] = {
        {"a record without its frame-set bytes",
         [](SampleAnimations& a) { a.units[3][0].resize(4); },
         "unit type 3 action 0: a record of 4 bytes"},
        {"a frame set the type has not", [](SampleAnimations& a) { a.units[10][2][4] = 9; },
         "unit type 10 action 2: no set 9"},
        {"more frames than the set lists", [](SampleAnimations& a) { a.units[0][0][0] = 2; },
         "unit type 0 action 0: a list of 1 frames"},
        {"a body sprite short of frames", [](SampleAnimations& a) { a.unitSpriteFrames[11] = 4; },
         "unit type 11 action 0: frame 14 of a sprite of 4"},
        {"types 2 and 4 share sprite 2", [](SampleAnimations& a) { a.unitSpriteFrames[2] = 1; },
         "unit type 2 action 0: frame 1 of a sprite of 1"},
        {"an effect past its sprite", [](SampleAnimations& a) { a.effects[40][2] = 4; },
         "effect 40: frame 4 of a sprite of 4"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage can't show up in the next.
        SampleAnimations a = sampleAnimations();
        c.damage(a);
        EXPECT_EQ(animationMismatch(a), c.why) << c.what;
    }
}

TEST(SampleData, LockPromptsNameTheirCodes) {
    struct Case {
        int prompt;
        const char16_t* code;
        size_t length;
    };
    const Case cases[] = {{86, KVXCode_02::kFourSymbolCode, 4}, {87, KVXCode_02::kHallLockCode, 5}};
    for (const Case& c : cases) {
        std::string code;
        for (const char16_t* p = c.code; *p != 0; ++p) {
            // Only symbols the code entry's cycle (0-9, A-Z) can show.
            EXPECT_TRUE((*p >= u'0' && *p <= u'9') || (*p >= u'A' && *p <= u'Z')) << c.prompt;
            // Digits and capital letters have the same value in both character types, so narrowing
            // keeps them.
            code.push_back(static_cast<char>(*p));
        }
        // An empty code would be found in whatever text is searched, so the length check gives the
        // search below its meaning.
        EXPECT_EQ(code.size(), c.length);
        EXPECT_NE(sampleText(c.prompt).find(code), std::string::npos) << sampleText(c.prompt);
    }
}

}  // namespace
