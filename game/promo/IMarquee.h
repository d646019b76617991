// The cross-promotion screen: a self-contained module whose whole state is
// static. The game offers it from the main menu (state 12); it reads its own
// resource pack and can open a link through the platform request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "platform/lcdui/javax_microedition_lcdui_CommandListener.h"
#include "runtime/lang/java_lang_Runnable.h"

class ByteArray;
class ObjectArray;
class ShortArray;
class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_midlet_MIDlet;

struct IMarquee_Statics {
    // ---- pack, version and layout ----------------------------------------
    Object* expectedVersion;  // String
    Object* packVersion;      // String
    Object* pendingLink;      // String
    int32_t accentColour;
    int32_t softKeyMarginX;
    int32_t softKeyMarginY;
    int32_t topMargin;
    int32_t middleY;
    int32_t bottomY;
    int32_t charSpacingAdjust;
    Object* packOptions;   // boolean[1]
    Object* optionalStep;  // int[1]
    int32_t releaseStep;
    int32_t absentStepCounter;
    int32_t lastFixedStep;
    int32_t slotPropertyLink;
    int32_t slotList0;
    int32_t slotList1;
    int32_t slotLink;
    int32_t slotOptional;
    // ---- text ids from the header ------------------------------------------
    int32_t uiText0;
    int32_t uiText1;
    int32_t uiText2;
    int32_t uiText3;
    int32_t uiText4;
    int32_t uiText5;
    int32_t textOkCommand;
    int32_t textBackCommand;
    int32_t textLinkButton;
    int32_t textGameButton;
    int32_t uiText10;
    int32_t uiText11;
    int32_t textConfirm;
    int32_t list0FirstText;
    int32_t list0LastText;
    int32_t list1FirstText;
    int32_t list1LastText;
    int32_t uiText13;
    int32_t textPleaseWait;
    // ---- pack index and font -------------------------------------------------
    int32_t uiImageCount;
    int32_t packOffsetCount;
    Object* packOffsets;  // int[]
    int32_t readPosition;
    Object* glyphTable;  // byte[]
    int32_t fontHeight;
    int32_t glyphFieldX;
    int32_t glyphFieldY;
    int32_t glyphFieldWidth;
    int32_t glyphFieldHeight;
    Object* fontImages;  // Object[]
    int32_t fontColourIndex;
    Object* lineWidths;  // int[]
    int32_t textBlockHeight;
    int32_t textBlockWidth;
    bool measureOnly;
    // ---- entries, lists and languages ------------------------------------------
    Object* listPropertyNames;  // Object[3] of String
    Object* linkTemplate;       // String
    bool linkTemplateCounted;
    bool linkTemplatePresent;
    Object* languageCodes;  // Object[] of String
    Object* list0Keys;
    Object* list1Keys;
    Object* list2Keys;
    int32_t gameCount;
    int32_t slotCount;
    Object* strings;     // Object[] of String
    Object* stringEnds;  // short[]
    bool visited;
    bool visitedLookedUp;
    Object* midlet;
    bool active;
    bool available;
    int32_t state;
    int32_t touchAction;
    int32_t currentSlot;
    int32_t loadStep;
    int32_t loadStepCount;
    Object* uiImages;             // Object[] of Image
    Object* slotImages;           // Object[] of Image
    Object* languageImage;        // Image
    Object* extraLanguageImage;   // Image
    Object* listImages;           // Object[3]
    Object* listRowLinks;         // Object[3]
    Object* listRowKeys;          // Object[3]
    Object* listKeyTextIds;       // Object[3]
    Object* listRowCounts;        // int[3]
    int32_t currentList;
    int32_t currentListRows;
    int32_t firstVisibleRow;
    int32_t touchItem;
    int32_t presentCount;
    Object* slotLinks;    // Object[]
    Object* slotTypes;    // int[]
    Object* slotPresent;  // boolean[]
    int32_t gameSlotCount;
    bool hasLink;
    bool touchEnabled;
    int32_t currentButtonText;
    int32_t languageIndex;
    Object* headline;     // String
    Object* loadingText;  // String
    Object* linkBase;     // String
    Object* linkUrl;      // String
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t halfWidth;
    int32_t halfHeight;
    int32_t pointerAction;
    bool touchActionPending;
    bool linkMode;
    int32_t glyphExtraBytes;
    Object* lineBreaks;  // short[50]
    // ---- painting: geometry recorded for touch, arrow effect ---------------------
    int32_t buttonX;
    int32_t buttonY;
    int32_t buttonWidth;
    int32_t buttonHeight;
    int32_t listBoxX;
    int32_t listBoxWidth;
    int32_t listTop;
    int32_t rowHeight;
    int32_t visibleRows;
    int32_t selectionY;
    int32_t upArrowY;
    int32_t downArrowY;
    bool leftArrowPressed;
    bool rightArrowPressed;
    int32_t arrowFlashFrames;
    // ---- input: commands ---------------------------------------------------------
    Object* okCommand;
    Object* backCommand;
    // ---- visited record and link ---------------------------------------------------
    int8_t newIconVisible;
    int64_t newIconToggleTime;
    int8_t linkAvailable;
    // ---- lifecycle -------------------------------------------------------------------
    Object* display;
    bool hasCommandListener;
    Object* commandListener;
    Object* instance;  // IMarquee, made only together with a listener
    int32_t pageTextId;
    // ---- kept by this build ----------------------------------------------------------
    Object* headlineSource;  // the headline property as read, prepared anew at each load
    bool packDamageLogged;
};

inline constexpr uint32_t kMarqueeStaticReferences[] = {
    offsetof(IMarquee_Statics, expectedVersion),
    offsetof(IMarquee_Statics, packVersion),
    offsetof(IMarquee_Statics, pendingLink),
    offsetof(IMarquee_Statics, packOptions),
    offsetof(IMarquee_Statics, optionalStep),
    offsetof(IMarquee_Statics, packOffsets),
    offsetof(IMarquee_Statics, glyphTable),
    offsetof(IMarquee_Statics, fontImages),
    offsetof(IMarquee_Statics, lineWidths),
    offsetof(IMarquee_Statics, listPropertyNames),
    offsetof(IMarquee_Statics, linkTemplate),
    offsetof(IMarquee_Statics, languageCodes),
    offsetof(IMarquee_Statics, list0Keys),
    offsetof(IMarquee_Statics, list1Keys),
    offsetof(IMarquee_Statics, list2Keys),
    offsetof(IMarquee_Statics, strings),
    offsetof(IMarquee_Statics, stringEnds),
    offsetof(IMarquee_Statics, midlet),
    offsetof(IMarquee_Statics, uiImages),
    offsetof(IMarquee_Statics, slotImages),
    offsetof(IMarquee_Statics, languageImage),
    offsetof(IMarquee_Statics, extraLanguageImage),
    offsetof(IMarquee_Statics, listImages),
    offsetof(IMarquee_Statics, listRowLinks),
    offsetof(IMarquee_Statics, listRowKeys),
    offsetof(IMarquee_Statics, listKeyTextIds),
    offsetof(IMarquee_Statics, listRowCounts),
    offsetof(IMarquee_Statics, slotLinks),
    offsetof(IMarquee_Statics, slotTypes),
    offsetof(IMarquee_Statics, slotPresent),
    offsetof(IMarquee_Statics, headline),
    offsetof(IMarquee_Statics, loadingText),
    offsetof(IMarquee_Statics, linkBase),
    offsetof(IMarquee_Statics, linkUrl),
    offsetof(IMarquee_Statics, lineBreaks),
    offsetof(IMarquee_Statics, okCommand),
    offsetof(IMarquee_Statics, backCommand),
    offsetof(IMarquee_Statics, display),
    offsetof(IMarquee_Statics, commandListener),
    offsetof(IMarquee_Statics, instance),
    offsetof(IMarquee_Statics, headlineSource),
};

inline IMarquee_Statics& IMarqueeStatics() {
    return staticFields<IMarquee_Statics>(StaticGroup::IMarquee);
}

class IMarquee : public Object,
                 public java_lang_Runnable,
                 public javax_microedition_lcdui_CommandListener {
    MANAGED_CLASS(Object, ClassId::IMarquee)
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<IMarquee_Statics>(StaticGroup::IMarquee, kMarqueeStaticReferences);

    // Module states and action codes.
    static constexpr int32_t kLoading = 0;
    static constexpr int32_t kBrowsing = 1;
    static constexpr int32_t kExit = 4;
    static constexpr int32_t kOpenLink = 6;
    static constexpr int32_t kLinkMode = 7;
    static constexpr int32_t kActionUp = 21;
    static constexpr int32_t kActionDown = 32;
    static constexpr int32_t kActionPrevious = 23;
    static constexpr int32_t kActionNext = 24;
    static constexpr int32_t kActionSelect = 25;
    static constexpr int32_t kActionBack = 26;
    static constexpr int32_t kActionButton = 27;

    // The blink period of the "new" badge.
    static constexpr int64_t kNewIconBlinkMs = 800;
    // The line table holds a count and two shorts a line.
    static constexpr int32_t kMaxWrappedLines = 24;
    // The per-line widths of a drawn text.
    static constexpr int32_t kMaxDrawnLines = 10;

    void* getInterface(int32_t interfaceId) override;
    // Does nothing.
    void run() override;
    // OK selects, Back leaves; only for a caller that gave a listener.
    void commandAction(javax_microedition_lcdui_Command* command,
                       javax_microedition_lcdui_Displayable* displayable) override;

    // The class initialiser (statics block step 15).
    static void staticInit(StaticClass* block);

    // ---- the pack ------------------------------------------------------------------
    static bool loadPackIndex();
    // The entry's bytes, or null when it is absent or the pack is damaged.
    static ByteArray* readPackEntry(int32_t entry);
    // Field readers at readPosition; past the data they give 0, null or an
    // empty array and leave the position at the end.
    static int32_t readUnsignedShort(ByteArray* data);
    static ByteArray* readByteArray(ByteArray* data);
    static javax_microedition_lcdui_Image* readImage(ByteArray* data);
    static ObjectArray* readStringArray(ByteArray* data);
    static void runLoadStep(int32_t step);

    // ---- the page model --------------------------------------------------------------
    static void loadData();
    static void assignTextIds(ObjectArray* gameKeys);
    static void resolveSlotLink(int32_t slot, String* key, int32_t flags, String* property,
                                String* base);
    static void resolveListLinks(int32_t list, ObjectArray* keys, int32_t slot, int32_t lastTextId,
                                 String* property);
    static String* lookupParameter(String* params, String* key, String* base);
    static bool isStringUsable(String* s, int32_t flags);
    static int32_t countFlaggedEntries();
    static int32_t firstFlaggedEntry();

    // ---- texts -------------------------------------------------------------------------
    static String* getString(int32_t textId);
    static int32_t getGlyphValue(int32_t c, int32_t field);
    static ShortArray* wrapText(String* text, int32_t maxWidth, int32_t ignored, bool honourMarks);
    static String* insertLineBreakMarks(String* text, int32_t width);
    static String* removeLineBreakMarks(String* text);
    static String* wrapToWidth(String* text, int32_t width, int32_t maxLines, bool withMarks);
    static void wrapAllTexts();
    static void wrapToTwoLines();

    // ---- lifecycle -----------------------------------------------------------------------
    // The MIDlet, the game's Display (only tested and kept), the screen size
    // and a listener (null in this game).
    static void init(javax_microedition_midlet_MIDlet* midlet, Object* display, int32_t width,
                     int32_t height, Object* listener);
    static void enter(String* loadingText, int32_t languageIndex);
    static void startScreen(String* loadingText, int32_t languageIndex);
    // One step of the state machine; true when the module has finished.
    static bool update(int32_t action);
    static void enterLinkMode();
    static void selectEntry();
    static void releaseResources(bool all);

    // ---- painting and touch --------------------------------------------------------------
    static void paint(javax_microedition_lcdui_Graphics* g);
    static void paintPage(javax_microedition_lcdui_Graphics* g);
    static void paintListPage(javax_microedition_lcdui_Graphics* g);
    static void layoutButton();
    static void paintButton(javax_microedition_lcdui_Graphics* g);
    static void drawSoftKeys(javax_microedition_lcdui_Graphics* g);
    static void drawArrow(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t size,
                          int32_t colour, bool vertical, bool flip);
    // Draws, or with measureOnly set only measures, a text in the module font.
    static void drawString(String* text, javax_microedition_lcdui_Graphics* g, int32_t maxWidth,
                           int32_t x, int32_t y, int32_t anchor);
    static void drawGradient(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t fromRgb, int32_t toRgb,
                             bool twoWay);
    static void drawProgressBar(javax_microedition_lcdui_Graphics* g, int32_t y, int32_t width,
                                int32_t done, int32_t total);
    static void setClipClamped(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                               int32_t w, int32_t h);
    // Sets palette entry paletteIndex of the PNG in place and decodes it.
    static javax_microedition_lcdui_Image* setPngPaletteColor(ByteArray* png, int32_t offset,
                                                              int32_t length, int32_t paletteIndex,
                                                              int32_t rgb);
    // The action code of the module's touch area under (x, y); 0 while the
    // module screen is not running.
    static int32_t hitTestTouch(int32_t x, int32_t y);

    // ---- visited record and link -------------------------------------------------------
    static void recordVisit();
    // Whether the visited record exists, looked up at most once per run.
    static bool wasVisited();
    // Blinks the game's icon beside the module's menu entry until the module
    // has been opened once; true when the badge applies.
    static bool drawNewIcon(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* icon,
                            int32_t x, int32_t y, int32_t anchor);
    static bool readLinkProperty();
    static void openPendingLink();
};
