/*
 * Runs the colour dialog on a copy, then stores and saves it in the settings on OK.
 */
#include "graphview/PlotColors.h"

#include "app/Settings.h"
#include "platform/DialogRegistry.h"

bool EditDefaultPlotColors(AppSettings& settings) {
    CPlotColorsDlg dlg;
    dlg.m_colors = settings.m_plotColors;
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    settings.m_plotColors = dlg.m_colors;
    settings.SaveSettings();
    return true;
}
