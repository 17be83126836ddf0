#pragma once
// The "Edit Plot List" dialog's data and commands: the vectors a result
// offers (in the forms complex results are shown in), the working copies of
// the graph's plots, and what each button does to them. The Qt form binds
// its lists and buttons to these; RunDialog shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CGraphDoc;
class CSimulationResult;
class TSignal;

struct CPlotListDlgData {
    CPlotListDlgData() = default;
    CPlotListDlgData(const CPlotListDlgData&) = delete;
    CPlotListDlgData& operator=(const CPlotListDlgData&) = delete;
    // Releases the working copies.
    ~CPlotListDlgData();

    // ---- what the dialog works on ----
    CGraphDoc* graph = nullptr;  // null in preset use
    CSimulationResult* chosen = nullptr;
    CSimulationResult* primary = nullptr;
    COLORREF background = 0;
    bool preset = false;
    bool complexResults = false;
    bool familiesAvailable = true;

    // ---- data exchange ----
    std::string graphName;
    bool useDeepSignals = false;
    bool groupFamilies = false;
    bool phaseInDegrees = false;
    bool magnitudeInDb = false;
    std::string primaryName;
    std::string chosenName;
    // The title of the results document that holds the chosen result, as the
    // result box (combo 2065) lists it.
    std::string chosenTitle;
    // 0 "Complex vector", 1 "Real and Imaginary", 2 "Maginitude and Phase".
    int complexDisplay = -1;
    // "Signals from Simulation Result" and "Plots in graph", as listed.
    std::vector<std::string> signalList;
    std::vector<std::string> plotList;
    std::vector<int> selectedSignals;
    std::vector<int> selectedPlots;

    // Edit Plot hid a plot: the graph chooses its active plot again on OK.
    bool activeMayBeHidden = false;

    // The working copies in plot order; one count each.
    std::vector<TSignal*> plots;
    // The result titles of every project of the workspace (combo 2065).
    std::vector<std::string> resultTitles;

    // ---- commands ----
    // Dialog start: the chosen result is the primary one, the result titles
    // of the workspace are listed, a preset list takes the result's shown
    // vectors, and both lists are built.
    void Start();
    // Both lists built again from the result and the working copies.
    void RefreshLists();
    // The result combo closed on `title`: a results document of that title
    // in any project of the workspace becomes the chosen result.
    void ChooseResult(const std::string& title);
    // "----->" and a double click in the signal list; "--->> Add All".
    void AddSelected();
    void AddAll();
    // One list text (and, with families grouped, its family members).
    void AddByText(const std::string& text);
    void ShowSelected();
    void HideSelected();
    void DeleteSelected();
    void ShowAll();
    void HideAll();
    void ToggleSelected();
    // "<-----": hides the selected plot; the index signal is refused.
    void HideSelectedPlot();
    // "<== Remove All": hides every shown plot but the index signal.
    void RemoveAll();
    // Shows every hidden plot that is not a subcircuit signal (unless deep
    // signals are on), reviving orphans with a free colour.
    void ShowHidden();
    // "Edit Plot...": the selected plot through the "Edit Signal" dialog.
    void EditSelectedPlot();
    // "Add New Custom Plot to Graph...": an expression plot defined through
    // the "Edit Signal" dialog.
    void AddCustomPlot();

    // The forms a vector is offered in (one or two texts; none when it is
    // not offered at all).
    std::vector<std::string> OfferedForms(const TSignal& vector) const;
    TSignal* FindPlot(const std::string& name) const;

private:
    void AddOne(const std::string& name);
    TSignal* AddCopy(TSignal& vector, const std::string& name);
    void ColorNewPlot(TSignal& plot) const;
    std::vector<TSignal*> SelectedPlots() const;
    // The plots a text stands for: the named one and, with families
    // grouped, those of the same name with the "[...]" parts ignored.
    std::vector<TSignal*> PlotsLike(const std::string& text) const;
    int RunCount() const;
    void Renumber();
};
