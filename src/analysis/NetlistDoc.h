#pragma once
// A netlist document: a deck kept as editable text that runs like a
// circuit. Its own engine interface holds the analyses its control lines
// name; building the deck reads those lines, the names of its nodes,
// devices and meters, and the models it needs but does not define, and
// ends the text with the model sections.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Document.h"
#include "platform/Geometry.h"

struct AppSettings;
class CCircuitProject;
class CCktDoc;
class CDependency;
class CMacroBehavior;
class CBehavior;
class CPrimitiveModel;
class CSimIF;
class CSimulation;
class CSimulationResult;
class SimRun;
class TextControl;
class TSignal;
class CView;
struct DevInfo;

// What the application hands a netlist document as it is made, and what it
// keeps of netlists; the application fills it.
struct NetlistHandOff {
    // The text the next new netlist takes ("New Netlist", an imported file).
    std::string pendingText;
    // The circuit whose deck the next new netlist takes.
    CCktDoc* pendingCircuit = nullptr;
    // The netlist the last file open read.
    class CNetlistDoc* loaded = nullptr;
    // The netlist the frame's simulation commands reach.
    class CNetlistDoc* current = nullptr;
    // The application's settings (batch mode, update period, replace flag);
    // none headless.
    AppSettings* settings = nullptr;
    // The frame of the netlist view is asked to close.
    void (*closeViewFrame)(CView& view) = nullptr;
};
inline NetlistHandOff NetlistApp;

class CNetlistDoc : public CDocument {
    Z9_DECLARE_SERIAL(CNetlistDoc)

public:
    CNetlistDoc();
    ~CNetlistDoc() override;
    CNetlistDoc(const CNetlistDoc&) = delete;
    CNetlistDoc& operator=(const CNetlistDoc&) = delete;

    CSimIF* GetSimIF() const { return m_simIF; }
    std::vector<SimRun*>& GetRunList();
    std::string GetDocTitle() const { return GetTitle(); }
    CView* GetNetlistView() const;
    CView* FindNetlistView() const { return GetNetlistView(); }
    // The text the window's control holds; none without a window.
    TextControl* GetTextControl() const;

    void SetText(const std::string& text);
    void SetTitle(const std::string& title) override;
    bool IsModified() const override;
    void SetModifiedFlag(bool modified = true) override;
    void Serialize(Archive& ar) override;
    void OnCloseDocument() override;

    // The text the passes read: the window's, else the stored text.
    std::string CurrentText();
    // The window's text, empty without a window.
    std::string ViewText();

    // ---- commands ----
    void RunSimulations();
    void RunSimulation() { RunSimulations(); }
    // The next run of a series started from this netlist, posted when a run
    // ends (the view's next-run message); 1 when it was this netlist's turn.
    int OnNextRun();
    void OnSetUpSimulations();
    void OnSetSimOptions();
    // "Custom Simulation Options" on the interface and the settings.
    void OnMoreSimOptions();
    void ApplyMoreSimOptions(const struct CCustomSimOptionsDlg& data, AppSettings& settings);
    void OnChooseFont();
    // Writes the window's text to a file the user names.
    void OnSaveAs();
    bool SaveTextFile(const std::string& path);
    void OnCloseAllWindows();
    bool CanClose() const;
    // The deck file of the engine's batch mode is written from the text.
    bool WriteDeckFile();

    // ---- the deck builder ----
    std::string BuildDeck();
    void CollectModelAndSubcktNames(std::vector<std::string>& models,
                                    std::vector<std::string>& subckts);
    void RecordCurrentSource(const std::string& line);
    void RecordVoltageSource(const std::string& line);

    // ---- models the deck needs ----
    void ResolveDependencies();
    std::string WriteModelSections();
    void ReleaseModels();

    // ---- analysis and option lines ----
    CSimulation* AnalysisForCard(const std::string& card, const std::string& line);
    std::string ParseSimulationLine(const std::string& line);
    std::string RewriteOptionsLine(const std::string& line);
    std::string UpdateAnalysisLines();

    // ---- output names and meters ----
    bool IsSourceOrMeterName(const std::string& name) const;
    bool IsNodeName(const std::string& name) const;
    // True on error.
    bool ParseOutputVariable(const std::string& line, size_t& pos, char& last,
                             std::string& positive, std::string& negative, std::string& device);
    std::string ResolveMeterName(const std::string& name) const;

    // ---- plots and result signals ----
    // The analysis kind a ".plot"/".print" line names; -1 for none.
    static int32_t KindForAnalysisName(const std::string& name);
    void ParsePlotLine(const std::string& text);
    void ReadPlotLines();
    // The names a ".plot"/".print" line asked for, for the result of the kind.
    const std::vector<std::string>* PresetPlots(int32_t kind) const;
    // The interface's kept result of the analysis a ".plot" line names,
    // made and kept when there is none; null for an unknown name.
    CSimulationResult* ResultForAnalysisName(const std::string& name);
    // A new result of this netlist's run gets the signals the run will
    // deliver and the ones its text asks to see.
    void PreparePresetPlots(CSimulationResult& result);
    void CreateVoltmeterSignal(const std::string& meter, const std::string& plus,
                               const std::string& minus, CSimulationResult& result);
    // The same for the kept results, before the set-up dialog.
    void PrepareResultSignals();
    // After an analysis: expected signals of run n's result that got no data.
    void DropEmptyPresetSignals(int32_t kind, int16_t run);

    // ---- the deck handed to the engine ----
    std::string BuildEngineDeck();
    // For run n of a series (-1: every analysis in one run).
    std::string BuildEngineDeck(int16_t run);

    // ---- members ----
    CSimIF* m_simIF = nullptr;
    CCircuitProject* m_project = nullptr;
    std::map<std::string, std::string> m_nodeNames;
    std::map<std::string, std::string> m_topNodeNames;
    std::string m_text;
    std::string m_deckTitle;
    // Its height in tenths of a point (120: 12 points).
    LogFont m_viewFont;
    CCktDoc* m_sourceCircuit = nullptr;
    // Made from a circuit and not yet shown: the window names it after the
    // circuit.
    bool m_handOverPending = false;
    std::vector<std::unique_ptr<CDependency>> m_dependencies;
    std::map<std::string, std::string> m_modelLevels;
    std::map<std::string, std::string> m_modelTypes;
    std::vector<std::string> m_deviceModels;
    std::vector<std::string> m_deviceNames;
    std::vector<std::string> m_voltmeterNames;
    std::vector<std::string> m_currentSourceNames;
    std::vector<std::string> m_voltmeterPlusNodes, m_voltmeterMinusNodes;
    std::vector<std::string> m_ammeterNames;
    std::vector<std::string> m_voltageSourceNames;
    std::vector<std::string> m_currentSourcePlusNodes, m_currentSourceMinusNodes;
    // Each list holds one reference on each model.
    std::vector<CPrimitiveModel*> m_processModels;
    std::vector<CMacroBehavior*> m_subcircuits;
    std::vector<CBehavior*> m_paramMacroModels;

    // The preset plot lists by analysis kind, kept with the results of the
    // kind.
    std::map<int32_t, std::vector<std::string>> m_presetPlots;
    // Gives the window the document's font; set by the window.
    static void (*ApplyViewFont)(CView& view, const LogFont& font);

private:
    void Init();
    void ForgetProject(CCircuitProject& project);
    void ClearDeckState();
    void FileDevice(const std::string& line, const std::string& prefix,
                    const std::vector<std::string>& models, const std::string& parent,
                    std::vector<std::unique_ptr<CDependency>>& subcktNeeds,
                    std::vector<std::unique_ptr<CDependency>>& modelNeeds);
    void ResolveSubcircuit(const std::string& name);
    void ResolveProcessModel(const std::string& name);
    void ReadOptionItems(const std::string& line, size_t pos, bool& problem);
    void RecordNode(const std::string& node, bool topLevel, bool lowerValue);
    CSimulationResult* KeptResult(int32_t kind);
    void AddIndexSignal(CSimulationResult& result);
    TSignal* AddExpectedSignal(CSimulationResult& result, const std::string& name);
};

// The REZER element letter's device descriptor; null for any other.
const DevInfo* DevInfoForElementLetter(char letter);

namespace NetlistNames {
// Splits "device.parameter" into its parts, both lower-cased; true for an
// empty text. Without a point left is the text as given.
bool SplitDottedName(const std::string& text, std::string& left, std::string& right);
}  // namespace NetlistNames

// The lines of a netlist text as every pass reads them: comment lines
// skipped, "+" lines joined to the line before (except after a line that
// begins with "+", "I", "V", "i" or "v"), leading blanks removed.
class NetlistLineReader {
public:
    explicit NetlistLineReader(const std::string& text) : m_text(text) {}
    // False at the end of the text.
    bool Next(std::string& line);
    // The title: the first line that is neither empty nor begins with ">".
    bool ReadTitle(std::string& title);
    size_t Position() const { return m_pos; }

private:
    bool RawLine(std::string& line);
    const std::string& m_text;
    size_t m_pos = 0;
};

// The card word of a line (its first blank-delimited token), lower-cased.
std::string NetlistCardWord(const std::string& line);

// Framing of a deck for the engine: unless the text's first and last
// non-empty lines are the ">NETLIST" and ">ENDNET" tags, they are put around
// it. Any other line that begins with ">" would be read by the engine as a
// command of its own: the deck is refused with a message (empty answer).
std::string FrameEngineDeck(const std::string& text);
// The text without analysis lines and without ".end" (nothing after it).
std::string StripAnalysisLines(const std::string& text);
