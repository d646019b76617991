// The module screen's state machine: entry, loading, browsing pages and
// list rows, selection and exit.
#include "tests/game/promo/PromoFixture.h"
#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using namespace promo;

// Steps the module screen frame by frame by calling IMarquee::update with an action code, 0
// meaning no input, and reads the outcome from the shared statics. An action may only change the
// state, with the work following on the next update: leaving and opening a link both take two
// calls. Tests therefore set a state, show a slot, update and then check. Since the statics are
// shared, values left by one step or table case carry into the next unless they are reset.
class MarqueeScreen : public LoadedPromoFixture {
protected:

    // Writes the flags and their count together, because stepping needs both to agree. Slots
    // beyond the vector keep their old flag but are not counted, so pass one entry for each slot.
    void setPresent(const std::vector<bool>& present) {
        IMarquee_Statics& s = IMarqueeStatics();
        for (size_t i = 0; i < present.size(); ++i) {
            static_cast<BoolArray*>(s.slotPresent)->data()[i] = present[i] ? 1 : 0;
        }
        s.presentCount = static_cast<int32_t>(std::count(present.begin(), present.end(), true));
    }
};

TEST_F(MarqueeScreen, EntryLatchesTheFirstActionAndLoadsOneStepAFrame) {
    IMarquee_Statics& s = IMarqueeStatics();
    // Leaves the loaded screen first: back only sets kExit, and the next update returns true and
    // clears active. The entry below then starts from an inactive screen.
    IMarquee::update(IMarquee::kActionBack);
    ASSERT_EQ(s.state, IMarquee::kExit);
    EXPECT_TRUE(IMarquee::update(0));
    EXPECT_FALSE(s.active);
    // A fire key released with the menu selection is not taken.
    IMarquee::enter(string(u"Loading"), 0);
    EXPECT_TRUE(s.active);
    // The step starts at -1, so the first update brings it to 0.
    EXPECT_EQ(s.loadStep, -1);
    EXPECT_EQ(s.loadStepCount, 11);
    EXPECT_TRUE(s.visited);
    EXPECT_EQ(s.currentSlot, 0);
    IMarquee::update(IMarquee::kActionSelect);
    EXPECT_EQ(s.loadStep, 0);
    // While loading, actions do nothing.
    for (int action : {21, 32, 23, 24, 25, 27, 26}) IMarquee::update(action);
    EXPECT_EQ(s.state, IMarquee::kLoading);
    // Seven updates from step 0 give 7, still below the 11 steps. The actions are ignored, yet
    // each call advances the loading.
    EXPECT_EQ(s.loadStep, 7);
    // A language the pack does not have changes nothing of the screen.
    s.state = IMarquee::kBrowsing;
    // The state was set to kBrowsing by hand as a marker: an accepted entry would have put the
    // screen back to loading.
    IMarquee::enter(string(u"x"), 3);
    EXPECT_EQ(s.state, IMarquee::kBrowsing);
    EXPECT_EQ(s.loadStepCount, 11);
}

TEST_F(MarqueeScreen, StateByAction) {
    struct Case {
        int slot, action, state;
    };
    IMarquee_Statics& s = IMarqueeStatics();
    // Actions 25 and 27 both end in state 6 and 26 in state 4, while the unknown 99 stays in 1.
    // Slot 0 is no list page, so 21 and 32 have no row to move.
    const Case cases[] = {
        {0, 0, 1}, {0, 21, 1}, {0, 32, 1}, {0, 25, 6}, {0, 27, 6}, {0, 26, 4}, {0, 99, 1},
    };
    for (const Case& c : cases) {
        // Needed for each case, as the one before may have left the screen in state 4 or 6.
        s.state = IMarquee::kBrowsing;
        showSlot(c.slot);
        IMarquee::update(c.action);
        EXPECT_EQ(s.state, c.state) << c.action;
    }
    // State 7 is link mode's own; an update outside link mode does nothing.
    s.state = IMarquee::kLinkMode;
    EXPECT_FALSE(IMarquee::update(25));
    EXPECT_EQ(s.state, IMarquee::kLinkMode);
}

TEST_F(MarqueeScreen, PagesStepOverAbsentSlotsWithWrap) {
    IMarquee_Statics& s = IMarqueeStatics();
    // Slots 0, 2 and 5 are present. Next from 5 skips 6 and wraps to 0; previous from 0 skips 6 to
    // reach 5, then skips 4 and 3 to reach 2.
    setPresent({true, false, true, false, false, true, false});
    showSlot(5);
    IMarquee::update(IMarquee::kActionNext);
    EXPECT_EQ(s.currentSlot, 0);
    EXPECT_TRUE(s.rightArrowPressed);
    IMarquee::update(IMarquee::kActionPrevious);
    EXPECT_EQ(s.currentSlot, 5);
    EXPECT_TRUE(s.leftArrowPressed);
    IMarquee::update(IMarquee::kActionPrevious);
    EXPECT_EQ(s.currentSlot, 2);
    // One present slot: no step, no arrow.
    s.leftArrowPressed = s.rightArrowPressed = false;
    // The arrow flags are cleared beforehand because the steps above set both.
    setPresent({false, false, true, false, false, false, false});
    IMarquee::update(IMarquee::kActionNext);
    IMarquee::update(IMarquee::kActionPrevious);
    EXPECT_EQ(s.currentSlot, 2);
    EXPECT_FALSE(s.leftArrowPressed || s.rightArrowPressed);
}

TEST_F(MarqueeScreen, ListRowsMoveAndScroll) {
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(s.slotList0);
    EXPECT_TRUE(s.touchEnabled);
    EXPECT_FALSE(s.hasLink);
    EXPECT_EQ(s.currentListRows, 3);
    // Seven rows with four shown.
    s.currentListRows = 7;
    s.visibleRows = 4;
    // Six steps reach row 6, the last of seven. With four rows shown, the first visible one is 6 -
    // 4 + 1 = 3. A further step down changes neither value.
    for (int i = 0; i < 6; ++i) IMarquee::update(IMarquee::kActionDown);
    EXPECT_EQ(s.touchItem, 6);
    EXPECT_EQ(s.firstVisibleRow, 3);
    IMarquee::update(IMarquee::kActionDown);
    EXPECT_EQ(s.touchItem, 6);
    EXPECT_EQ(s.firstVisibleRow, 3);
    // Rows 3 to 6 are in view, so moving up through 5, 4 and 3 scrolls nothing. Only the step to
    // row 2 pulls the first visible row along.
    for (int i = 0; i < 4; ++i) IMarquee::update(IMarquee::kActionUp);
    EXPECT_EQ(s.touchItem, 2);
    EXPECT_EQ(s.firstVisibleRow, 2);
    // Not on a list page.
    showSlot(0);
    IMarquee::update(IMarquee::kActionDown);
    // The selection stood at 2 on the list page, so 0 also shows that it did not survive the
    // switch.
    EXPECT_EQ(s.touchItem, 0);
}

TEST_F(MarqueeScreen, PagesAndTheirButtons) {
    IMarquee_Statics& s = IMarqueeStatics();
    struct Case {
        int slot;
        bool hasLink, list;
        int button;
    };
    // A list page has hasLink false although its rows can be opened: its links belong to the rows,
    // and touchEnabled marks it instead.
    const Case cases[] = {
        {0, true, false, s.textGameButton},
        {s.slotPropertyLink, true, false, s.textLinkButton},
        {s.slotList1, false, true, s.textLinkButton},
        {s.slotLink, true, false, s.textLinkButton},
    };
    for (const Case& c : cases) {
        showSlot(c.slot);
        EXPECT_EQ(s.pageTextId, c.slot);
        EXPECT_EQ(s.hasLink, c.hasLink) << c.slot;
        EXPECT_EQ(s.touchEnabled, c.list) << c.slot;
        EXPECT_EQ(s.currentButtonText, c.button) << c.slot;
    }
}

TEST_F(MarqueeScreen, SelectionSetsThePendingLinkWithTheLanguage) {
    IMarquee_Statics& s = IMarqueeStatics();
    struct Case {
        const char16_t* link;
        bool counted;
        const char* pending;
    };
    // For a counted link the two characters after "hl=" are replaced and the rest is kept, so
    // "&y=2" survives. Without the parameter, "&hl=en" is appended even if the link has no
    // question mark. An uncounted link is passed on unchanged.
    const Case cases[] = {
        {u"https://example.org/a?x=1&hl=xx&y=2", true, "https://example.org/a?x=1&hl=en&y=2"},
        {u"https://example.org/a", true, "https://example.org/a&hl=en"},
        {u"https://example.org/a&hl=x", true, "https://example.org/a&hl=en"},  // no rest to keep
        {u"https://example.org/a&hl=xx", false, "https://example.org/a&hl=xx"},
    };
    for (const Case& c : cases) {
        s.linkTemplateCounted = c.counted;
        Array::storeReference(static_cast<ObjectArray*>(s.slotLinks), 0, string(c.link));
        s.state = IMarquee::kOpenLink;
        showSlot(0);
        IMarquee::update(0);
        EXPECT_EQ(textOf(static_cast<String*>(s.pendingLink)), c.pending);
        EXPECT_EQ(s.state, IMarquee::kOpenLink);
        // Cleared so that the next case cannot pass on the link this one left.
        s.pendingLink = nullptr;
    }
    // A list page opens its selected row.
    s.linkTemplateCounted = false;
    showSlot(s.slotList0);
    // Rows count from 0, so 1 selects the second row, whose link ends in "r2".
    s.touchItem = 1;
    s.state = IMarquee::kOpenLink;
    IMarquee::update(0);
    EXPECT_EQ(textOf(static_cast<String*>(s.pendingLink)), "https://example.org/r2");
}

TEST_F(MarqueeScreen, SelectingNothingToOpenReturnsToBrowsing) {
    IMarquee_Statics& s = IMarqueeStatics();
    struct Case {
        const char* what;
        int slot, row;
        const char16_t* link;
    };
    const Case cases[] = {
        {"a null link", 0, 0, nullptr},
        {"an empty link", 0, 0, u""},
        {"a row past the list's rows", s.slotList0, 5, u"x"},
    };
    // Every case ends in kBrowsing, which the next one needs for its button action to be taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showSlot(c.slot);
        s.touchItem = c.row;
        if (c.slot == 0) Array::storeReference(static_cast<ObjectArray*>(s.slotLinks), 0, c.link ? string(c.link) : nullptr);
        // The button opens kOpenLink without looking at the link. The missing link is noticed only
        // by the following update, which logs it and goes back.
        IMarquee::update(IMarquee::kActionButton);
        ASSERT_EQ(s.state, IMarquee::kOpenLink);
        EXPECT_NE(logOf([] { IMarquee::update(0); }).find("no link"), std::string::npos);
        EXPECT_EQ(s.state, IMarquee::kBrowsing);
        EXPECT_EQ(s.pendingLink, nullptr);
    }
}

TEST_F(MarqueeScreen, ExitReleasesWhatTheLoadStepsRead) {
    IMarquee_Statics& s = IMarqueeStatics();
    // Kept from before the exit, so the later comparison proves that the same array stays, not
    // merely that one exists.
    Object* slotLinks = s.slotLinks;
    IMarquee::update(IMarquee::kActionBack);
    EXPECT_TRUE(IMarquee::update(0));
    EXPECT_FALSE(s.active);
    for (Object* released : {s.uiImages, s.slotImages, s.listImages, s.strings, s.stringEnds,
                             s.glyphTable, s.fontImages, s.lineWidths, s.loadingText, s.packOffsets}) {
        EXPECT_EQ(released, nullptr);
    }
    // The page model stays: a later entry reloads only what the steps read.
    EXPECT_EQ(s.slotLinks, slotLinks);
    EXPECT_TRUE(s.available);
    // This point lies in the soft key's area, which answers an action while the screen is shown.
    EXPECT_EQ(IMarquee::hitTestTouch(400, 790), 0);
    enterAndLoad();
    EXPECT_EQ(s.state, IMarquee::kBrowsing);
    EXPECT_NE(marquee::uiImage(12), nullptr);
    // The partial release keeps the font and texts.
    IMarquee::releaseResources(false);
    EXPECT_EQ(marquee::elementAt(s.slotImages, 0), nullptr);
    EXPECT_NE(s.strings, nullptr);
    EXPECT_NE(s.fontImages, nullptr);
}

TEST_F(MarqueeScreen, CommandsOnlyWithAListener) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* marquee = ObjectRuntime::make<IMarquee>();
    ASSERT_NE(marquee, nullptr);
    EXPECT_NE(marquee->getInterface(ObjectRuntime::kRunnableId), nullptr);
    auto* listener = static_cast<javax_microedition_lcdui_CommandListener*>(
        marquee->getInterface(ObjectRuntime::kCommandListenerId));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(marquee->getInterface(ClassId::java_util_Enumeration), nullptr);
    EXPECT_EQ(s.okCommand, nullptr);  // the game gives no listener
    s.okCommand = ObjectRuntime::make<javax_microedition_lcdui_Command>(string(u"OK"), 4, 1);
    // The same command is sent twice with only hasCommandListener changed in between, so that flag
    // alone decides whether it acts as a selection.
    listener->commandAction(static_cast<javax_microedition_lcdui_Command*>(s.okCommand), nullptr);
    EXPECT_EQ(s.state, IMarquee::kBrowsing);
    s.hasCommandListener = true;
    listener->commandAction(static_cast<javax_microedition_lcdui_Command*>(s.okCommand), nullptr);
    EXPECT_EQ(s.state, IMarquee::kOpenLink);
}

}  // namespace
