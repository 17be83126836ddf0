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
    // 2 printing, 1 copying a picture, 0 painting.
    int outputPurpose = 0;
    // Height of "0" in the schematic's text font, measured while drawing.
    int textLineHeight = 0;
};

SchematicViewState& SchematicView();
inline double SchematicZoom() { return SchematicView().zoom > 0 ? SchematicView().zoom : 1.0; }

// The grid unit of text layout, in schematic units.
inline constexpr int kTextGridUnit = 32;
