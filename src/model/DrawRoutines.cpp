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
    for (auto& a : g.arrays) a = std::make_unique<CMyObArray>();
    for (auto& a : g.typedArrays) a = std::make_unique<CMyObArray>();
    g.dottedPen = Pen{PenStyle::Dot, 1, RGB(0, 0, 0)};
    g.widePen = Pen{PenStyle::Solid, 2, RGB(0, 0, 0)};
    g.defaultTextFont = DefaultTextFont();
    g.defaultFontSlot = nullptr;
    SchematicAbortFlag = false;
    g.initialised = true;
}
