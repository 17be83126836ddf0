#pragma once
// The schematic's drawing set-up: the globals made at start-up (pens, the
// default text font, the editor's shared arrays) and the view state that
// elements read while they draw. The schematic view keeps the view state
// current while it paints, prints or copies a picture.
#include <memory>

#include "model/MyObArray.h"
#include "platform/DrawContext.h"

class CLetter;

struct SchematicGlobals {
    bool initialised = false;
    // Editor state words; their meaning is the editor's.
    int editorState[4] = {0, 0, 0, 0};
    // Shared element arrays of the editor.
    std::unique_ptr<CMyObArray> arrays[2];
    std::unique_ptr<CMyObArray> typedArrays[2];
    Pen dottedPen;
    Pen widePen;
    LogFont defaultTextFont;
    const LogFont* defaultFontSlot = nullptr;
    // Wire and junction colours of every schematic, and the width of a plain
    // segment's pen in logical units.
    COLORREF wireColor = RGB(0, 0, 255);
    COLORREF junctionColor = RGB(0, 0, 255);
    double gridFactor = 8.0;
};

// The text font a schematic starts with: Arial, 12 by 9, draft quality.
LogFont DefaultTextFont();

// Process-wide, made once by InitSchematicGlobals.
SchematicGlobals& GetSchematicGlobals();
void InitSchematicGlobals();

// What the schematic view tells the elements while they draw.
struct SchematicViewState {
    CPoint scrollOffset{0, 0};
    double zoom = 1.0;
    double fontScale = 1.0;
    // 1 line-by-line text, 2 word-wrapped text, other values ordinary.
    int outputForm = 0;
    bool solidDrawing = false;
    const CLetter* currentLetter = nullptr;
    // What the current output is for: 0 painting after an update, 1 and 2
    // black on white (copying a picture, printing), 3 always inverting, 5
    // erasing, 6 the editor's selection painting.
    int outputPurpose = 0;
    // The document's selection marks are drawn over the parts.
    bool selectionMarksShown = false;
    // The editor's mouse tools: a drag is in progress; the selection moves
    // by the keyboard.
    bool dragInProgress = false;
    bool keyboardMove = false;
    // Height of "0" in the schematic's text font, measured while drawing.
    int textLineHeight = 0;
};

SchematicViewState& SchematicView();
inline double SchematicZoom() { return SchematicView().zoom > 0 ? SchematicView().zoom : 1.0; }

// The darker form of a colour the selection is drawn in.
COLORREF DarkenColor(COLORREF color);
// How much a dot's sizes shrink at the view scale.
double ZoomDotScale(double scale);

// The grid unit of text layout, in schematic units.
inline constexpr int kTextGridUnit = 32;
