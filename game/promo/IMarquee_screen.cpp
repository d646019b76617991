// The module's screen: its start, the state machine one step a frame, the
// page set-up, link mode and the release of what the load steps read.
#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

using marquee::elementAt;
using marquee::intAt;
using marquee::join;
using marquee::lengthOf;
using marquee::literal;

namespace {

// Lets go of the elements but keeps the array itself. Null and arrays of any other class are left
// alone, so callers need not check what they pass.
void clearElements(Object* array) {
    auto* a = static_cast<ObjectArray*>(array);
    if (a == nullptr || a->m_classId != ClassId::ObjectArray) return;
    for (int32_t i = 0; i < a->m_length; ++i) a->data()[i] = nullptr;
}

// Steps from the current slot to the next present one, at least once.
void stepSlot(int32_t direction) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (s.slotCount <= 0) return;
    for (int32_t k = 0; k < s.slotCount; ++k) {
        // Adding slotCount keeps the remainder from going negative: with 5 slots, a step of -1
        // from slot 0 gives 4. After slotCount steps the search is back where it began, so it ends
        // even if no other slot is present.
        s.currentSlot = (s.currentSlot + direction + s.slotCount) % s.slotCount;
        if (marquee::boolAt(s.slotPresent, s.currentSlot)) return;
    }
}

// Moves to the next present page, marks that side's arrow for the flash that paintPageArrows
// counts down, and lets selectEntry set up the page.
void changePage(int32_t direction) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (s.presentCount < 2) return;
    stepSlot(direction);
    (direction < 0 ? s.leftArrowPressed : s.rightArrowPressed) = true;
    s.firstVisibleRow = 0;
    s.touchItem = 0;
    IMarquee::selectEntry();
}

// Puts the chosen language's code behind the link's language marker,
// replacing the two characters after it.
String* withLanguage(String* link) {
    IMarquee_Statics& s = IMarqueeStatics();
    String* code = static_cast<String*>(elementAt(s.languageCodes, s.languageIndex));
    String* marker = literal(LiteralId::kPromoLanguageMarker);
    const int32_t e = link->indexOf(marker);
    // A link without the marker gets marker and code added at its end.
    if (e < 0) return join({link, marker, code});
    // Skips the marker and the two characters of the old code. A marker of length 3 found at 10
    // makes the rest start at 15.
    const int32_t rest = e + marker->length() + 2;
    // A marker with fewer than two characters after it has no rest.
    String* tail = rest < link->length() ? link->substring(rest) : nullptr;
    return join({link->substring(0, e), marker, code, tail});
}

// Picks the link of the selected row or slot and only stores it in pendingLink. The next call of
// paint opens it.
void openLink() {
    IMarquee_Statics& s = IMarqueeStatics();
    String* link = nullptr;
    if (s.touchEnabled) {
        // The selected row, as long as it is one of the kept rows.
        if (s.touchItem >= 0 && s.touchItem < s.currentListRows) {
            link = static_cast<String*>(
                elementAt(elementAt(s.listRowLinks, s.currentList), s.touchItem));
        }
    } else {
        link = static_cast<String*>(elementAt(s.slotLinks, s.currentSlot));
    }
    if (marquee::isEmpty(link)) {
        // Nothing to open: the page is browsed again instead of the screen
        // waiting for ever.
        logMessage("IMarquee: the page selected has no link; back to browsing");
        s.state = IMarquee::kBrowsing;
        return;
    }
    // The language is put in only when linkTemplateCounted is set. Otherwise the link goes out as
    // it was stored.
    if (s.linkTemplateCounted) link = withLanguage(link);
    s.pendingLink = link;
}

// Applies one action to the page. Opening and leaving only change the state, and the next update
// carries them out.
void browse(int32_t action) {
    IMarquee_Statics& s = IMarqueeStatics();
    switch (action) {
        case IMarquee::kActionUp:
            if (s.touchEnabled && s.touchItem > 0) {
                const int32_t old = s.touchItem;
                s.touchItem = old - 1;
                // Scrolls when the selection leaves the top: with row 2 first and selected, moving
                // up selects row 1 and makes it the first.
                if (s.firstVisibleRow >= old) s.firstVisibleRow -= 1;
            }
            break;
        case IMarquee::kActionDown:
            if (s.touchEnabled && s.touchItem < s.currentListRows - 1) {
                const int32_t old = s.touchItem;
                s.touchItem = old + 1;
                // Scrolls when the selection passes the last visible row: with 3 rows from row 0
                // and row 2 selected, 2 - 0 + 1 reaches 3, so row 1 becomes the first.
                if (old - s.firstVisibleRow + 1 >= s.visibleRows) s.firstVisibleRow += 1;
            }
            break;
        case IMarquee::kActionPrevious:
            changePage(-1);
            break;
        case IMarquee::kActionNext:
            changePage(1);
            break;
        case IMarquee::kActionSelect:
        case IMarquee::kActionButton:
            s.state = IMarquee::kOpenLink;
            break;
        case IMarquee::kActionBack:
            s.state = IMarquee::kExit;
            break;
        default:
            break;
    }
}

}  // namespace

void IMarquee::enter(String* loadingText, int32_t languageIndex) {
    IMarquee_Statics& s = IMarqueeStatics();
    // Makes the first update use the action 0 set here instead of the one passed in, so the key
    // that opened the screen does not act on it.
    s.touchActionPending = true;
    s.touchAction = 0;
    s.pointerAction = 0;
    s.linkMode = false;
    startScreen(loadingText, languageIndex);
    // The steps run from -1 up to one below this count. With 6 slots that is -1 to 9, and the
    // update after them wraps the texts and starts browsing.
    s.loadStepCount = s.slotCount + 4;
    recordVisit();
    // Must follow startScreen, which sets the slot to 0.
    s.currentSlot = firstFlaggedEntry();
}

void IMarquee::startScreen(String* loadingText, int32_t languageIndex) {
    IMarquee_Statics& s = IMarqueeStatics();
    // An index outside the language codes leaves the state, the step counter and active as they
    // were.
    if (languageIndex < 0 || languageIndex >= lengthOf(s.languageCodes)) return;
    s.loadStep = -1;
    s.languageIndex = languageIndex;
    s.loadingText = loadingText;
    s.state = kLoading;
    s.currentSlot = 0;
    s.firstVisibleRow = 0;
    s.touchItem = 0;
    // releaseResources drops this array on exit, so each start needs a new one.
    s.lineWidths = ObjectRuntime::newIntArray(kMaxDrawnLines);
    s.active = true;
}

// Runs one step of the state machine and returns true when the screen is finished and the caller
// can leave it.
bool IMarquee::update(int32_t action) {
    IMarquee_Statics& s = IMarqueeStatics();
    // Link mode has no pages to run. It goes on only while a link is available and the state is
    // not kExit.
    if (s.linkMode) return !(s.linkAvailable && s.state != kExit);
    if (!s.available) return true;
    if (s.touchActionPending) {
        s.touchActionPending = false;
    } else {
        s.touchAction = action;
    }
    switch (s.state) {
        case kLoading:
            if (s.loadStep < s.loadStepCount) {
                runLoadStep(s.loadStep);
            } else {
                // Wrapping waits until all load steps have run. selectEntry then sets up the page
                // for the slot that enter chose.
                wrapAllTexts();
                s.state = kBrowsing;
                selectEntry();
            }
            s.loadStep += 1;
            return false;
        case kBrowsing:
            browse(s.touchAction);
            return false;
        case kExit:
            // Touch stops answering before anything it reads is released.
            s.active = false;
            releaseResources(true);
            s.okCommand = nullptr;
            s.backCommand = nullptr;
            return true;
        case kOpenLink:
            openLink();
            return false;
        default:
            return false;
    }
}

// Link mode is switched on even if no link property can be read. In that case no link is set here,
// and paint draws nothing.
void IMarquee::enterLinkMode() {
    IMarquee_Statics& s = IMarqueeStatics();
    s.linkMode = true;
    if (readLinkProperty()) {
        s.pendingLink = s.linkUrl;
        s.state = kLinkMode;
    }
}

// Derives all that the painters and browse need from currentSlot, so it must run after each change
// of slot. The slot number also serves as the id of the page's text.
void IMarquee::selectEntry() {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t slot = s.currentSlot;
    s.pageTextId = slot;
    s.touchItem = 0;
    s.currentListRows = 0;
    s.firstVisibleRow = 0;
    s.touchEnabled = false;
    auto* link = static_cast<String*>(elementAt(s.slotLinks, slot));
    s.hasLink = !marquee::isEmpty(link) && !marquee::sameText(link, literal(LiteralId::kPromoNoValue));
    if (slot == s.slotList0 || slot == s.slotList1) {
        // A list page has its links on the rows, so the page itself has no button.
        s.currentList = slot == s.slotList0 ? 0 : 1;
        s.touchEnabled = true;
        s.hasLink = false;
    } else if (slot == s.slotLink || slot == s.slotOptional) {
        // These two slots show the button whatever their stored link is. openLink returns to
        // browsing if it turns out to be empty.
        s.hasLink = true;
    }
    s.currentButtonText = intAt(s.slotTypes, slot) == 4 ? s.textGameButton : s.textLinkButton;
    if (s.touchEnabled) s.currentListRows = intAt(s.listRowCounts, s.currentList);
}

// Without all, only the page images go and the arrays stay ready to be filled again. With all, the
// fonts, texts and arrays go too, and a new start has to load them again.
void IMarquee::releaseResources(bool all) {
    IMarquee_Statics& s = IMarqueeStatics();
    for (int32_t l = 0; l < lengthOf(s.listImages); ++l) clearElements(elementAt(s.listImages, l));
    clearElements(s.slotImages);
    s.languageImage = nullptr;
    s.extraLanguageImage = nullptr;
    if (all) {
        s.packOffsets = nullptr;
        s.packOffsetCount = 0;
        java_lang_System::gc();
        s.glyphTable = nullptr;
        s.fontImages = nullptr;
        clearElements(s.uiImages);
        s.uiImages = nullptr;
        s.stringEnds = nullptr;
        s.strings = nullptr;
        s.lineWidths = nullptr;
        s.loadingText = nullptr;
        s.slotImages = nullptr;
        s.listImages = nullptr;
    }
    java_lang_System::gc();
}

void IMarquee::commandAction(javax_microedition_lcdui_Command* command,
                             javax_microedition_lcdui_Displayable*) {
    IMarquee_Statics& s = IMarqueeStatics();
    // The check for null matters after the exit, when okCommand and backCommand are null
    // themselves and would match a null command.
    if (!s.hasCommandListener || command == nullptr) return;
    if (command == s.okCommand) {
        // Runs a full update, so a command that arrives during loading also carries out a load
        // step.
        update(kActionSelect);
    } else if (command == s.backCommand) {
        update(kActionBack);
    }
}
