#pragma once
// The "Edit Meta-Plot List" dialog's data: the Monte Carlo meta plots of a
// graph, or those pre-specified for a result before its runs, as five
// parallel lists in list order, with the commands of its buttons and the
// two lists it shows. RunDialog shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CGraphDoc;
class CSimulationResult;
class TSignal;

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

    // ---- what else the dialog shows and edits ----
    // The vectors of every run (the graph's meta sources; not owned). The
    // signal source's vectors stand in when it is empty.
    std::vector<TSignal*> m_metaSources;
    std::string m_graphName;
    COLORREF m_backColor = 0;
    bool m_phaseInDegrees = false;
    bool m_magnitudeInDb = false;
    // 0 "Real and Imaginary", 1 "Maginitude and Phase"; -1 until chosen.
    int m_complexDisplay = -1;
    double m_riseLevel = 0;
    double m_fallLevel = 0;
    // The two lists as shown, and their selections (-1 none).
    std::vector<std::string> m_signalList;
    std::vector<std::string> m_definitionList;
    int m_selectedSignal = -1;
    int m_selectedDefinition = -1;

    // ---- commands ----
    // The dialog's start: the complex choice and both lists.
    void Start();
    void RefreshLists();
    // The six function buttons: "mean", "max", "maxdiff", "min", "rise" and
    // "fall" of the selected signal; a definition of the same vector and
    // function is not made twice.
    void AddDefinition(const std::string& function);
    void ShowSelected();
    void HideSelected();
    void DeleteSelected();
    void ShowAll();
    void HideAll();
    void SetSelectedColor(COLORREF color);
    size_t DefinitionCount() const { return m_signalNames.size(); }
    // The forms a vector is offered in; none when it is not offered.
    std::vector<std::string> OfferedForms(const TSignal& vector) const;

private:
    COLORREF NewDefinitionColor() const;
    bool HasSelectedDefinition() const;
};
