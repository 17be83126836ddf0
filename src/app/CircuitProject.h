#pragma once
// A project groups one simulation source (a circuit or a netlist) with the
// graphs, results documents and text windows made from it, and keeps the
// source's engine interface so runs outlive closing and reopening the
// circuit. It has no window; it is kept in a project file (".z9p").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Document.h"

class CCktDoc;
class RunLogView;
class CSimIF;
class CCircuitWorkspace;
class CGraphDoc;
class CSimulationResult;
class TSignal;

class CCircuitProject : public CDocument {
    Z9_DECLARE_SERIAL(CCircuitProject)

public:
    CCircuitProject();
    ~CCircuitProject() override;

    // One kind of member: parallel lists of open flags, paths, titles and
    // documents (none for an entry that was not opened).
    struct Members {
        std::vector<int16_t> flags;
        std::vector<std::string> paths;
        std::vector<std::string> titles;
        std::vector<CDocument*> docs;
        size_t size() const { return docs.size(); }
        void Append(CDocument* doc, std::string path, std::string title, int16_t flag);
        void Erase(size_t i);
        int Find(const CDocument* doc) const;
    };

    // ---- membership ----
    // 0 when given no document. `buildSimulationItems` makes the tree list
    // the analyses of a circuit that is not pure analog.
    int SetCircuit(CCktDoc* doc, bool buildSimulationItems = false);
    void SetNetlist(CDocument* doc, CSimIF* simIF);
    // The open circuit was saved under a new name: the project records it,
    // and a project that has no file of its own and went by the circuit's
    // old name takes the new one.
    void CircuitRenamed(CCktDoc* doc);
    // The circuit leaves the project, which keeps its last title and path
    // to open it again from; true while the project still holds other
    // documents.
    bool ForgetCircuit(CCktDoc* doc);
    void AddGraph(CDocument* doc);
    void AddTextWindow(CDocument* doc);
    void AddSimulationResults(CDocument* doc);
    void RemoveGraph(CDocument* doc);
    void RemoveTextWindow(CDocument* doc);
    // A text window the user closes: one kept in a file stays a member,
    // closed, as a member the project file lists but does not open; one
    // without a file leaves the project.
    void LetTextWindowGo(CDocument* doc);
    // The closed text member of that title opened again (the open one
    // brought back as it is); none when there is no such member or its file
    // does not open.
    CDocument* OpenTextWindow(const std::string& title);
    void RemoveSimulationResults(CDocument* doc);
    void UpdateGraphEntry(CDocument* graph, const std::string& oldTitle,
                          const std::string& newTitle);
    // Attaches the simulation log window (a view of `m_pLog`) and its tree
    // item, or with null detaches them; the window is not closed.
    void SetLogView(RunLogView* view);
    RunLogView* GetLogView() const { return m_pLogView; }

    // ---- result signals in the project's graphs (src/app/ProjectGraphSignals.cpp) ----
    // In every graph showing the result: with `replace`, the graph's
    // namesake (another object) takes the signal's data and expression; with
    // `add`, a graph without one gets the signal.
    void UpdateSignalInGraphs(CSimulationResult* result, TSignal* signal, bool replace, bool add);
    void ReplaceSignalInGraphs(CSimulationResult* result, TSignal* signal) {
        UpdateSignalInGraphs(result, signal, true, false);
    }
    // The result's signals in those graphs linked again to an index signal.
    void RelinkGraphPlots(CSimulationResult* result);
    // Those graphs compute their expression plots at the point.
    void AppendComputedPointToGraphs(CSimulationResult* result, int32_t point);
    // The Add Plot command's road: the signal shown in the graph (a graph
    // without a result takes the signal's); a signal already shown there
    // is refused with a message.
    void AddSignalToGraph(CGraphDoc* graph, TSignal* signal);
    // The trace shown in the graph, added first when the graph lacks one of
    // its name; `digitalResults` are the results it came from.
    void AddTraceToGraph(CGraphDoc* graph, TSignal* trace, CDocument* digitalResults);

    // ---- lookups ----
    CDocument* FindGraphByTitle(const std::string& title) const;
    CDocument* FindResultsByTitle(const std::string& title) const;
    CDocument* FindTextWindowByTitle(const std::string& title) const;
    CSimIF* GetSimulations() const { return m_pSimIF; }
    std::string MakeUniqueGraphName(const std::string& wanted) const;
    bool HasNoOpenDocuments() const;
    bool HasNoOpenGraphsOrSource() const;
    bool HasNoOpenGraphsTextsOrSource() const;

    // ---- opening, showing and closing ----
    CCktDoc* OpenCircuit();
    // Opens the recorded netlist path and attaches it; none when it did not
    // open (the opener has said why).
    CDocument* OpenNetlist();
    // Closes every member and removes the project from its workspace,
    // which destroys it: the caller must not touch it afterwards. False,
    // with the project and all its members kept, when the source's window
    // refused to close (its save was cancelled or failed).
    bool CloseAllDocuments();
    void CloseSimulationWindows();
    void ShowWindows(int showCommand);
    void RefreshSimulationItems();

    // ---- persistence ----
    void Serialize(Archive& ar) override;
    bool DoSave(const std::string& path, bool replace = true) override;
    bool IsModified() const override { return CDocument::IsModified(); }
    // The project's save dialog; `name` proposes and receives the choice.
    bool PromptProjectFileName(std::string& name, bool replace);
    // False when the last load stopped short (a duplicate title or a file
    // that ended early): the file holds more than this project does.
    bool WasReadWhole() const { return m_readWhole; }

    // Fields, in the order of the file.
    int16_t m_circuitOpen = 0;
    int16_t m_netlistOpen = 0;
    Members m_texts;
    Members m_graphs;
    Members m_results;
    bool m_isCircuitProject = true;
    std::string m_circuitTitle;
    std::string m_circuitPath;
    std::string m_netlistTitle;
    std::string m_netlistPath;
    CCktDoc* m_pCircuit = nullptr;
    CDocument* m_pNetlist = nullptr;
    CDocument* m_pLog = nullptr;
    std::string m_location;
    // The workspace that holds the project, or none.
    CCircuitWorkspace* m_pWorkspace = nullptr;

protected:
    std::string DefaultSaveExtension() const override;

private:
    // Takes the source's interface with the rules for a source reopened.
    void TakeSimIF(CSimIF* simIF, const std::string& recordedTitle, const std::string& newTitle);
    void ReleaseSimIF();
    void ReadMembers(Archive& ar, Members& members);
    void WriteMembers(Archive& ar, const Members& members) const;
    void OpenListedMembers();
    // The circuit's kept results of the kinds no open member shows get
    // their windows and results items.
    void ReopenResultsNotListed();
    // The members' saves of DoSave, in order.
    void SaveMembers();

    CSimIF* m_pSimIF = nullptr;
    RunLogView* m_pLogView = nullptr;
    bool m_readWhole = true;
    // While the project file's members open, the circuit's kept results
    // wait for the saved graphs and results, which stand for them.
    bool m_openingListedMembers = false;
};

// The title a project made for a source document takes: the source's title
// cut before its first "." (empty when it starts with one), so a project
// goes by "rc" whether its circuit "rc.ckt" was opened or saved under that
// name.
std::string ProjectTitleFor(const std::string& sourceTitle);

// The workspace a project being read checks its title against; the
// application's workspace when none is set.
inline CCircuitWorkspace* WorkspaceBeingLoaded = nullptr;
