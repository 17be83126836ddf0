#pragma once
// The application's graph defaults: the colours, fonts, window rectangles,
// digits and switches new graphs start from. The application's settings
// hold them (loaded and saved with the rest); the graph views and settings
// dialogs write the values the user chose back into them. Without an
// application (tests, tools) one process-wide record stands in.
#include "app/Settings.h"

AppSettings& GraphDefaultSettings();
