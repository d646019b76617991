// The page model: the pack's header entry combined with the MIDlet's
// properties into entry slots, list pages, text ids and links.
#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

using marquee::appProperty;
using marquee::elementAt;
using marquee::isEmpty;
using marquee::join;
using marquee::lengthOf;
using marquee::literal;
using marquee::sameText;

namespace {

// All three tests of isStringUsable together: 1 + 2 + 4.
constexpr int32_t kUsable = 7;

// Marks a slot as shown and keeps its link, which may be null for a slot that opens a list. A slot
// outside the table is ignored, as the optional slot is when the pack has none.
void setPresent(int32_t slot, String* link) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* present = static_cast<BoolArray*>(s.slotPresent);
    if (present == nullptr || slot < 0 || slot >= present->m_length) return;
    present->data()[slot] = 1;
    Array::storeReference(static_cast<ObjectArray*>(s.slotLinks), slot, link);
}

bool isPresent(int32_t slot) { return marquee::boolAt(IMarqueeStatics().slotPresent, slot); }

String* trimmed(String* s) { return s != nullptr ? s->trim() : nullptr; }

// The base link with the counted template's suffix.
String* countedBase() {
    IMarquee_Statics& s = IMarqueeStatics();
    return s.linkTemplateCounted
               ? join({static_cast<String*>(s.linkBase), literal(LiteralId::kPromoBaseSuffix)})
               : static_cast<String*>(s.linkBase);
}

}  // namespace

// Reads the header entry, lays out slots and load steps, then fills the slots from the properties.
// The order matters: text ids come before the lists that use them, and the template and base link
// before the links built from them. The module ends up available only when at least one slot has
// something to show.
void IMarquee::loadData() {
    IMarquee_Statics& s = IMarqueeStatics();
    if (!loadPackIndex()) {
        s.available = false;
        logMessage("IMarquee: no cross-promotion pack; the screen is not offered");
        return;
    }
    s.readPosition = 0;
    ByteArray* header = readPackEntry(0);
    if (header == nullptr) {
        s.packOffsetCount = 0;
        s.packOffsets = nullptr;
        s.available = false;
        logMessage("IMarquee: the cross-promotion pack has no header; the screen is not offered");
        return;
    }
    // This field and the block after it are not used, but reading them brings the position to the
    // language codes.
    readUnsignedShort(header);
    readByteArray(header);
    s.languageCodes = readStringArray(header);
    ObjectArray* gameKeys = readStringArray(header);
    s.list0Keys = readStringArray(header);
    s.list1Keys = readStringArray(header);
    s.list2Keys = readStringArray(header);
    const int32_t options = lengthOf(s.packOptions);
    for (int32_t i = 0; i < options; ++i) {
        // Only the value 1 sets an option. A header that ends early reads as 0 and leaves the
        // option off.
        const bool set = readUnsignedShort(header) == 1;
        static_cast<BoolArray*>(s.packOptions)->data()[i] = set ? 1 : 0;
    }
    ByteArray* version = readByteArray(header);
    s.packVersion = version != nullptr ? ObjectRuntime::make<String>(version, 0, version->m_length)
                                       : literal(LiteralId::kEmpty);
    // This pack version has glyph rows of 4 + 2 = 6 bytes with the fields at 2, 4 and 5. It must
    // be known before loadFont sizes its table.
    if (sameText(static_cast<String*>(s.packVersion), literal(LiteralId::kPromoLargeGlyphVersion))) {
        s.glyphExtraBytes = 2;
        s.glyphFieldY = 2;
        s.glyphFieldWidth = 4;
        s.glyphFieldHeight = 5;
    }
    // The header is an array of its own, so the index can go before the strings are used; load
    // step 0 reads it again.
    s.packOffsetCount = 0;
    s.packOffsets = nullptr;
    java_lang_System::gc();

    assignTextIds(gameKeys);
    const int32_t n = lengthOf(gameKeys);
    const bool option = marquee::boolAt(s.packOptions, 0);
    s.gameCount = n;
    // The games come first, then four fixed slots and perhaps the optional one. With 6 games the
    // fixed slots are 6 to 9, and the option adds slot 10.
    s.slotCount = n + 4 + (option ? 1 : 0);
    for (int32_t i = 0; i < options; ++i) {
        auto* steps = static_cast<IntArray*>(s.optionalStep);
        if (marquee::boolAt(s.packOptions, i)) {
            // Options that are set get the next step numbers in turn, and the others take theirs
            // from a separate falling counter so that they use up none.
            steps->data()[i] = ++s.lastFixedStep;
        } else {
            steps->data()[i] = --s.absentStepCounter;
        }
    }
    // Release always follows the last reading step: one option that is set moves it back by one.
    s.releaseStep = ++s.lastFixedStep;

    s.slotLinks = ObjectRuntime::newObjectArray(nullptr, s.slotCount);
    s.slotPresent = ObjectRuntime::newBooleanArray(s.slotCount);
    s.slotTypes = ObjectRuntime::newIntArray(s.slotCount);
    s.slotPropertyLink = n;
    s.slotList0 = n + 1;
    s.slotList1 = n + 2;
    s.slotLink = n + 3;
    s.slotOptional = n + 4;
    s.listRowLinks = ObjectRuntime::newObjectArray(nullptr, 3);
    s.listRowKeys = ObjectRuntime::newObjectArray(nullptr, 3);
    s.listKeyTextIds = ObjectRuntime::newObjectArray(nullptr, 3);
    s.listRowCounts = ObjectRuntime::newIntArray(3);

    String* linkTemplate = appProperty(literal(LiteralId::kPromoTemplate));
    if (linkTemplate != nullptr) {
        s.linkTemplate = linkTemplate->trim();
        s.linkTemplatePresent = true;
        // Decides whether links carry a running number, so it has to be known before the first
        // game link is resolved.
        s.linkTemplateCounted =
            static_cast<String*>(s.linkTemplate)->indexOf(literal(LiteralId::kPromoCountedMarker)) >= 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        resolveSlotLink(i, static_cast<String*>(elementAt(gameKeys, i)), kUsable,
                        literal(LiteralId::kPromoGameParams), static_cast<String*>(s.linkTemplate));
    }
    String* base = trimmed(appProperty(literal(LiteralId::kPromoBaseLink)));
    // An unusable property leaves linkBase as it was.
    if (base != nullptr && isStringUsable(base, kUsable)) s.linkBase = base;
    s.headlineSource = appProperty(literal(LiteralId::kPromoHeadline));
    s.headline = s.headlineSource;

    if (!option) {
        if (!s.linkTemplatePresent) {
            String* link = appProperty(literal(LiteralId::kPromoPropertyLink));
            // Null fails the test too, so trim is only reached with a text.
            if (isStringUsable(link, kUsable)) setPresent(n, link->trim());
        } else if (isStringUsable(static_cast<String*>(s.linkBase), kUsable)) {
            resolveSlotLink(n, literal(LiteralId::kPromoPropertyKey), kUsable, literal(LiteralId::kPromoSpecialParams),
                            countedBase());
        }
    }
    resolveListLinks(0, static_cast<ObjectArray*>(s.list0Keys), n + 1, s.list0LastText,
                     literal(LiteralId::kPromoList0Params));
    resolveListLinks(1, static_cast<ObjectArray*>(s.list1Keys), n + 2, s.list1LastText,
                     literal(LiteralId::kPromoList1Params));
    String* linkBase = static_cast<String*>(s.linkBase);
    if (!option) {
        bool present = false;
        if (!s.linkTemplatePresent) {
            present = isStringUsable(linkBase, kUsable);
        } else {
            // Under this key lookupParameter returns the value itself and not a link, so v only
            // switches the slot on or off. The link stored below is made from the base link.
            String* v = lookupParameter(appProperty(literal(LiteralId::kPromoSpecialParams)),
                                        literal(LiteralId::kPromoBaseKey), linkBase);
            present = isStringUsable(v, kUsable) && isStringUsable(linkBase, kUsable);
        }
        if (present) {
            setPresent(n + 3, s.linkTemplateCounted
                                  ? join({linkBase, literal(LiteralId::kPromoBaseLinkSuffix)})
                                  : linkBase);
        }
    } else if (isStringUsable(linkBase, kUsable)) {
        // With the option set, the base link goes to the optional slot, while the property link,
        // both lists and the plain link slot stay absent.
        setPresent(n + 4, linkBase);
    }
    s.presentCount = countFlaggedEntries();
    s.available = s.presentCount > 0;
    if (!s.available) logMessage("IMarquee: the cross-promotion pack has no page to show");
}

// Hands out text numbers in the order of the pack's texts. With 6 games x is 5 and the fixed texts
// are 10 to 22. A first list of 4 keys takes 23 to 26, a second of 3 keys 27 to 29, and the last
// two texts are 30 and 31.
void IMarquee::assignTextIds(ObjectArray* gameKeys) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t n = lengthOf(gameKeys);
    // No game and one game both give 0, so the numbers after it are the same for either.
    const int32_t x = n > 1 ? n - 1 : 0;
    int32_t* fixed[] = {&s.uiText0,        &s.uiText1,         &s.uiText2,        &s.uiText3,
                        &s.uiText4,        &s.uiText5,         &s.textOkCommand,  &s.textBackCommand,
                        &s.textLinkButton, &s.textGameButton,  &s.uiText10,       &s.uiText11,
                        &s.textConfirm};
    // The order of the array above is the order of the texts in the pack, so moving an element
    // changes which text each id shows.
    for (int32_t k = 0; k < 13; ++k) *fixed[k] = x + 5 + k;
    const int32_t m0 = lengthOf(s.list0Keys);
    if (m0 >= 2) {
        s.list0FirstText = x + 18;
        s.list0LastText = x + 17 + m0;
    } else {
        // A list with fewer than two keys still takes one number, and its first-text id is left
        // alone.
        s.list0LastText = x + 18;
    }
    const int32_t m1 = lengthOf(s.list1Keys);
    if (m1 >= 2) {
        s.list1FirstText = s.list0LastText + 1;
        s.list1LastText = s.list0LastText + m1;
    } else {
        s.list1LastText = s.list0LastText + 1;
    }
    s.uiText13 = s.list1LastText + 1;
    s.textPleaseWait = s.list1LastText + 2;
}

// With a template the key is looked up among the parameters of one shared property and put into
// base. Without one each key has a property of its own, and base is not used.
void IMarquee::resolveSlotLink(int32_t slot, String* key, int32_t flags, String* property,
                               String* base) {
    IMarquee_Statics& s = IMarqueeStatics();
    String* v = s.linkTemplatePresent
                    ? lookupParameter(appProperty(property), key, base)
                    : appProperty(join({literal(LiteralId::kPromoGameLinkPrefix), key}));
    // Leaves the slot absent and the counter unchanged, so the numbers in the links have no gaps.
    if (!isStringUsable(v, flags)) return;
    setPresent(slot, v);
    // The property link shares this method but is not a game: it gets no type and no number.
    if (slot == s.slotPropertyLink) return;
    s.gameSlotCount += 1;
    auto* types = static_cast<IntArray*>(s.slotTypes);
    if (types != nullptr && slot >= 0 && slot < types->m_length) types->data()[slot] = 4;
    if (s.linkTemplateCounted) {
        auto* number = String::valueOf(s.gameSlotCount);
        String* pad = literal(s.gameSlotCount < 10 ? LiteralId::kPromoZeroValue : LiteralId::kEmpty);
        // Replaces the link stored by setPresent with the numbered one. The number counts usable
        // games, not slots: if game 0 has no link, game 1 gets number 1. Numbers below 10 get the
        // extra literal in front.
        Array::storeReference(static_cast<ObjectArray*>(s.slotLinks), slot,
                              join({v, literal(LiteralId::kPromoCounter), pad, number}));
    }
}

// Packs the usable keys of a list into consecutive rows. Links are stored by row and text ids by
// key, and listRowKeys leads from a row to its key.
void IMarquee::resolveListLinks(int32_t list, ObjectArray* keys, int32_t, int32_t lastTextId,
                                String* property) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t m = lengthOf(keys);
    // The three arrays are made before the option is tested, so a list without rows has them too.
    Array::storeReference(static_cast<ObjectArray*>(s.listRowLinks), list,
                          ObjectRuntime::newObjectArray(nullptr, m));
    Array::storeReference(static_cast<ObjectArray*>(s.listRowKeys), list, ObjectRuntime::newIntArray(m));
    Array::storeReference(static_cast<ObjectArray*>(s.listKeyTextIds), list,
                          ObjectRuntime::newIntArray(m));
    if (marquee::boolAt(s.packOptions, 0)) return;
    String* params = s.linkTemplatePresent ? appProperty(property) : nullptr;
    String* names = static_cast<String*>(elementAt(s.listPropertyNames, list));
    int32_t rows = 0;
    for (int32_t j = 0; j < m; ++j) {
        auto* key = static_cast<String*>(elementAt(keys, j));
        String* linkBase = static_cast<String*>(s.linkBase);
        String* value = literal(LiteralId::kEmpty);
        // The last key is the list's own page. Its link comes from the special parameters and the
        // base link, or from the property that carries the list's name alone.
        if (j == m - 1) {
            if (s.linkTemplatePresent && !isEmpty(linkBase)) {
                value = lookupParameter(appProperty(literal(LiteralId::kPromoSpecialParams)), key, countedBase());
            } else if (!s.linkTemplatePresent) {
                value = appProperty(names);
            }
        } else if (!s.linkTemplatePresent) {
            value = appProperty(join({names, literal(LiteralId::kPromoRowKeySeparator), key}));
        } else if (sameText(key, literal(LiteralId::kPromoBaseRowKey))) {
            value = linkBase;
        } else {
            value = lookupParameter(params, key, static_cast<String*>(s.linkTemplate));
        }
        if (!isStringUsable(value, kUsable)) continue;
        Array::storeReference(static_cast<ObjectArray*>(elementAt(s.listRowLinks, list)), rows, value);
        static_cast<IntArray*>(elementAt(s.listRowKeys, list))->data()[rows] = j;
        // The list's texts end at lastTextId. With 4 keys and a last id of 26, key 0 has text 23
        // and key 2 has text 25; if only these two are usable, they become rows 0 and 1.
        static_cast<IntArray*>(elementAt(s.listKeyTextIds, list))->data()[j] = lastTextId - m + 1 + j;
        rows += 1;
    }
    if (rows > 0) {
        // The slot has no link of its own because the links belong to the rows. A list without a
        // usable row stays absent and its count stays 0.
        setPresent(s.slotList0 + list, nullptr);
        static_cast<IntArray*>(s.listRowCounts)->data()[list] = rows;
    }
}

// Finds the key and its separator in params and puts the value that follows into base. A missing
// key, an empty base or a value that means off gives the empty literal instead of null.
String* IMarquee::lookupParameter(String* params, String* key, String* base) {
    String* none = literal(LiteralId::kEmpty);
    if (params == nullptr || key == nullptr || base == nullptr) return none;
    const int32_t c = params->indexOf(join({key, literal(LiteralId::kPromoParamSeparator)}));
    base = base->trim();
    if (c < 0 || base->length() == 0) return none;
    // Skips the key and one character for the separator: a key of 3 characters found at 10 has its
    // value from 14 on.
    const int32_t start = c + key->length() + 1;
    int32_t end = params->indexOf(literal(LiteralId::kPromoParamEnd), start);
    // The last parameter needs no end mark; its value runs to the end of the text.
    if (end < 0) end = params->length();
    String* value = params->substring(start, end)->trim();
    if (value->length() == 0 || sameText(value, literal(LiteralId::kPromoZeroValue)) ||
        marquee::upperEquals(value, LiteralId::kPromoOffValue)) {
        return none;
    }
    if (marquee::upperEquals(value, LiteralId::kPromoNoValue) || sameText(key, literal(LiteralId::kPromoBaseKey))) {
        // Returned unchanged, so that isStringUsable can still recognise and refuse the "no"
        // value, which would be lost inside a link.
        return value;
    }
    String* placeholder = literal(LiteralId::kPromoPlaceholder);
    const int32_t p = base->indexOf(placeholder);
    // A base without a placeholder is already a complete link, and the value has only switched it
    // on.
    if (p < 0) return base;
    return join({base->substring(0, p), value, base->substring(p + placeholder->length())});
}

// Each bit of flags adds a refusal: 1 for null or blank, 2 for the "no" value, 4 for the off and
// zero values. Null passes when bit 1 is not set, so callers that go on to use the text must ask
// for that bit. Spaces around the text and its case do not matter, but the caller's own text is
// not trimmed.
bool IMarquee::isStringUsable(String* s, int32_t flags) {
    if (s == nullptr) return (flags & 1) == 0;
    String* t = s->trim();
    if ((flags & 1) != 0 && t->length() == 0) return false;
    if ((flags & 2) != 0 && marquee::upperEquals(t, LiteralId::kPromoNoValue)) return false;
    if ((flags & 4) != 0 &&
        (marquee::upperEquals(t, LiteralId::kPromoOffValue) || marquee::upperEquals(t, LiteralId::kPromoZeroValue))) {
        return false;
    }
    return true;
}

// Counts over the whole slot table, lists and links included, and gives 0 while there is no table.
int32_t IMarquee::countFlaggedEntries() {
    const int32_t n = lengthOf(IMarqueeStatics().slotPresent);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) count += isPresent(i) ? 1 : 0;
    return count;
}

// Returns the lowest present slot, so games come before the lists and links behind them, or -1
// when nothing is present.
int32_t IMarquee::firstFlaggedEntry() {
    const int32_t n = lengthOf(IMarqueeStatics().slotPresent);
    for (int32_t i = 0; i < n; ++i) {
        if (isPresent(i)) return i;
    }
    return -1;
}
