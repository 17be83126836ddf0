#pragma once
// The small modal dialogs the application, the circuit document, the
// schematic view and the symbol editor share: what each shows and edits,
// and the checks OK makes. The caller fills the data, runs the dialog and
// reads the data back after OK.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The message of a limited text that is too long; none when it fits.
std::optional<std::string> TextLimitMessage(const std::string& text, size_t limit);

// "Zoom Factor" (684): only the text is exchanged; the value given to the
// dialog is carried unchanged, so the caller formats it into the text
// before the run and reads the text back after OK.
struct CZoomFactorDlgData {
    explicit CZoomFactorDlgData(double zoom = 0.0) : value(zoom) {}
    double value;
    std::string text;
};

// "Circuit Netlist Title" (614).
struct CNetlistTitleDlgData {
    static constexpr size_t kTitleLimit = 100;
    std::string title;
};

// "Specify Deck Format" (630): -1 checks no button.
struct CDeckFormatDlgData {
    int32_t format = -1;
};
inline constexpr const char* kDeckFormatLabels[3] = {
    "Berkeley Rezer 3 format (default for V9 Ivova)",
    "PRezer format",
    "Berkeley Rezer 2G6 format (the old standard format)",
};

// "Path Settings for Database" (628).
struct CPathSettingsDlgData {
    static constexpr size_t kEnginePathLimit = 255;
    std::string simData;
    std::string defaultDirectory;
    std::string enginePath;
};
inline constexpr const char* kLocateEnginePrompt =
    "Please locate the XRezer engine, which is needed to run the simulation.";
// Locate...: the prompt, then the open chooser on the engine path; the
// path chosen replaces the engine path, a cancel leaves it as it was.
void LocateEngine(CPathSettingsDlgData& data);

// "Choose Existing Model by Name" (3039).
struct CChooseModelByNameDlgData {
    static constexpr size_t kNameLimit = 100;
    std::string newModel;
    std::string currentModel;  // read-only, but still checked
};
// TRUE and the new name when accepted.
bool PromptChooseModelByName(const std::string& current, std::string& newName);

// "Symbol Title" (3124).
struct CSymbolTitleDlgData {
    static constexpr size_t kTitleLimit = 25;
    std::string title;
};

// The About box (507).
struct CAboutDlgData {
    std::string productName;
    std::string releaseLine;
    std::string moreLines;
};
CAboutDlgData MakeAboutText();
