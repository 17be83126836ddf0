#pragma once
// Two-port (and one-port) parts described by a table of measured
// S-parameters against frequency, kept as the text of the common
// option-line format. The engine has no S-parameter element, so the deck's
// table section gets one subcircuit per part that realizes the table in an
// AC analysis: S is turned into Y at each frequency, and each port's
// current is G(f)*V + B(f)*jV, where jV is the current of a 1 F capacitor
// across a copy of the port voltage divided by 2*pi*hertz. Outside an AC
// analysis the part is its lowest frequency's conductance.
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "behaviors/PrimitiveBehavior.h"

class PartsDatabase;

// ---- texts ------------------------------------------------------------------------------------

// Every line, empty ones included, with CR LF after it; all but the first
// after "+ ".
std::string JoinContinuationLines(const std::string& text);
// As JoinContinuationLines over the data lines only: each line trimmed on
// the left; empty lines, lines not starting with a digit, "+", "-" or ".",
// and lines starting with ".!" dropped.
std::string TableDataLines(const std::string& text);
// The first line starting with "#" (in small letters, leading blanks
// skipped, "'" and ";" lines being comments); empty when none.
std::string FindTableOptionLine(const std::string& text);
// The lines before and after the option line, in small letters, each with
// CR LF.
std::string TableLinesBeforeOption(const std::string& text);
std::string TableLinesAfterOption(const std::string& text);

struct TableOptions {
    std::string resistance;
    std::string frequencyUnit;
    bool magnitude = false;
    bool decibel = false;
};
TableOptions ParseTableOptionLine(const std::string& line);

// ---- the engine form
// -----------------------------------------------------------------------------

// One frequency of a table: the port admittances, row by row (one entry
// for a one-port, four for a two-port: Y11, Y12, Y21, Y22).
struct AdmittancePoint {
    double hertz = 0.0;
    std::vector<std::complex<double>> y;
};

// The hertz a frequency unit text stands for ("GHz", "MHz", "KHz", "Hz",
// any letter case); 0 for an unknown one.
double FrequencyUnitScale(const std::string& unit);

// The Y table of S data lines (frequency and S11, S21, S12, S22 in the
// format given, as the common format orders them; or frequency and S11).
// False with a reason when a line has the wrong count of numbers, the
// frequencies do not rise, or S has no Y (a perfect short).
bool AdmittanceTable(const std::string& dataLines, int ports, double unitScale, double resistance,
                     bool magnitude, bool decibel, std::vector<AdmittancePoint>& table,
                     std::string& reason);

// The subcircuit that realizes the table between its ports.
std::string TwoPortSubcircuit(const std::string& name, int ports,
                              const std::vector<AdmittancePoint>& table);

class CTwoPortBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CTwoPortBehavior)

public:
    CTwoPortBehavior();
    CTwoPortBehavior(const CTwoPortBehavior& other);
    CTwoPortBehavior& operator=(const CTwoPortBehavior&) = delete;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CTwoPortBehavior(*this); }
    ModelGroup GetModelGroup() const override { return kGroupTwoPort; }
    int HasTableDefinition() const override { return 1; }
    // The table's subcircuit for the table section; empty, after a message,
    // when the table cannot be realized or the part has neither two nor
    // four active pins.
    std::string GetSubcktText(int flag) override;
    std::string GetModelText() const override;
    std::string DeckNamePrefix() const override { return "X"; }
    // The name of the table's subcircuit; the four table parameters are
    // marked specified so that they are always kept.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;
    bool IsTwoPort() const override { return true; }

    // The [DataTable] row of the table text, after the primitive store.
    // The store of a part does not call it.
    using CPrimitiveBehavior::StoreDB;
    bool StoreDB(PartsDatabase& parts);

    // The name of the table's subcircuit.
    std::string TableName() const;
    // The subcircuit text, or empty with the reason.
    std::string EngineTableText(std::string& reason) const;

    std::string m_tableText;
};

// "Two-Port data" (667).
struct CTwoPortDataDlg {
    static const std::vector<std::string>& UnitItems();

    std::string partName;
    // Index into UnitItems().
    int32_t unitIndex = 3;
    // 0 Re/Im, 1 Mag/Ph, 2 dB/Ph.
    int32_t format = 1;
    std::string tableText;
    std::string resistance;
};
