#pragma once
// The application's graph defaults: the colours, fonts, window rectangles,
// digits and switches new graphs start from. The application's settings
// hold them (loaded and saved with the rest); the graph views and settings
// dialogs write the values the user chose back into them. Without an
// application (tests, tools) one process-wide record stands in.
#include "app/Settings.h"

AppSettings& GraphDefaultSettings();

// The application's font groups of a graph's five text fonts, in the order
// the graph keeps them (maximum and minimum labels, legend, title, axis
// values, axis titles).
inline constexpr FontGroup kGraphTextFontGroups[5] = {kGraphFont, kGraphLegendFont, kGraphTitleFont,
                                                      kGraphAxisFont, kGraphAxisTitleFont};
