#pragma once
// "Default Plot Colors": the application's sixteen plot colours as a
// dialog's data, and the command that edits them.
#include <array>

#include "platform/Geometry.h"

struct AppSettings;

struct CPlotColorsDlg {
    std::array<COLORREF, 16> m_colors{};
};

// "Set Default Plot Colors...": the dialog on a copy of the table; OK
// stores it and writes it to the profile. Graphs made before keep theirs.
bool EditDefaultPlotColors(AppSettings& settings);
