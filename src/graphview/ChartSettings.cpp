/*
 * Copies chart settings between the document and the dialog's data, one function for each
 * direction. Both go through the same font table, so a slot filled from one document font is
 * stored back to that font.
 */
#include "graphview/ChartSettings.h"

#include "graphdoc/GraphDoc.h"
#include "results/Signal.h"

namespace {

// Position i is the dialog's font slot and the value is the document's font index. The order must
// match ChartFontRole.
constexpr GraphTextFont kRoles[4] = {kMaxMinFont, kTitleFont, kLegendFont, kAxisFont};

}  // namespace

void FillChartSettings(CPolarSettingsDlg& dlg, CGraphDoc& doc, int showLegend) {
    dlg.m_title = doc.m_graphTitle;
    TSignal* active = doc.GetSignalAt(doc.m_activePlot);
    dlg.m_thickness = doc.m_activePlotWidth;
    dlg.m_showLegend = showLegend;
    dlg.m_digits = doc.m_digits;
    dlg.m_notation = doc.m_numberFormat;
    dlg.m_valueFormat = doc.m_legendValueFormat;
    dlg.m_showPlotMarks = doc.m_showPlotMarks;
    dlg.m_backColor = doc.m_backColor;
    for (size_t i = 0; i < 4; ++i) {
        dlg.m_fonts[i] = doc.m_textFonts[kRoles[i]];
        dlg.m_fontColors[i] = doc.m_textColors[kRoles[i]];
    }
    dlg.m_signalNames.clear();
    // Index signals are listed even when they are not shown, so one can still be selected.
    for (TSignal* s : doc.GetSignals())
        if (s != nullptr && (s->IsShown() || s->IsIndex()))
            dlg.m_signalNames.push_back(s->GetName());
    dlg.m_selectedSignal = active != nullptr ? active->GetName() : std::string();
}

void StoreChartSettings(const CPolarSettingsDlg& dlg, CGraphDoc& doc) {
    doc.m_backColor = dlg.m_backColor;
    doc.m_graphTitle = dlg.m_title;
    // An empty title clears the graph title but leaves the document's own title as it was.
    if (!dlg.m_title.empty()) doc.SetTitle(dlg.m_title);
    doc.m_digits = static_cast<int16_t>(dlg.m_digits);
    // A negative notation means no choice was made, so the document keeps its format.
    if (dlg.m_notation >= 0) doc.m_numberFormat = dlg.m_notation;
    doc.m_legendValueFormat = static_cast<int16_t>(dlg.m_valueFormat);
    doc.m_activePlotWidth = dlg.m_thickness;
    doc.m_showPlotMarks = dlg.m_showPlotMarks;
    for (size_t i = 0; i < 4; ++i) {
        doc.m_textFonts[kRoles[i]] = dlg.m_fonts[i];
        doc.m_textColors[kRoles[i]] = dlg.m_fontColors[i];
    }
    if (TSignal* chosen = doc.FindSignal(dlg.m_selectedSignal)) doc.SetActivePlot(chosen);
}
