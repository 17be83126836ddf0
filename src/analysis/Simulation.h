#pragma once
// One analysis set-up of a circuit or netlist: its parameters as typed
// values addressed by id through the analysis's descriptor, whether it runs
// next, how its results are shown and the per-analysis state-display
// settings. Each subclass writes its own analysis card and edits its set-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisInfo.h"
#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/DialogRegistry.h"

class CNetlistDoc;
class CSimIF;
class CSimulationResult;
class CValue;
struct FrequencySweepFields;
struct OutputChoice;
struct PlotUnitChoices;
struct SetupDocuments;

// The rows of one descriptor's frequency sweep.
struct SweepParamIds {
    int stepBy, numSteps, start, stop;
};

class CSimulation : public CElementInList {
    Z9_DECLARE_SERIAL(CSimulation)

public:
    // The analysis record of the circuit and results files, gated on the
    // file version; subclasses append their additions after it.
    void Serialize(Archive& ar) override;
    CSimulation();
    // A fresh element (count 0, in no list) holding every member of the
    // source, the document, interface, descriptor and last result included,
    // with a deep copy of each value.
    CSimulation(const CSimulation& other);
    CSimulation& operator=(const CSimulation&) = delete;
    ~CSimulation() override;

    // Null for a plain set-up, which only carries display settings.
    CSimulation* Clone() const override;

    // --- results display -------------------------------------------------
    virtual bool HasPresetPlots() const { return m_acPlots && m_plotsPreset != 0; }
    virtual bool ShowAmplitudePlots() const { return m_acPlots && m_showAmplitude != 0; }
    virtual bool ShowPhasePlots() const { return m_acPlots && m_showPhase != 0; }
    // Runs the set-up dialog; true when the user accepted it.
    virtual bool EditSetup(bool& useDecibels, bool& useDegrees);
    // The same dialog opened from the Analysis Set Up dialog's page on its
    // working copy, offering the documents that dialog edits. Where the
    // page stores differently from the analysis' own edit, the analysis
    // overrides this; otherwise it is the own edit.
    virtual bool EditSetupPage(const SetupDocuments& documents);
    // The text of an analysis line after its card word, taken apart into
    // the parameters (src/analysis/AnalysisLineReaders.cpp); false when the
    // line is refused. The base takes every line and reads nothing.
    virtual bool ReadLine(const std::string& text) { return true; }
    // How a netlist document reads an analysis line's output (true: not
    // valid) and turns a meter name into an engine expression; installed
    // by the netlist code, each answering the previous one.
    using NetlistOutputParser = bool (*)(CNetlistDoc& doc, const std::string& text, size_t& pos,
                                         std::string& firstNode, std::string& secondNode,
                                         std::string& sourceName);
    using NetlistMeterResolver = std::string (*)(CNetlistDoc& doc, const std::string& name);
    static NetlistOutputParser InstallNetlistOutputParser(NetlistOutputParser parser);
    static NetlistMeterResolver InstallNetlistMeterResolver(NetlistMeterResolver resolver);
    virtual bool UseDecibels() const { return m_dbParamId == 0 || IsParamTrue(m_dbParamId); }
    virtual bool UseDegrees() const {
        return m_degreesParamId == 0 || IsParamTrue(m_degreesParamId);
    }
    // Takes over every setting of the source but the document, the
    // interface and the element base.
    using CElementInList::CopyFrom;
    virtual CSimulation& CopyFrom(const CSimulation& source);
    // The power and plot flags record, in the archive's direction.
    virtual void SerializePowerFlags(Archive& ar);
    // The state display record, gated on the file version written or read.
    void WriteStateFields(Archive& ar);
    void ReadStateFields(Archive& ar);
    // The analysis card; empty when disabled or when a check failed (the
    // check has shown its message then).
    virtual std::string GetCardText();
    // Appends one default value per value-slot row; answers 1 for the
    // AC-type analyses, which also reset their plot flags.
    virtual int CreateDefaultValues();
    virtual double GetStart1() const { return 0.0; }
    virtual double GetStep1() const { return 0.0; }
    virtual double GetStop1() const { return 0.0; }
    virtual double GetStart2() const { return 0.0; }
    virtual double GetStep2() const { return 0.0; }
    virtual double GetStop2() const { return 0.0; }

    // --- parameters by id ------------------------------------------------
    // The value of the first row with the id; null when no row has it or
    // its slot holds no value.
    CValue* FindParam(int id) const;
    int ValueIndexOfRow(int row) const;
    // The row that owns value slot k; -1 past the descriptor's slots.
    int RowOfValue(int k) const;
    std::string GetParamText(int id) const;
    // One blank, then GetParamText.
    std::string GetParamTextSpaced(int id) const;
    std::string GetFlagText(int id) const;
    bool IsParamTrue(int id) const;
    // One name and value item of an analysis line.
    bool SetParamByName(const std::string& name, const std::string& text);
    bool IsBoolParamByName(const std::string& name) const;
    void ResetValuesToDefaults();
    // Values for the rows a file written before they existed lacks.
    void CompleteValues();

    // --- set-up dialog exchange ----------------------------------------------
    // The interface's circuit and netlist documents.
    void LoadDocuments(SetupDocuments& data) const;
    // The probe text and node pair of a single-output analysis; the probe
    // mode is chosen when a named output is set.
    void LoadOutputChoice(OutputChoice& data, int namedId, int posId, int negId) const;
    // The probe mode keeps the probe and empties the nodes, the node mode
    // the other way round.
    void StoreOutputChoice(const OutputChoice& data, int namedId, int posId, int negId);
    void LoadSweep(FrequencySweepFields& data, const SweepParamIds& ids) const;
    // The step text as a letter code, the three numbers as reals.
    void StoreSweep(const FrequencySweepFields& data, const SweepParamIds& ids);
    // The first button of each pair stands for true.
    void LoadPlotUnits(PlotUnitChoices& data, int dbId, int degreesId) const;
    void StorePlotUnits(const PlotUnitChoices& data, int dbId, int degreesId);

    const AnalysisInfo* GetInfo() const { return m_info; }
    const std::vector<CValue*>& GetValues() const { return m_values; }
    // Frees every value: the set-up holds none afterwards.
    void DeleteValues();
    CSimIF* GetSimIF() const { return m_simIF; }
    void SetSimIF(CSimIF* simIF) { m_simIF = simIF; }
    // The result keeps this analysis alive, not the other way round: the
    // link reads as none once the result is gone.
    CSimulationResult* GetLastResult() const { return m_lastResult.Get(); }
    void SetLastResult(CSimulationResult* result, const LifeToken& life) {
        m_lastResult = LiveLink<CSimulationResult>(result, life);
    }

    int32_t m_showAmplitude = 1;
    int32_t m_showPhase = 0;
    int32_t m_plotsPreset = 1;
    int32_t m_enabled = 0;
    int32_t m_graphable = 0;
    int32_t m_scalarResults = 0;
    int32_t m_tabulable = 1;
    int32_t m_meterPlots = 1;
    int32_t m_complexResults = 0;
    int32_t m_resultHint = 0;
    int32_t m_listing = 0;
    int32_t m_tableByRows = 0;
    int32_t m_reserved104 = 1;
    int32_t m_showGraph = 1;
    int32_t m_showTable = 0;
    int32_t m_showVoltageText = 0;
    int32_t m_showCurrentText = 0;
    int32_t m_showBranchCurrents = 0;
    int32_t m_showNodeVoltages = 0;
    int32_t m_showPowerText = 0;
    int32_t m_showPartPower = 0;
    int32_t m_logBulgeSize = 0;
    int32_t m_logWireColor = 0;
    int32_t m_logArrowSize = 0;
    int32_t m_logArrowColor = 0;
    int32_t m_logPartColor = 0;
    int16_t m_voltageScaling = 0;
    std::string m_fixedMaxVoltage = "10";
    std::string m_fixedMinVoltage = "0";
    int16_t m_currentScaling = 0;
    std::string m_fixedMaxCurrent = "1m";
    std::string m_fixedMinCurrent = "0";
    int16_t m_powerScaling = 0;
    std::string m_fixedMaxPower = "10";
    std::string m_fixedMinPower = "0";
    int32_t m_currentZeroMin = 1;
    int32_t m_voltageGroundMid = 1;
    int32_t m_voltageZeroMin = 0;
    int32_t m_powerZeroMin = 0;
    int32_t m_powerZeroMid = 1;
    int32_t m_overrideScaling = 0;
    int32_t m_reserved224 = 0;
    int32_t m_reserved228 = 0;
    int32_t m_metaGraph = 0;
    int32_t m_metaTable = 0;
    int32_t m_histogram = 0;
    int16_t m_histogramIntervals = 10;
    int32_t m_stepped = 0;

protected:
    explicit CSimulation(const AnalysisInfo* info) : m_info(info) {}

    // Runs a set-up dialog whose state-display options edit a scratch copy;
    // on OK the copy's settings come back before the dialog's own fields
    // are stored. The copy is gone either way.
    template <class Data>
    bool RunWithScratchCopy(Data& data) {
        std::unique_ptr<CSimulation> scratch(Clone());
        data.m_scratchAnalysis = scratch.get();
        if (RunDialog(data) != DialogResult::Ok) return false;
        CopyFrom(*scratch);
        return true;
    }

    // The result-display defaults a kind sets over the base's; -1 keeps
    // the base default.
    struct ResultDefaults {
        int graphable = -1, scalar = -1, meterPlots = -1, complex = -1, resultHint = -1,
            listing = -1, byRows = -1, showGraph = -1, showTable = -1, stepped = -1;
    };
    void ApplyDefaults(const ResultDefaults& d);

    // The AC-type default values: the values, then the plot flags back to
    // amplitude only, preset.
    int CreateAcDefaultValues();
    // The AC-type analyses have amplitude and phase plot flags, and read
    // their decibel and degree choices from these rows.
    void SetAcPlots(int dbParamId, int degreesParamId, bool plotFlagsInArchive) {
        m_acPlots = true;
        m_dbParamId = dbParamId;
        m_degreesParamId = degreesParamId;
        m_plotFlagsInArchive = plotFlagsInArchive;
    }
    // The output term of the single-output analyses: the resolved named
    // output, else V(pos<sep>neg), V(0, neg) or V(pos) by which nodes are
    // given (a node "0" counts as not given).
    std::string OutputTerm(int namedId, int posId, int negId, const char* separator) const;
    // The step type, then the spaced count, start and stop, each after one
    // more blank.
    std::string SweepText(const SweepParamIds& ids) const;
    bool SweepSpecified(const SweepParamIds& ids) const;
    // An unspecified time step takes the maximum step's text, when given.
    void FillTimeStep(int tstepId, int tmaxId);
    // The spaced device, then "." and the trimmed property when there is one.
    std::string SteppedItemText(int deviceId, int propertyId) const;
    // Sets the interface's initial-conditions selection.
    void SelectInitialConditions();
    // Shows a card writer's failed check; the card is then empty.
    static std::string Refuse(const std::string& message);
    // "dec" of any step-type text: its first three characters, leading
    // blanks removed.
    std::string StepTypeText(int id) const;
    // A row's text with blanks removed at both ends.
    std::string TrimmedParamText(int id) const;
    bool IsSpecified(int id) const;
    // The row's value as a real; 0 without one.
    double RealParam(int id) const;
    // Parses a dialog's text into the row's value as a real with suffixes.
    void SetReal(int id, const std::string& text);
    void SetString(int id, const std::string& text);
    void SetLetterCode(int id, const std::string& text);
    void SetBool(int id, bool flag);
    // The output named at `pos` through the parser of the
    // document owning the interface; false when it refuses it. The three
    // texts stay empty without a document.
    bool ReadOutputSpec(const std::string& text, size_t& pos, std::string& firstNode,
                        std::string& secondNode, std::string& sourceName) const;
    // Which meter conversion the meter check of a reader uses.
    enum class MeterCheck { Netlist, Circuit };
    // A source name the conversion gives back unchanged names no meter or
    // source: it becomes the first node. Skipped without that document.
    void CheckMeterName(MeterCheck check, std::string& firstNode, std::string& sourceName) const;

    CSimIF* m_simIF = nullptr;
    const AnalysisInfo* m_info = nullptr;
    std::vector<CValue*> m_values;
    LiveLink<CSimulationResult> m_lastResult;

private:
    bool m_acPlots = false;
    int m_dbParamId = 0;
    int m_degreesParamId = 0;
    bool m_plotFlagsInArchive = false;
    // Both directions of the state display record walk one field list.
    void SerializeStateFields(Archive& ar, uint16_t version);

    // The descriptor's row for value slot counting; -1 when none.
    int FindRowById(int id) const;
    int FindRowByName(const std::string& name) const;
    void AppendDefaultValue(int row);
    void StoreRecord(Archive& ar);
    void LoadRecord(Archive& ar);
};

// Analysis records read so far in this process; the message of one that
// fails to read names its place in that count.
inline int32_t AnalysisRecordsRead = 0;
// Set once an analysis record failed to read.
inline bool AnalysisLoadFailed = false;

// The state-display switches that several set-up dialogs carry.
struct StateDisplayFlags {
    int m_showNodeVoltages = 0;
    int m_showVoltageText = 0;
    int m_showBranchCurrents = 0;
    int m_showCurrentText = 0;
    int m_showPartPower = 0;
    int m_showPowerText = 0;

    void LoadFrom(const CSimulation& analysis);
    void StoreInto(CSimulation& analysis) const;
};
