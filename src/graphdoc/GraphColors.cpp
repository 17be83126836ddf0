#include "graphdoc/GraphColors.h"

#include <cstdlib>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "model/GeometryRoutines.h"
#include "platform/Ui.h"
#include "results/Signal.h"

bool ColorsAreDistinct(COLORREF a, COLORREF b) { return ColorDistance(a, b) > 49; }

void EnsureColorContrast(COLORREF background, COLORREF& color) {
    if (!ColorsAreDistinct(background, color)) color = InvertColor(color);
}

namespace {

// The colours checked against the background, in the order they are fixed.
// Each is taken once: a second pass over the legend and max/min colours
// would turn a colour inverted near a mid-grey background back again.
std::vector<COLORREF*> CheckedColors(CGraphDoc& g) {
    std::vector<COLORREF*> colors{&g.m_borderColor, &g.m_axisColor};
    for (COLORREF& c : g.m_textColors) colors.push_back(&c);
    colors.push_back(&g.m_signalNameColor);
    colors.push_back(&g.m_defaultTraceColor);
    return colors;
}

}  // namespace

void CGraphDoc::CheckColorContrast(bool ask) {
    const std::vector<COLORREF*> colors = CheckedColors(*this);
    bool allDistinct = true;
    for (COLORREF* c : colors) allDistinct = allDistinct && ColorsAreDistinct(*c, m_backColor);
    if (allDistinct) return;
    if (ask && ShowMessage("One or more graph colors are very similar to the background color.  "
                           "Would you like the program to automatically invert these colors?",
                           MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    for (COLORREF* c : colors) EnsureColorContrast(m_backColor, *c);
}

void CGraphDoc::AssignPlotColor(TSignal& signal) {
    for (COLORREF color : *PlotPalette) {
        bool used = false;
        for (TSignal* s : m_signals) {
            if (s == nullptr || s == &signal || !s->IsShown()) continue;
            if (s->GetColor() == color) {
                used = true;
                break;
            }
        }
        if (!used) {
            signal.SetColor(color);
            return;
        }
    }
    const TSignal* last = m_signals.empty() ? nullptr : m_signals.back();
    // An empty last slot counts 65535, which the palette takes modulo 16.
    signal.SetColor(PickContrastingColor(m_backColor, VisiblePosition(last)));
}
