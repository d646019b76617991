// The module screen's painting and its touch areas: the loading bar, the
// five page layouts, the list page, button, soft key and arrows. The
// painters record the geometry that the hit test reads, so the two live
// together. An absent image has no size and is not drawn.
#include <algorithm>
#include <cstdlib>

#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

using marquee::elementAt;
using marquee::heightOf;
using marquee::intAt;
using marquee::literal;
using marquee::uiImage;
using marquee::widthOf;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Callers pass whatever the image lookups return, so a missing image simply leaves a gap in the
// page. The cast is unchecked, so anything not null must be an Image. Anchors are the lcdui bit
// sums: 17 is top and centre, 33 bottom and centre, 3 the middle both ways, 6 left and 10 right at
// mid-height, 40 bottom right.
void drawImage(Graphics* g, Object* image, int32_t x, int32_t y, int32_t anchor) {
    if (image == nullptr) return;
    g->drawImage(static_cast<Image*>(image), x, y, anchor);
}

Object* pageImage() {
    IMarquee_Statics& s = IMarqueeStatics();
    return elementAt(s.slotImages, s.currentSlot);
}

bool option() { return marquee::boolAt(IMarqueeStatics().packOptions, 0); }

// Runs drawString without a Graphics and with measureOnly set, so that it works out the size of
// the text and paints nothing. Callers take the result from textBlockWidth and textBlockHeight,
// and must read both before another text is measured.
void measure(String* text) {
    IMarqueeStatics().measureOnly = true;
    IMarquee::drawString(text, nullptr, 0, 0, 0, 0);
}

// Stacks the page image over the body text and shares the free height in thirds: above the image,
// between image and text, and below the text. With H 320, an image of 100, three lines of 20 and
// no reserve, free is first 160. The text is over two lines, so free is taken again for two lines
// as 180, imgY becomes 60 and the text starts at 100 + 120 - 10 = 210.
void paintGamePage(Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    String* body = IMarquee::getString(s.pageTextId);
    measure(body);
    const int32_t textW = s.textBlockWidth;
    const int32_t textH = s.textBlockHeight;
    const int32_t imgH = heightOf(pageImage());
    const int32_t lh = s.fontHeight;
    Object* button = uiImage(12);
    int32_t reserve = 0;
    // Centred text wider than the screen less two key images would run into the bottom corners, so
    // the height of that image is kept free. The second test does the same with image 9.
    if (textW > W - 2 * widthOf(button)) {
        reserve = heightOf(button);
    } else if (textW > W - 2 * widthOf(uiImage(9))) {
        reserve = heightOf(uiImage(9));
    }
    int32_t free = std::max(0, H - (textH + reserve + imgH));
    const int32_t extra = W < 177 ? 2 : 0;
    bool shifted = false;
    // A text of more than two lines is placed as if it had two, provided that half a line still
    // fits into a third of the free room. The text is then raised by half a line when it is drawn.
    if (textH > extra + 2 * lh && (lh + extra) / 2 < free / 3) {
        free = std::max(0, H - (reserve + 2 * lh + imgH));
        shifted = true;
    }
    int32_t imgY = free / 3;
    // Tries the layout again without the reserve, and takes it only if the text still ends above
    // the key image. With H 320, an image of 100, text of 40 and a key of 20, t is 60 and the
    // block ends at 260, under the limit of 300, so imgY becomes 60.
    if (reserve > 0) {
        int32_t free2 = std::max(0, H - (textH + imgH));
        if (textH > extra + 2 * lh && textH - 2 * (lh + extra) < free2 / 3) {
            free2 = std::max(0, H - (imgH + 2 * lh));
            shifted = true;
        }
        const int32_t t = free2 / 3;
        if (textH + 2 * t + imgH < H - heightOf(button)) imgY = t;
    }
    drawImage(g, pageImage(), s.halfWidth, imgY, 17);
    if (option()) s.fontColourIndex = 0;
    // The text starts two gaps and one image height down, which puts the same gap above and below
    // the image.
    IMarquee::drawString(body, g, 0, s.halfWidth, imgH + 2 * imgY - (shifted ? lh / 2 : 0), 17);
}

// Builds the page downwards through y: a vertical bar, the page image hanging below it, then the
// headline in what is left above the button. It reads buttonY, so layoutButton must have run for
// this slot.
void paintPropertyLinkPage(Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    const bool big = s.screenHeight >= 128;
    // The bar starts three fifths down image 10, which is drawn later and so covers the bar's
    // upper end. An image 50 high gives 30 plus the top margin. On screens under 128 high image 10
    // is left out and y starts at the margin.
    int32_t y = (big ? heightOf(uiImage(10)) : 0) * 3 / 5 + s.topMargin;
    const int32_t w = widthOf(pageImage());
    // The width of the page image selects the bar: 3 by 54, 2 by 37 or 1 by 26 pixels. Below a
    // width of 101 there is no bar and y does not move.
    if (w >= 221) {
        g->setColor(0xCCCCCC);
        g->fillRect(s.halfWidth + 20, y, 3, 54);
        y += 54;
    } else if (w >= 141) {
        g->setColor(0xD7D7D7);
        g->fillRect(s.halfWidth + 14, y, 2, 37);
        y += 37;
    } else if (w >= 101) {
        g->setColor(0xDCB9B8);
        g->fillRect(s.halfWidth + 11, y, 1, 26);
        y += 26;
    }
    // From here on y is the bottom edge of the page image. Both images are anchored by their
    // bottoms to it, and the headline's room is counted from it.
    y += heightOf(pageImage());
    drawImage(g, pageImage(), s.halfWidth, y, 33);
    drawImage(g, s.languageImage, s.halfWidth + w / 2 + 1, y, 40);
    if (big) drawImage(g, uiImage(10), s.halfWidth, s.topMargin, 17);
    auto* headline = static_cast<String*>(s.headline);
    if (!marquee::isEmpty(headline)) {
        s.fontColourIndex = 2;
        const int32_t room = s.buttonY - y;
        // With less than two lines of room the headline hangs a third of a line under the image.
        // Otherwise it is centred between the image and the button, so 60 pixels of room put its
        // middle 30 below y.
        if (room < 2 * s.fontHeight) {
            IMarquee::drawString(headline, g, 0, s.halfWidth, y + s.fontHeight / 3, 17);
        } else {
            IMarquee::drawString(headline, g, 0, s.halfWidth, y + room / 2, 3);
        }
    }
}

void paintLinkPage(Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    // The gradient covers 70 percent of the image's width and half its height, centred on the
    // screen. It has to be painted before the image, which lies over it.
    const int32_t iw = widthOf(pageImage()) * 70 / 100;
    const int32_t ih = heightOf(pageImage());
    IMarquee::drawGradient(g, W / 2 - iw / 2, H / 2 - ih / 4, iw, ih / 2, 0xFAD12D, 0xF14615, false);
    drawImage(g, pageImage(), s.halfWidth, H / 2, 3);
    if (H >= 128) drawImage(g, uiImage(10), s.halfWidth, s.topMargin, 17);
    // The extra language image takes the place of the body text, so nothing more is drawn once it
    // is there.
    if (s.extraLanguageImage != nullptr) {
        drawImage(g, s.extraLanguageImage, s.halfWidth, H / 2, 3);
        return;
    }
    String* body = IMarquee::getString(s.pageTextId);
    measure(body);
    s.fontColourIndex = 0;
    // The anchor is the top of the text, so half the measured height is taken off to centre the
    // block on the screen.
    IMarquee::drawString(body, g, 0, s.halfWidth, H / 2 - s.textBlockHeight / 2, 17);
}

// Places everything by percentages of the screen height: at 320 the image's top is at 25 and the
// text's middle at 192. With the option set, layoutButton puts the button of this slot at 80
// percent, below the text.
void paintOptionalPage(Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    drawImage(g, pageImage(), s.halfWidth, s.screenHeight * 8 / 100, 17);
    if (option()) s.fontColourIndex = 0;
    IMarquee::drawString(IMarquee::getString(s.uiText1), g, 0, s.halfWidth, s.screenHeight * 60 / 100, 3);
}

void paintPageArrows(Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int64_t now = java_lang_System::currentTimeMillis();
    // Swings d through 4, 3, 2, 1, 0, 1, 2, 3 in steps of 80 ms, so the arrows move in and out
    // once every 640 ms.
    const int32_t d = std::abs(static_cast<int32_t>((now / 80) % 8) - 4);
    const bool left = s.leftArrowPressed || s.pointerAction == IMarquee::kActionPrevious;
    const bool right = s.rightArrowPressed || s.pointerAction == IMarquee::kActionNext;
    // Counts painted frames while an arrow is shown pressed. On the fifth frame the key flags are
    // cleared, so the flash ends by itself, while a held pointer keeps its arrow pressed through
    // pointerAction.
    if (left) s.arrowFlashFrames += 1;
    if (right) s.arrowFlashFrames += 1;
    Object* leftImage = uiImage(left ? 4 : 5);
    // The left arrow is anchored by its right edge, which leaves its left edge d + 1 pixels from
    // the screen's edge. The right arrow mirrors this with the same e, so the two images should be
    // equally wide.
    const int32_t e = widthOf(leftImage) + d + 1;
    drawImage(g, leftImage, e, s.halfHeight, 10);
    drawImage(g, uiImage(right ? 6 : 7), s.screenWidth - e, s.halfHeight, 6);
    if (s.arrowFlashFrames > 4) {
        s.leftArrowPressed = false;
        s.rightArrowPressed = false;
        s.arrowFlashFrames = 0;
    }
}

}  // namespace

// Opens a waiting link, or else paints the current state. The link is handled before the checks
// for link mode and for a missing Graphics, because link mode draws nothing but still relies on
// this call to open its link.
void IMarquee::paint(javax_microedition_lcdui_Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (!s.available && !s.linkMode) return;
    if (s.pendingLink != nullptr) {
        openPendingLink();
        return;
    }
    if (s.linkMode || g == nullptr) return;
    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    setClipClamped(g, 0, 0, W, H);
    if (s.state == kLoading) {
        g->setColor(0x000000);
        g->fillRect(0, 0, W, H);
        drawProgressBar(g, s.halfHeight, W * 3 / 4, s.loadStep, s.loadStepCount);
        auto* text = static_cast<String*>(s.loadingText);
        if (text != nullptr && !marquee::sameText(text->trim(), literal(LiteralId::kEmpty))) {
            g->setColor(0xFFFFFF);
            g->drawString(text, s.halfWidth, s.halfHeight - 5, 33);
        }
    } else if (s.state == kBrowsing) {
        paintPage(g);
        // The button blinks, showing for just under half of each second, and stays lit while it is
        // pressed. paintPage lays it out on each frame, so its touch area holds while it is not
        // drawn.
        if (java_lang_System::currentTimeMillis() % 1000 > 500 || s.pointerAction == kActionButton) {
            paintButton(g);
        }
    }
}

// Clears the screen and paints the layout of the current slot. layoutButton must come first,
// because the property link page and the hit test read buttonY.
void IMarquee::paintPage(javax_microedition_lcdui_Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    layoutButton();
    g->setColor(option() ? 0x000000 : 0xFFFFFF);
    g->fillRect(0, 0, s.screenWidth, s.screenHeight);
    // selectEntry sets touchEnabled for the two list slots, so here it means that the page is a
    // list.
    if (s.touchEnabled) {
        paintListPage(g);
    } else if (s.currentSlot == s.slotOptional) {
        paintOptionalPage(g);
    } else if (s.currentSlot == s.slotPropertyLink) {
        paintPropertyLinkPage(g);
    } else if (s.currentSlot == s.slotLink) {
        paintLinkPage(g);
    } else {
        paintGamePage(g);
    }
    drawSoftKeys(g);
    // changePage refuses to move with fewer than two present slots, so the arrows are drawn under
    // the same condition.
    if (s.presentCount >= 2) paintPageArrows(g);
}

// Paints the title, as many rows as fit and a frame around the selected row. It records listTop,
// rowHeight, visibleRows, the box and the arrow positions, which hitTestTouch reads, and browse
// scrolls by visibleRows.
void IMarquee::paintListPage(javax_microedition_lcdui_Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    const int32_t list = s.currentList;
    int32_t y = s.topMargin;
    if (H > 128) {
        drawImage(g, pageImage(), s.halfWidth, s.topMargin, 17);
        y += heightOf(pageImage());
    }
    String* title = getString(s.pageTextId);
    s.fontColourIndex = 2;
    drawString(title, g, 0, s.halfWidth, y, 17);
    // The title's measured height is needed only now, to find where the room for the list begins.
    measure(title);
    const int32_t top = y + s.textBlockHeight;
    Object* images = elementAt(s.listImages, list);
    Object* keys = elementAt(s.listRowKeys, list);
    Object* textIds = elementAt(s.listKeyTextIds, list);
    // Without a font or row images a row still takes a pixel, so that the
    // room divides.
    const int32_t rowH =
        std::max({2 * s.fontHeight, heightOf(elementAt(images, intAt(keys, 0))), 1});
    const int32_t m = H * 7 / 100;
    const int32_t rows = s.currentListRows;
    // avail1 is the room that lies evenly around the screen's middle, avail2 all the room down to
    // the soft key. With H 320, top 100 and a key image of 20 they are 120 and 198.
    const int32_t avail1 = 2 * (H / 2 - top);
    const int32_t avail2 = H - heightOf(uiImage(12)) - 2 - top;
    int32_t offset;
    // If all rows fit evenly around the middle, the list is centred on the screen. With the
    // figures above, three rows of 40 fill 120 exactly, so listTop is 100.
    if (avail1 / rowH >= rows) {
        s.visibleRows = rows;
        offset = avail1 / 2 - rows * rowH / 2;
    } else {
        // If not all rows fit, a strip of m is kept above and below for the arrows. Five rows of
        // 40 do not fit into 198, so with m 22 there are (198 - 44) / 40 = 3 visible rows and
        // listTop is 100 + 99 - 60 = 139.
        s.visibleRows = avail2 / rowH >= rows ? rows : (avail2 - 2 * m) / rowH;
        offset = avail2 / 2 - s.visibleRows * rowH / 2;
    }
    s.listTop = top + offset;
    if (s.visibleRows < rows) {
        if (s.firstVisibleRow > 0) {
            s.upArrowY = s.listTop - m;
            drawArrow(g, s.halfWidth, s.upArrowY, m,
                      s.pointerAction == kActionUp ? 0x00B4EF : 0xFFFFFF, true, false);
        }
        if (s.firstVisibleRow + s.visibleRows < rows) {
            // downArrowY keeps the top of the arrow's strip for the hit test. The flipped arrow is
            // drawn from its tip, hence the added m in the call.
            s.downArrowY = s.listTop + s.visibleRows * rowH;
            drawArrow(g, s.halfWidth, s.downArrowY + m, m,
                      s.pointerAction == kActionDown ? 0x00B4EF : 0xFFFFFF, true, true);
        }
    }
    const int32_t w5 = widthOf(uiImage(5));
    // Leaves room at the sides for the page arrows, and half an arrow more in landscape. With W
    // 240, H 320 and an arrow of 10 the box is 210 wide and starts at 15.
    s.listBoxWidth = W - 3 * w5 - (H < W ? w5 / 2 : 0);
    s.listBoxX = W / 2 - s.listBoxWidth / 2;
    const int32_t imageX = s.listBoxX + W / 100;
    const int32_t textX = imageX + widthOf(elementAt(images, 0)) + W / 100;
    int32_t rowY = s.listTop + rowH / 2 + 1;
    const int32_t lastKey = marquee::lengthOf(textIds) - 1;
    for (int32_t i = s.firstVisibleRow; i < s.firstVisibleRow + s.visibleRows && i < rows; ++i) {
        // keys maps a row to its key, and both the images and the text ids are looked up by that
        // key, not by the row number.
        const int32_t key = intAt(keys, i);
        drawImage(g, elementAt(images, key), imageX, rowY, 6);
        s.fontColourIndex = list == 2 || key == lastKey ? 2 : 1;
        drawString(getString(intAt(textIds, key)), g, 0, textX, rowY, 6);
        rowY += rowH;
    }
    s.rowHeight = rowH;
    // The frame is placed relative to the first visible row: item 4 with row 2 on top lies two row
    // heights below listTop.
    s.selectionY = (s.touchItem - s.firstVisibleRow) * rowH + s.listTop;
    g->setColor(0xFC7704);
    g->drawRect(s.listBoxX, s.selectionY, s.listBoxWidth, rowH);
}

// Sizes the button around its measured text and places it for the current slot. paintButton and
// hitTestTouch use the stored rectangle.
void IMarquee::layoutButton() {
    IMarquee_Statics& s = IMarqueeStatics();
    measure(getString(s.currentButtonText));
    const int32_t space = getGlyphValue(32, s.glyphFieldWidth);
    const int32_t third = getGlyphValue(32, s.glyphFieldHeight) / 3;
    // The padding is a third of the space glyph's height value, raised to an even number so that
    // it splits equally above and below: 5 becomes 6.
    s.buttonHeight = s.textBlockHeight + third + (third % 2 != 0 ? 1 : 0);
    s.buttonWidth = s.textBlockWidth + space / 2;
    s.buttonX = s.halfWidth - s.buttonWidth / 2;
    const int32_t slot = s.currentSlot;
    if (intAt(s.slotTypes, slot) == 4 || slot == s.slotOptional) {
        // Here and for the link slots buttonY is the centre line less half the height. The
        // override for the optional slot sets the top edge directly.
        s.buttonY = s.middleY - s.buttonHeight / 2;
    } else if (slot == s.slotPropertyLink || slot == s.slotLink) {
        s.buttonY = s.bottomY - s.buttonHeight / 2;
    }
    if (option() && slot == s.slotOptional) s.buttonY = s.screenHeight * 80 / 100;
}

void IMarquee::paintButton(javax_microedition_lcdui_Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (!s.hasLink) return;
    int32_t fill = option() ? 0xFF7F00 : s.accentColour;
    if (s.pointerAction == kActionButton) {
        g->setColor(0xDE9C00);
        // drawRect covers one pixel more than its size in each direction, which is why these sizes
        // look uneven. A button 60 wide at 90 fills 90 to 149, the inner frame lies on 89 and 150
        // and the outer one on 88 and 151.
        g->drawRect(s.buttonX - 2, s.buttonY - 2, s.buttonWidth + 3, s.buttonHeight + 4);
        g->drawRect(s.buttonX - 1, s.buttonY - 1, s.buttonWidth + 1, s.buttonHeight + 2);
        fill = 0x5800F2;
    }
    g->setColor(fill);
    g->fillRect(s.buttonX, s.buttonY, s.buttonWidth, s.buttonHeight + 1);
    s.fontColourIndex = 0;
    drawString(getString(s.currentButtonText), g, 0, s.halfWidth, s.buttonY + s.buttonHeight / 2, 3);
}

void IMarquee::drawSoftKeys(javax_microedition_lcdui_Graphics* g) {
    IMarquee_Statics& s = IMarqueeStatics();
    // With a command listener the screen is left through commands, so no key is drawn, and
    // hitTestTouch leaves out the key's area as well.
    if (s.hasCommandListener) return;
    const int32_t x = s.screenWidth - s.softKeyMarginY;
    const int32_t y = s.screenHeight - 2;
    Object* key = uiImage(12);
    Object* symbol = uiImage(8);
    drawImage(g, uiImage(s.pointerAction == kActionBack ? 13 : 12), x, y, 40);
    // Centres the symbol on the key although both are anchored bottom right. With a key of 30 and
    // a symbol of 10 the symbol's right edge is at x - 10, so its middle is at x - 15, the key's
    // middle.
    drawImage(g, symbol, x + widthOf(symbol) / 2 - widthOf(key) / 2,
              y + heightOf(symbol) / 2 - heightOf(key) / 2, 40);
}

// Draws a triangle with its tip at (x, y) and then a smaller one in colour over it, leaving a blue
// rim. Unflipped it points up or right, flipped down or left.
void IMarquee::drawArrow(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t size,
                         int32_t colour, bool vertical, bool flip) {
    const int32_t dir = flip ? -1 : 1;
    // An odd size gives the triangle a middle pixel for its tip: 22 becomes 21, with a half width
    // of 10 on each side.
    const int32_t odd = size % 2 == 0 ? size - 1 : size;
    const int32_t h = odd >> 1;
    const int32_t k = dir * h;
    g->setColor(0x00B4EF);
    if (vertical) {
        g->fillTriangle(x, y, x - h, y + k, x + h, y + k);
    } else {
        g->fillTriangle(x, y, x - k, y - h, x - k, y + h);
    }
    g->setColor(colour);
    if (vertical) {
        const int32_t l = y + dir * (h - 1);
        g->fillTriangle(x, y + dir, x - h + 2, l, x + h - 2, l);
    } else {
        const int32_t l = x + (1 - h) * dir;
        g->fillTriangle(x - dir, y, l, y - h + 2, l, y + h - 2);
    }
}

void IMarquee::drawGradient(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                            int32_t width, int32_t height, int32_t fromRgb, int32_t toRgb, bool) {
    IMarquee_Statics& s = IMarqueeStatics();
    // The height is cut before the colours are worked out, so a shortened area still runs through
    // the whole blend. A height of 0 or less skips the loop and with it the division.
    if (y + height > s.screenHeight) height = s.screenHeight - y;
    if (x + width > s.screenWidth) width = s.screenWidth - x;
    const int32_t fr = fromRgb >> 16 & 0xFF, fg = fromRgb >> 8 & 0xFF, fb = fromRgb & 0xFF;
    const int32_t tr = toRgb >> 16 & 0xFF, tg = toRgb >> 8 & 0xFF, tb = toRgb & 0xFF;
    for (int32_t k = 0; k < height; ++k) {
        g->setColor(fr + k * (tr - fr) / height, fg + k * (tg - fg) / height,
                    fb + k * (tb - fb) / height);
        g->drawLine(x, y + k, x + width, y + k);
    }
}

void IMarquee::drawProgressBar(javax_microedition_lcdui_Graphics* g, int32_t y, int32_t width,
                               int32_t done, int32_t total) {
    const int32_t x0 = (IMarqueeStatics().screenWidth - width) / 2;
    g->setColor(0xFFFFFF);
    g->drawRect(x0, y, width, 6);
    // Without steps there is nothing to divide by: the outline alone.
    if (total <= 0) return;
    g->setColor(0xFF0000);
    // Keeps a gap of one pixel inside the outline. At a width of 180, 7 of 14 steps fill 7 * 176 /
    // 14 + 1 = 89 pixels. The minimum keeps a count past the total inside the bar.
    g->fillRect(x0 + 2, y + 2, std::min(done, total) * (width - 4) / total + 1, 3);
}

void IMarquee::setClipClamped(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                              int32_t h) {
    IMarquee_Statics& s = IMarqueeStatics();
    g->setClip(std::max(x, 0), std::max(y, 0), std::min(w, s.screenWidth), std::min(h, s.screenHeight));
}

// Turns a touch into an action, using the geometry of the last painting. It returns 0 when nothing
// is hit, and also when the touch has just selected another row.
int32_t IMarquee::hitTestTouch(int32_t x, int32_t y) {
    IMarquee_Statics& s = IMarqueeStatics();
    // active goes false before the images are released, so the size lookups below are not reached
    // after the exit.
    if (x <= 0 || y <= 0 || s.state == kLoading || !s.active) return 0;
    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    if (!s.touchEnabled) {
        if (s.buttonX < x && x < s.buttonX + s.buttonWidth && s.buttonY < y &&
            y < s.buttonY + s.buttonHeight) {
            return kActionButton;
        }
    } else {
        // Sets the reach of the scroll arrows' touch areas, which is far larger than the arrows
        // drawn. Images of 30 and 10 on a 240 by 320 screen give 30 + 10 + 2 + 16 + 1 = 59.
        const int32_t a = widthOf(elementAt(elementAt(s.listImages, s.currentList), 0)) +
                          widthOf(uiImage(5)) + W / 100 + H * 5 / 100 + 1;
        bool inside = s.listBoxX + 3 * (W / 100) < x && x < s.listBoxX + s.listBoxWidth - 3 * (W / 100);
        // Rows from an older list's geometry past this list's rows are no rows.
        const int32_t last = std::min(s.firstVisibleRow + s.visibleRows, s.currentListRows);
        // Rows are tested before the scroll arrows, because the arrows' areas reach into the list
        // and a touch on a row must win.
        for (int32_t i = s.firstVisibleRow; i < last; ++i) {
            const int32_t k = i - s.firstVisibleRow;
            if (inside && s.listTop + k * s.rowHeight < y && y < s.listTop + (k + 1) * s.rowHeight) {
                // The first touch on a row only selects it. A second touch on the same row opens
                // it.
                if (i == s.touchItem) return kActionSelect;
                s.touchItem = i;
                return 0;
            }
        }
        const int32_t w12 = widthOf(uiImage(12));
        // The scroll arrows answer in a narrower column than the rows, clear of the screen's sides
        // by about one and a half key widths.
        if (inside) inside = 3 * w12 / 2 + 2 < x && x < W - 3 * w12 / 2 + 2;
        if (s.currentListRows > s.visibleRows && inside) {
            // The up and down tests ask for the selection and not for the scroll position, the
            // same condition under which browse moves it.
            if (s.touchItem > 0 && s.upArrowY - (a - 2) / 2 < y && y < s.upArrowY + a - 2) {
                return kActionUp;
            }
            if (s.touchItem < s.currentListRows - 1 && s.downArrowY - (a - 2) / 2 < y &&
                y < s.downArrowY + a - 2) {
                return kActionDown;
            }
        }
    }
    const int32_t w7 = widthOf(uiImage(7));
    const int32_t h7 = heightOf(uiImage(7));
    // The page arrows answer two image widths in from the side and one image height either way
    // from the middle, on list pages too. With fewer than two pages changePage ignores the action.
    if (H / 2 - h7 < y && y < H / 2 + h7) {
        if (0 < x && x < 2 * w7) return kActionPrevious;
        if (W - 2 * w7 < x && x < W + w7) return kActionNext;
    }
    if (s.hasCommandListener) return 0;
    const int32_t w13 = widthOf(uiImage(13));
    const int32_t h13 = heightOf(uiImage(13));
    if (y < H - 2 * h13 || y > H) return 0;
    // The left soft key's area gives no action. Only the right one leads back.
    if (s.softKeyMarginX < x && x < s.softKeyMarginX + 2 * w13) return 0;
    if (W - 2 * w13 - s.softKeyMarginY < x && x < W - s.softKeyMarginY) return kActionBack;
    return 0;
}
