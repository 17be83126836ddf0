#pragma once
// The profile settings a new circuit starts from. The application fills the
// one record at start-up from the user's profile; every document copies it
// when it is made, so a later change of a setting leaves open circuits as
// they are.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/DrawContext.h"

struct CircuitDefaults {
    // Engine and simulation.
    int32_t SimulationMode = 1;
    bool ProbeDeep = false;
    bool ProbeWide = false;
    bool GenerateCurrents = false;
    // A new run replaces the old graphs and results ("ReplaceResults").
    bool ReplaceResults = true;
    // New primitive parts get a process model of their own instead of
    // sharing one of the same name.
    bool UniqueModels = false;

    // Schematic display and editing.
    int32_t ShowGrid = 1;
    int32_t ShowBorder = 1;
    int32_t ShowTitleBox = 1;
    int32_t ShowPageBoundaries = 1;
    int32_t PositionOfTitleBox = 0;
    int32_t m_useLogForVoltageNodeSize = 0;
    int32_t m_useLogForVoltageNodeColor = 0;
    int32_t m_useLogForBranchCurrentSize = 0;
    int32_t m_useLogForBranchCurrentColor = 0;
    int32_t ShowDeviceNames = 0;
    int32_t ShowPinNames = 0;
    int32_t ShowPadNames = 0;
    int32_t ShowTitles = 1;
    int32_t ShowPartText = 1;
    int32_t ShowPartValues = 1;
    // "Show Node Numbers": node names shown on a new circuit.
    int32_t ShowNodeNumbers = 0;
    int16_t ShowPinVertex = 1;
    int32_t TiePartNamesToDevices = 1;
    int32_t ShowAllPartsInMenu = 1;
    int32_t m_use_x_for_noModelPins = 1;
    int32_t SnapToGrid = 1;
    int32_t GravityPixels = 5;
    int32_t Gridspacing = 96;
    double ZoomFactor = 0.125;
    // Hundredths: 100 is a scale of 1.0.
    int32_t TitleBoxScale = 100;
    int32_t USE_HL = 0;
    int32_t SYMBOL_CLASS = 0;
    bool UseWireColoring = true;
    COLORREF VERTEX = 0x00FF00;
    COLORREF SEGMENT = 0xFF0000;
    COLORREF HIGH_LOGIC_WIRE = 0x0000FF;
    COLORREF LOW_LOGIC_WIRE = 0xFF0000;

    // Printing.
    int32_t PrintTopMargin = 50;
    int32_t PrintLeftMargin = 50;
    int32_t PrintBottomMargin = 50;
    int32_t PrintRightMargin = 50;
    int32_t PrintoutResolution = 100;

    // Fonts: the main font's face (empty when the application has none) and
    // size in tenths of a point, and the colours of the circuit's text kinds.
    std::string FONT = "Arial";
    int32_t POINT_SIZE = 100;
    COLORREF FREETEXT_COLOR = 0x000000;
    COLORREF REFNAME_COLOR = 0x000080;
    COLORREF VALUE_COLOR = 0x008000;
    COLORREF PART_STATIC_COLOR = 0x000000;
    COLORREF DEVTITLE_COLOR = 0x800000;
    COLORREF NODE_NAME_COLOR = 0x0000FF;
    // The application's descriptions of the circuit's text fonts; none
    // leaves a new circuit the built-in text font.
    std::optional<LogFont> FREETEXT_FONT;
    std::optional<LogFont> REFNAME_FONT;
    std::optional<LogFont> VALUE_FONT;
    std::optional<LogFont> PART_STATIC_FONT;
    std::optional<LogFont> DEVTITLE_FONT;
    std::optional<LogFont> NODE_NAME_FONT;

    // Digital simulation options.
    int32_t OverrideDevicePropagationDelays = 0;
    int32_t OverrideDeviceInitialConditions = 0;
};

// The record the application fills from the profile.
inline CircuitDefaults ProfileCircuitDefaults;

// The application's count of documents made, for the untitled names.
inline int DocumentCounter = 0;
