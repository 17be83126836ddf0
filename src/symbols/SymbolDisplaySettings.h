#pragma once
// Program-wide values the symbol graphics draw with when no part or circuit
// document supplies them: the application's default fonts and grid, the
// schematic's current grid size and the user's drawing preferences.
#include "platform/Geometry.h"
#include "symbols/SymbolPart.h"

// Logical units per thickness step on the schematic, and the factor of text
// sizes there; a text measurement may change it for its own duration.
inline double LineWidthScale = 8.0;

struct SymbolDisplaySettings {
    // The program's grid pitch in device units (8.0 x 12.0).
    int gridPitch = 96;
    // The schematic's current grid size in device units (its zoom).
    int currentGridSize = 96;
    // The application's current grid size, used for fonts without a part.
    int appGridSize = 96;
    bool drawEllipsesWhileMoving = true;
    // The application's window origin, which symbol previews map from.
    CPoint windowOrigin{0, 0};
    LogFont defaultPinFont = MakeFont(-8);
    LogFont printFont = MakeFont(-10);
    LogFont defaultTextFonts[5] = {MakeFont(-10), MakeFont(-10), MakeFont(-10), MakeFont(-10),
                                   MakeFont(-10)};

    LogFont DefaultTextFont(TextFieldKind kind) const {
        return defaultTextFonts[static_cast<int>(kind)];
    }

    static SymbolDisplaySettings& Get() {
        static SymbolDisplaySettings settings;
        return settings;
    }

private:
    static LogFont MakeFont(int height) {
        LogFont f;
        f.height = height;
        const char face[] = "Arial";
        for (size_t i = 0; i < sizeof face; ++i) f.faceName[i] = face[i];
        return f;
    }
};
