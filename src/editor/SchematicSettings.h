#pragma once
// Program-wide settings of the schematic editor that parts and wiring read.
struct SchematicSettings {
    // Schematic units per grid cell; symbol units are one thirty-second of it.
    int gridStep = 96;

    static SchematicSettings& Get() {
        static SchematicSettings settings;
        return settings;
    }
    // Symbol units to schematic units.
    double SymbolScale() const { return gridStep / 32.0; }
};
