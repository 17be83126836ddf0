#pragma once
#include "platform/Geometry.h"

// Program-wide settings of the schematic editor that parts and wiring read.
struct SchematicSettings {
    // Schematic units per grid cell; symbol units are one thirty-second of it.
    int gridStep = 96;
    // The schematic colour table; entry 1 marks the unmodelled pins.
    // "Use Perp Lines": wires are drawn horizontal or vertical only.
    bool usePerpLines = true;
    COLORREF colorTable[2] = {RGB(0, 0, 0), RGB(255, 0, 0)};

    static SchematicSettings& Get() {
        static SchematicSettings settings;
        return settings;
    }
    // Symbol units to schematic units.
    double SymbolScale() const { return gridStep / 32.0; }
};
