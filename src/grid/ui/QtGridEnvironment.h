#pragma once
// Fills the grid's environment from the desktop: the user's number format
// from the system locale, the colours from the application palette and the
// scroll-bar size from the style. Run at start-up and when settings change.
#include "grid/GridEnvironment.h"

class QLocale;

GridNumberFormat GridNumberFormatFromLocale(const QLocale& locale);
GridEnvironment GridEnvironmentFromSystem();
// Makes the system's environment the grid's.
void InstallSystemGridEnvironment();
