#pragma once
// The "Edit Meta-Plot List" dialog's data: the Monte Carlo meta plots of a
// graph, or those pre-specified for a result before its runs, as five
// parallel lists in list order. RunDialog shows it.
#include <cstdint>
#include <string>
#include <vector>

class CGraphDoc;
class CSimulationResult;

struct CMetaPlotListDlgData {
    // Pre-specifying: no graph yet, only the result the runs will fill.
    bool m_prespecify = false;
    // The result is complex: the choices for its magnitude and phase.
    bool m_complexResults = false;
    // The result whose signals can be measured.
    CSimulationResult* m_signalSource = nullptr;
    CGraphDoc* m_graph = nullptr;
    int m_useDeepSignals = 0;

    std::vector<std::string> m_signalNames;
    std::vector<std::string> m_functionNames;
    std::vector<std::string> m_argumentTexts;
    std::vector<int16_t> m_shownFlags;
    std::vector<int32_t> m_colors;
};
