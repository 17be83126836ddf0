#pragma once
// The schematic view's simulation commands: their messages and the data of
// "Custom Simulation Options" (612).
#include <cstdint>
#include <string>

class CSimIF;
struct AppSettings;

inline constexpr const char* kAlreadyRunning = "Simulation is already running.  Try again.";
// The model class of the network analyzer part.
inline constexpr int kNetworkAnalyzerClass = 65;
// Folders in this system's paths end with this separator.
inline constexpr char kPathSeparator = '/';

// The folder with exactly one separator at its end; empty stays empty.
std::string OneTrailingSeparator(const std::string& path);

// "Custom Simulation Options" (612).
struct CCustomSimOptionsDlg {
    static constexpr size_t kPathLimit = 255;
    // 0 update views when the run completes (graphs only), 1 as often as
    // possible, 2 every update period.
    int32_t updateMode = 0;
    std::string updatePeriod = "500";
    bool replaceResults = true;
    bool interactive = true;
    bool extraSignals = false;
    bool deepResults = false;
    bool allCurrents = false;
    std::string dataDirectory;
    std::string enginePath;
};

// The dialog's values as the run interface and the settings hold them now;
// a circuit and a netlist open it alike.
CCustomSimOptionsDlg CustomSimOptionsOf(const CSimIF& simIF, const AppSettings& settings);
