/*
 * Keeps the process-wide drawing state in two function-local statics, each built on first use.
 * InitSchematicGlobals must run before anyone uses the element arrays, which are null until then.
 * The colour and scale functions only calculate and touch neither object.
 */
#include "model/DrawRoutines.h"

#include <cstring>

#include "model/GeometryRoutines.h"

SchematicGlobals& GetSchematicGlobals() {
    static SchematicGlobals globals;
    return globals;
}

SchematicViewState& SchematicView() {
    static SchematicViewState state;
    return state;
}

LogFont DefaultTextFont() {
    LogFont font;
    font.height = 12;
    font.width = 9;
    font.weight = 400;
    font.charSet = 255;
    font.quality = 1;
    std::strncpy(font.faceName, "Arial", sizeof font.faceName - 1);
    return font;
}

void InitSchematicGlobals() {
    SchematicGlobals& g = GetSchematicGlobals();
    for (int& word : g.editorState) word = 0;
    g.editorState[0] = 32;
    // A second run frees the arrays made by the first, so pointers to them must not be kept across
    // it.
    for (auto& a : g.arrays) a = std::make_unique<CMyObArray>();
    for (auto& a : g.typedArrays) a = std::make_unique<CMyObArray>();
    g.dottedPen = Pen{PenStyle::Dot, 1, RGB(0, 0, 0)};
    g.widePen = Pen{PenStyle::Solid, 2, RGB(0, 0, 0)};
    g.defaultTextFont = DefaultTextFont();
    g.defaultFontSlot = nullptr;
    SchematicAbortFlag = false;
    g.initialised = true;
}

COLORREF DarkenColor(COLORREF color) {
    const uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    uint8_t x = r;
    if ((b & 0x80) == 0) {
        x = static_cast<uint8_t>(~b);
    } else if ((g & 0x80) == 0) {
        x = static_cast<uint8_t>(~g);
    } else if ((r & 0x80) == 0) {
        x = static_cast<uint8_t>(~r);
    }
    return RGB(x / 2, g / 2, b / 2);
}

// The bounds rise, so the first one above the scale picks the step: 0.1 takes 0.1 and gives 0.1 +
// 0.025 = 0.125, while 1.0 takes 0.125 and gives 0.375.
double ZoomDotScale(double scale) {
    double step = 0.125;
    if (scale < 0.03) {
        step = 1.0 / 30;
    } else if (scale < 0.045) {
        step = 0.04;
    } else if (scale < 0.06) {
        step = 0.05;
    } else if (scale < 0.1) {
        step = 1.0 / 13;
    } else if (scale < 0.15) {
        step = 0.1;
    }
    return step + scale / 4;
}
