// Two-port S-parameter parts: the table texts, the subcircuit that
// realizes a table in the engine, the dialog's option-line question, the
// file record and the [DataTable] row; and the engine's port voltages
// against the real element the table was measured from.
#include "behaviors/TwoPortBehavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/NonLinearBehavior.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Follows an S-parameter table from its text to simulated port voltages. The text helpers pick out
// the option line and the data rows, AdmittanceTable turns S into Y, and CTwoPortBehavior writes
// the result as a subcircuit that the part's own line calls. The dialog, the archive and the
// database are checked as carriers of the same table text and option fields. PlaceTwoPort builds
// the part for most of this: it makes four pins, activates the first activePins of them and hands
// Place only those names. The whole-road tests run ngspice, and skip themselves where it is
// absent.
CPart* PlaceTwoPort(DeviceCircuit& circuit, const std::string& name,
                    const std::vector<std::string>& nodes, const std::string& table,
                    int activePins = 4) {
    auto* behavior = new CTwoPortBehavior;
    std::vector<std::string> pins;
    // The four pins exist whatever the port count; only m_active tells a one-port from a two-port.
    // With activePins 2, InPos and InNeg are active while OutPos and OutNeg stay on the behavior
    // as inactive pins.
    for (const char* pinName : {"InPos", "InNeg", "OutPos", "OutNeg"}) {
        const int k = static_cast<int>(pins.size());
        auto* pin = new CBehPin(pinName, k, 0, k);
        pin->m_domain = kDomainAnalog;
        pin->m_active = k < activePins ? 1 : 0;
        behavior->AdoptPin(pin);
        pins.push_back(pinName);
    }
    behavior->m_tableText = table;
    // Place gets the node and pin names as two lists, so the names are cut to the active pins to
    // keep both the same length: a one-port passes two of each.
    pins.resize(static_cast<size_t>(activePins));
    CPart* part = circuit.Place(name, behavior, nodes, pins);
    behavior->SetPartName(name);
    return part;
}

// The shell's exit status is the answer: it is not 0 when the command cannot be found, and the
// engine tests then skip instead of failing. The version text itself is thrown away.
bool TwoPortEngineInstalled() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// Ten significant digits, so 1/3 becomes 0.3333333333. The rounding this adds to a table stays far
// below the tolerances of the tests that read the text back.
std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// The S table of a series impedance z(f) between the ports, in real and
// imaginary parts, with the common format's column order.
template <class Z>
std::string SeriesTable(const std::vector<double>& hertz, Z z, double z0 = 50.0) {
    std::string text = "! series element\r\n# Hz S RI R 50\r\n";
    for (double f : hertz) {
        const std::complex<double> zf = z(f);
        // A series element between equal ports gives S11 = z / (z + 2 z0) and S21 = 2 z0 / (z + 2
        // z0), which add up to 1. For 1 nF at 1 MHz, z is about -j159 ohm, so S21 = 100 / (100 -
        // j159), about 0.28 + j0.45.
        const std::complex<double> s11 = zf / (zf + 2.0 * z0);
        const std::complex<double> s21 = 2.0 * z0 / (zf + 2.0 * z0);
        text += Number(f);
        // The columns are S11, S21, S12, S22. The element looks the same from both ends, so s21
        // also serves as S12 and s11 as S22.
        for (const std::complex<double>& s : {s11, s21, s21, s11})
            text += " " + Number(s.real()) + " " + Number(s.imag());
        text += "\r\n";
    }
    return text;
}

}  // namespace

TEST(TwoPortTexts, ContinuationAndDataLines) {
    // CR LF counts as one line end, but in LF CR the LF ends "b" and the CR ends an empty line of
    // its own, which is kept as a bare "+ ". Lines after the first get the mark.
    EXPECT_EQ(JoinContinuationLines("a\r\nb\n\rc\r\n"), "a\r\n+ b\r\n+ \r\n+ c\r\n");
    // A last line without a line end is given one, so further deck text can be appended directly.
    EXPECT_EQ(JoinContinuationLines("x"), "x\r\n");
    // A row is kept when it starts, after blanks, like a number: with a digit, a sign or a decimal
    // point. The point alone is not enough, as ".! note" shows, and "S11 data", the option line,
    // the comment and the blank line drop out too.
    const std::string table =
        "! comment\r\n# GHz S DB R 50\r\n\r\n  1 -3 10 -6 20 -6 20 -3 10\r\n.! note\r\n"
        ".5 1 2 3 4 5 6 7 8\r\n-1 0 0 0 0 0 0 0 0\r\n+2 0 0 0 0 0 0 0 0\r\nS11 data\r\n";
    // The continuation mark is added in front of a row's own sign, so "+2 0 ..." becomes "+ +2 0
    // ...". Without the second plus the row's sign would be lost in the mark.
    EXPECT_EQ(TableDataLines(table),
              "1 -3 10 -6 20 -6 20 -3 10\r\n+ .5 1 2 3 4 5 6 7 8\r\n+ -1 0 0 0 0 0 0 0 0\r\n"
              "+ +2 0 0 0 0 0 0 0 0\r\n");
}

TEST(TwoPortTexts, OptionLine) {
    const std::string table = "; note\r\n  ! Made By Hand\r\n\t# GHz S DB R 50\r\n1 2 3\r\n";
    // Notes above the option line are passed over, its leading tab is removed and the result is in
    // lower case.
    EXPECT_EQ(FindTableOptionLine(table), "# ghz s db r 50");
    // The # must be the first character after the blanks; behind an apostrophe it is part of a
    // note, and the answer is an empty string.
    EXPECT_EQ(FindTableOptionLine("1 2 3\r\n'# no\r\n"), "");
    // The part above the option line also comes back trimmed and in lower case. The dialog test
    // below sees this as "! measured" when the option line is rewritten.
    EXPECT_EQ(TableLinesBeforeOption(table), "; note\r\n! made by hand\r\n");
    EXPECT_EQ(TableLinesAfterOption(table), "1 2 3\r\n");

    struct Case {
        const char* line;
        const char* resistance;
        const char* unit;
        bool magnitude;
        bool decibel;
    };
    // Letter case and the blank after # do not matter, and the unit is found even behind the
    // resistance, as in the last row. The resistance stays text, so "1k" is not turned into 1000,
    // and a line without R gives an empty string instead of an assumed 50. RI is the format with
    // both flags false.
    const Case cases[] = {{"# GHz S DB R 50", "50", "ghz", false, true},
                          {"#MHz s ma r 75", "75", "mhz", true, false},
                          {"# khz S RI", "", "khz", false, false},
                          {"  # S MA R 1k Hz", "1k", "hz", true, false}};
    for (const Case& c : cases) {
        const TableOptions options = ParseTableOptionLine(c.line);
        EXPECT_EQ(options.resistance, c.resistance) << c.line;
        EXPECT_EQ(options.frequencyUnit, c.unit) << c.line;
        EXPECT_EQ(options.magnitude, c.magnitude) << c.line;
        EXPECT_EQ(options.decibel, c.decibel) << c.line;
    }
}

// S to Y in the three formats: a series 50 ohm resistor between 50 ohm
// ports has S11 = S22 = 1/3 and S21 = S12 = 2/3, so Y11 = 1/50, Y21 = -1/50.
TEST(TwoPortTexts, AdmittanceOfEachFormat) {
    const double third = 1.0 / 3.0, twoThirds = 2.0 / 3.0;
    const double db1 = 20 * std::log10(third), db2 = 20 * std::log10(twoThirds);
    struct Case {
        std::string line;
        double scale;
        bool ma, db;
    };
    // The same element in three spellings. The 360 in the second row checks that angles are in
    // degrees, since 360 radians would leave an imaginary part. In decibels, 1/3 is about -9.54
    // and 2/3 about -3.52. The scale multiplies the first column, so "1" stands for 1 GHz, 1 MHz
    // and 1 kHz in turn.
    const Case cases[] = {
        {"1 " + Number(third) + " 0 " + Number(twoThirds) + " 0 " + Number(twoThirds) + " 0 " +
             Number(third) + " 0",
         1e9, false, false},
        {"1 " + Number(third) + " 0 " + Number(twoThirds) + " 0 " + Number(twoThirds) + " 0 " +
             Number(third) + " 360",
         1e6, true, false},
        {"1 " + Number(db1) + " 0 " + Number(db2) + " 0 " + Number(db2) + " 0 " + Number(db1) +
             " 0",
         1e3, false, true},
    };
    for (const Case& c : cases) {
        std::vector<AdmittancePoint> table;
        std::string reason;
        ASSERT_TRUE(AdmittanceTable(c.line, 2, c.scale, 50.0, c.ma, c.db, table, reason)) << reason;
        ASSERT_EQ(table.size(), 1u);
        EXPECT_DOUBLE_EQ(table[0].hertz, c.scale);
        // Worked through: D = (1 + S11)(1 + S22) - S12 S21 = 16/9 - 4/9 = 4/3. Y11 = ((1 - S11)(1
        // + S22) + S12 S21) / (50 D) = (8/9 + 4/9) / (50 * 4/3) = 0.02, and Y21 = -2 S21 / (50 D)
        // = -0.02. The 1e-7 leaves room for the ten digits of Number.
        EXPECT_NEAR(table[0].y[0].real(), 0.02, 1e-7);
        EXPECT_NEAR(table[0].y[1].real(), -0.02, 1e-7);
        EXPECT_NEAR(table[0].y[2].real(), -0.02, 1e-7);
        EXPECT_NEAR(table[0].y[3].real(), 0.02, 1e-7);
        for (const auto& y : table[0].y) EXPECT_NEAR(y.imag(), 0.0, 1e-7);
    }
    std::vector<AdmittancePoint> table;
    std::string reason;
    // The second argument is the number of ports: two ports need nine numbers a row, the frequency
    // and four pairs, and this row has five.
    EXPECT_FALSE(AdmittanceTable("1 0 0 1 0", 2, 1, 50, false, false, table, reason));
    // Frequencies have to rise from row to row. The reason quotes the row that breaks the order,
    // here the second.
    EXPECT_FALSE(AdmittanceTable("2 0 0\r\n1 0 0", 1, 1, 50, false, false, table, reason));
    EXPECT_EQ(reason, "the frequencies do not rise at \"1 0 0\"");
    // S11 = -1 is a short circuit. Y = (1 - S) / (1 + S) / 50 would divide by zero, so the row is
    // refused.
    EXPECT_FALSE(AdmittanceTable("1 -1 0", 1, 1, 50, false, false, table, reason));
    // Text behind a "!" on a data row is not counted among its numbers. The one-port formula gives
    // 0.5 / 1.5 / 50, about 0.00667.
    ASSERT_TRUE(AdmittanceTable("1 0.5 0 ! open-ish", 1, 1, 50, false, false, table, reason));
    EXPECT_NEAR(table[0].y[0].real(), (1 - 0.5) / (1 + 0.5) / 50, 1e-12);
    EXPECT_DOUBLE_EQ(FrequencyUnitScale("khz"), 1e3);
    // A unit outside the known ones has the scale 0, which a caller can tell from a real scale.
    EXPECT_DOUBLE_EQ(FrequencyUnitScale("THz"), 0.0);
}

// The subcircuit of a table: one per part, four pins (ncol 9) or two
// (ncol 3); the part's line calls it with an X in front.
TEST(CTwoPortBehavior, TableSectionAndElementLine) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* n1 = PlaceTwoPort(circuit, "N1", {"a", "0", "b", "0"},
                             "# Hz S RI R 50\r\n1e6 0.2 0 0.8 0 0.8 0 0.2 0\r\n");
    auto& twoPort = BehaviorOf<CTwoPortBehavior>(n1);
    EXPECT_EQ(twoPort.GetModelGroup(), kGroupTwoPort);
    EXPECT_TRUE(twoPort.IsTwoPort());
    EXPECT_EQ(twoPort.HasTableDefinition(), 1);
    // The subcircuit takes its name from the part, so two parts with different tables do not clash
    // in one deck.
    const std::string section = twoPort.GetSubcktText(0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the header.
    EXPECT_EQ(section.rfind(".subckt N1_table p1 n1 p2 n2\r\n", 0), 0u) << section;
    EXPECT_NE(section.find("B2 p2 n2 I = "), std::string::npos);
    EXPECT_NE(section.find(".ends N1_table\r\n"), std::string::npos);
    // The last word of the call has to be the name on the .subckt line, and the nodes have to
    // follow its order p1 n1 p2 n2; otherwise the engine finds no definition or swaps the ports.
    EXPECT_EQ(n1->WriteRezerLines(0, 0, 1), "XN1 a  0  b  0  N1_table");
    for (int id : {4, 5, 6, 7}) EXPECT_TRUE(twoPort.FindSettableParam(id)->IsSpecified()) << id;

    // Two active pins make a one-port: its rows hold three numbers and its header has only the
    // first pair of pins.
    CPart* n2 = PlaceTwoPort(circuit, "N2", {"c", "0"}, "# Hz S RI R 50\r\n1e6 0.2 0\r\n", 2);
    const std::string onePort = BehaviorOf<CTwoPortBehavior>(n2).GetSubcktText(0);
    EXPECT_EQ(onePort.rfind(".subckt N2_table p1 n1\r\n", 0), 0u) << onePort;
    EXPECT_EQ(onePort.find("p2"), std::string::npos);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    // GlobalErrorFlag is shared by the whole program. It is cleared before the call so that the 1
    // below comes from this part, and again afterwards so that later tests do not inherit it.
    GlobalErrorFlag = 0;
    // Three active pins fit neither the one-port nor the two-port. The text comes back empty, the
    // flag is raised and the message names the part.
    CPart* n3 = PlaceTwoPort(circuit, "N3", {"c", "0", "d"}, "1e6 0.2 0\r\n", 3);
    EXPECT_EQ(BehaviorOf<CTwoPortBehavior>(n3).GetSubcktText(0), "");
    EXPECT_EQ(GlobalErrorFlag, 1) << "the deck does not run without the part";
    GlobalErrorFlag = 0;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "The S-parameter table of part N3 cannot be written: a two-port "
                              "needs four active pins and a one-port two."});
}

TEST(CTwoPortBehavior, ArchiveRoundTripAt156) {
    Held<CTwoPortBehavior> twoPort(new CTwoPortBehavior);
    twoPort->m_tableText = "# GHz S MA R 50\r\n1 0.5 10 0.5 20 0.5 20 0.5 10\r\n";
    // 75 differs on purpose from the 50 in the table text. The field and the text are stored
    // separately, and loading must not bring one into line with the other.
    twoPort->SetParamText(4, "75");
    const std::vector<uint8_t> bytes = StoreObject(*twoPort, 156);
    Held<CTwoPortBehavior> back(LoadObject<CTwoPortBehavior>(bytes, 156));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->m_tableText, twoPort->m_tableText);
    EXPECT_EQ(back->GetModelGroup(), kGroupTwoPort);
    EXPECT_EQ(back->GetParamText(4), "75");
    // Storing the loaded object again and comparing bytes also covers members that the checks
    // above do not read.
    EXPECT_EQ(StoreObject(*back, 156), bytes);
    Held<CTwoPortBehavior> copy(static_cast<CTwoPortBehavior*>(twoPort->Clone()));
    EXPECT_EQ(copy->m_tableText, twoPort->m_tableText);
}

// The dialog and its question about an option line that disagrees with
// the fields.
TEST(CTwoPortBehavior, DataDialogAndTheOptionLineQuestion) {
    // The option line asks for GHz, decibels and 50 ohms; each case below fills the dialog's
    // fields to agree or disagree with it.
    const std::string table = "! Measured\r\n# GHz S DB R 50\r\n1 -3 10 -6 20 -6 20 -3 10\r\n";
    struct Case {
        const char* name;
        // The index picks the frequency unit: 0 is GHz, 1 is MHz and 3 is Hz.
        int unitIndex;
        // 0 is real and imaginary parts, 1 magnitude and angle, 2 decibels and angle.
        int format;
        const char* resistance;
        MsgAnswer answer;  // Ok: no question expected
        const char* unit;
        const char* resistanceAfter;
        bool decibel;
        std::string tableAfter;
    };
    // In "same" the fields agree with the line, so nothing is asked or rewritten. "yes" lets the
    // line win: the parameters become ghz, 50 and decibels, the unit in the lower case of the
    // parsed line, and the text stays. "no" lets the fields win: the option line is rebuilt as
    // MHz, MA and 75, and the note above it comes out in lower case.
    const Case cases[] = {
        {"same", 0, 2, "50", MsgAnswer::Ok, "GHz", "50", true, table},
        {"yes", 1, 1, "75", MsgAnswer::Yes, "ghz", "50", true, table},
        {"no", 1, 1, "75", MsgAnswer::No, "MHz", "75", false,
         "! measured\r\n# MHz S MA R 75\r\n1 -3 10 -6 20 -6 20 -3 10\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        // An answer is queued only where a question is due; the count of texts below then shows
        // whether it was asked exactly once or not at all.
        if (c.answer != MsgAnswer::Ok) ui.Answer(c.answer);
        DeviceCircuit circuit;
        CPart* part = PlaceTwoPort(circuit, "N1", {"a", "0", "b", "0"}, "");
        auto& twoPort = BehaviorOf<CTwoPortBehavior>(part);
        // Cleared after placing the part, so that a modified document at the end can only be the
        // work of EditProperties.
        circuit.doc.SetModifiedFlag(false);
        CTwoPortDataDlg seen;
        ScopedDialogHandler<CTwoPortDataDlg> handler([&](CTwoPortDataDlg& d) {
            // The dialog is copied before the handler changes it, which keeps the opening values
            // for the checks after the call.
            seen = d;
            d.tableText = table;
            d.unitIndex = c.unitIndex;
            d.format = c.format;
            d.resistance = c.resistance;
            d.partName = "N5";
            return DialogResult::Ok;
        });
        twoPort.EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(seen.partName, "N1");
        EXPECT_EQ(seen.unitIndex, 3) << "Hz by default";
        EXPECT_EQ(seen.format, 1) << "magnitude by default";
        EXPECT_EQ(seen.resistance, "50");
        EXPECT_EQ(ui.Texts().size(), c.answer == MsgAnswer::Ok ? 0u : 1u);
        EXPECT_EQ(twoPort.GetParamText(5), c.unit);
        EXPECT_EQ(twoPort.GetParamText(4), c.resistanceAfter);
        EXPECT_EQ(twoPort.FindSettableParam(7)->IsTrue(), c.decibel);
        EXPECT_EQ(twoPort.m_tableText, c.tableAfter);
        // The name is held by the part and by the behavior, and the dialog has to change both.
        EXPECT_EQ(part->GetInstanceName(), "N5");
        EXPECT_EQ(twoPort.m_partName, "N5");
        EXPECT_TRUE(circuit.doc.IsModified());
    }
    // With Cancel, the handler's edit of the text must reach neither the behavior nor the
    // document's modified flag.
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* part = PlaceTwoPort(circuit, "N1", {"a", "0", "b", "0"}, "1 2 3");
    ScopedDialogHandler<CTwoPortDataDlg> cancel([](CTwoPortDataDlg& d) {
        d.tableText = "changed";
        return DialogResult::Cancel;
    });
    circuit.doc.SetModifiedFlag(false);
    BehaviorOf<CTwoPortBehavior>(part).EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(BehaviorOf<CTwoPortBehavior>(part).m_tableText, "1 2 3");
    EXPECT_FALSE(circuit.doc.IsModified());
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own. The database
// and the Texts and Exec helpers come from the base.
class TwoPortStore : public StoreRoadTest {};

TEST_F(TwoPortStore, TableRowWrittenAndRestored) {
    Held<CTwoPortBehavior> twoPort(new CTwoPortBehavior);
    twoPort->SetModelName("TP_TEST");
    twoPort->m_tableText = "# Hz S RI R 50\r\n1 0 0 1 0 1 0 0 0\r\n";
    ASSERT_TRUE(twoPort->StoreDB(parts));
    // The id exists only after StoreDB. The table's row points back to it through ParentID, which
    // is how the query below finds the row.
    const int32_t id = twoPort->m_dbId;
    EXPECT_EQ(Texts("SELECT [order] FROM [DataTable] WHERE [ParentID] = ?", {FieldValue(id)}),
              std::vector<std::string>{"3"});
    Held<CTwoPortBehavior> back(new CTwoPortBehavior);
    ASSERT_TRUE(back->RestoreById(parts, id, false));
    EXPECT_EQ(back->m_tableText, twoPort->m_tableText);
    EXPECT_EQ(back->m_detailId, -1);
    EXPECT_EQ(back->GetModelGroup(), kGroupTwoPort);
    // Only the table's row goes. Restoring by the same id must now report failure and leave the
    // text empty instead of giving a part without its data.
    Exec("DELETE FROM [DataTable]");
    Held<CTwoPortBehavior> none(new CTwoPortBehavior);
    EXPECT_FALSE(none->RestoreById(parts, id, false));
    EXPECT_EQ(none->m_tableText, "");
}

// Whole road: the table of a series 50 ohm resistor and of a series 1 nF
// capacitor, each between a 50 ohm source and a 50 ohm load, gives the
// port voltages of the real element within 1 %.
TEST(CTwoPortBehavior, TablesOfRealElementsInTheEngine) {
    if (!TwoPortEngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    std::vector<double> hertz;
    // 25 points, eight to a decade, from 100 kHz to 100 MHz. The span is wider than the sweep of
    // 200 kHz to 50 MHz below, so the engine interpolates inside the table and does not run past
    // its ends.
    for (int k = 0; k <= 24; ++k) hertz.push_back(1e5 * std::pow(10.0, k / 8.0));
    const std::string resistorTable =
        SeriesTable(hertz, [](double) { return std::complex<double>(50.0, 0.0); });
    const std::string capacitorTable = SeriesTable(hertz, [](double f) {
        return std::complex<double>(0.0, -1.0 / (2 * std::numbers::pi * f * 1e-9));
    });
    CPart* nr = PlaceTwoPort(circuit, "N1", {"a1", "0", "b1", "0"}, resistorTable);
    CPart* nc = PlaceTwoPort(circuit, "N2", {"a2", "0", "b2", "0"}, capacitorTable);
    // The tables arrive as a user enters them: real and imaginary parts in
    // hertz against 50 ohms.
    for (CPart* part : {nr, nc}) {
        auto& twoPort = BehaviorOf<CTwoPortBehavior>(part);
        const std::string table = twoPort.m_tableText;
        // The dialog opens on magnitudes, so the format has to be set to 0 for this table. With
        // unit and resistance also matching the option line no question comes up, as the empty
        // message list below confirms.
        ScopedDialogHandler<CTwoPortDataDlg> enter([&](CTwoPortDataDlg& d) {
            d.tableText = table;
            d.unitIndex = 3;
            d.format = 0;
            d.resistance = "50";
            return DialogResult::Ok;
        });
        twoPort.EditProperties(&circuit.doc, part, nullptr);
    }
    // The reference circuits. Nodes 3 and 4 hold the real resistor and capacitor, so circuit k + 2
    // is what circuit k is measured against.
    CPart* r = circuit.Place<CResistorBehavior>("R9", kClassResistor, {"a3", "b3"});
    BehaviorOf<CResistorBehavior>(r).SetParamText(1, "50");
    CPart* c = circuit.Place<CCapacitorBehavior>("C9", kClassCapacitor, {"a4", "b4"});
    BehaviorOf<CCapacitorBehavior>(c).SetParamText(1, "1n");

    // SPICE takes the first line of a deck as its title. Without this line the first .subckt
    // header would be swallowed.
    std::string deck = "two-ports\r\n";
    deck += BehaviorOf<CTwoPortBehavior>(nr).GetSubcktText(0);
    deck += BehaviorOf<CTwoPortBehavior>(nc).GetSubcktText(0);
    for (CPart* part : {nr, nc, r, c}) deck += part->WriteRezerLines(0, 0, 1) + "\r\n";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // The same surroundings for the four circuits: an AC source of 1 V behind 50 ohms at node a
    // and a 50 ohm load at node b. Any difference then comes from the element between them.
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        deck += "V" + n + " s" + n + " 0 DC 0 AC 1\r\nRS" + n + " s" + n + " a" + n + " 50\r\nRL" +
                n + " b" + n + " 0 50\r\n";
    }
    deck += ".ac dec 4 2e5 5e7\r\n.save all\r\n";
    // Of these only 1 MHz is a table point (k = 8); at the other three the engine has to
    // interpolate between rows. They all lie inside the sweep.
    const std::vector<double> at = {3e5, 1e6, 3.3e6, 2e7};
    for (size_t i = 0; i < at.size(); ++i) {
        for (int k = 1; k <= 4; ++k) {
            for (const char* node : {"a", "b"}) {
                // The name codes node, circuit and frequency, and a final r or i tells the parts:
                // a1f0r is the real part at node a1 at 300 kHz. The lambda below puts the two
                // halves together by the same scheme.
                const std::string name =
                    std::string(node) + std::to_string(k) + "f" + std::to_string(i);
                deck += ".meas ac " + name + "r find vr(" + node + std::to_string(k) +
                        ") at=" + Number(at[i]) + "\r\n";
                deck += ".meas ac " + name + "i find vi(" + node + std::to_string(k) +
                        ") at=" + Number(at[i]) + "\r\n";
            }
        }
    }
    deck += ".end\r\n";
    const BatchRun run = RunEngineBatch(deck, "twoport");
    ASSERT_TRUE(run.exitedCleanly) << run.output;
    auto voltage = [&](const std::string& name) {
        return std::complex<double>(MeasuredValue(run.output, name + "r"),
                                    MeasuredValue(run.output, name + "i"));
    };
    for (size_t i = 0; i < at.size(); ++i) {
        for (const char* node : {"a", "b"}) {
            for (int k : {1, 2}) {
                const std::string f = "f" + std::to_string(i);
                const std::complex<double> table = voltage(node + std::to_string(k) + f);
                const std::complex<double> real = voltage(node + std::to_string(k + 2) + f);
                // Stops here with the engine's output when a value is NaN, instead of reporting a
                // failed comparison for each remaining node.
                ASSERT_FALSE(std::isnan(real.real())) << run.output;
                // The limit applies to the complex difference, so a phase error counts as well: 1
                // % is about 0.6 degrees at equal magnitude.
                EXPECT_LT(std::abs(table - real), 0.01 * std::abs(real))
                    << node << k << " at " << at[i] << ": " << table << " against " << real;
            }
        }
    }
}

// Whole road through the circuit's deck writer: the table section holds
// the two-port's subcircuit, the main circuit its call and the B source of
// a non-linear resistor; a 50 ohm series table between a 50 ohm source
// and a 50 ohm load leaves a third of the source at the load, and the
// resistor's table (0,0) (1,2) (2,8) at 4 V passes 4/3 A.
TEST(CTwoPortBehavior, TheCircuitDeckCarriesTheTableAndTheBSource) {
    if (!TwoPortEngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    // Two equal rows at 1 kHz and 1 GHz make the table flat, with the measured 1 MHz well inside
    // it.
    CPart* n1 = PlaceTwoPort(circuit, "N1", {"a", "0", "b", "0"},
                             "# Hz S RI R 50\r\n1e3 0.3333333333 0 0.6666666667 0 0.6666666667 0 "
                             "0.3333333333 0\r\n1e9 0.3333333333 0 0.6666666667 0 "
                             "0.6666666667 0 0.3333333333 0\r\n");
    // Parameter 6 is the magnitude flag, on by default. This test does not go through the dialog,
    // so it is turned off here to match the RI of the option line. Hz and 50 ohms are already the
    // defaults.
    BehaviorOf<CTwoPortBehavior>(n1).SetParamText(6, "false");
    auto* v1 = circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"s", "0"});
    BehaviorOf<CVSourceBehavior>(v1).m_acOn = 1;
    BehaviorOf<CVSourceBehavior>(v1).m_acMag.Parse("1");
    auto* rs = circuit.Place<CResistorBehavior>("RS", kClassResistor, {"s", "a"});
    BehaviorOf<CResistorBehavior>(rs).SetParamText(1, "50");
    auto* rl = circuit.Place<CResistorBehavior>("RL", kClassResistor, {"b", "0"});
    BehaviorOf<CResistorBehavior>(rl).SetParamText(1, "50");
    CPart* r1 = circuit.Place<CPrimitiveBehaviorNL>("R1", kClassResistorNL, {"r", "0"});
    // The first column is the current and the second the voltage. 4 V lies between (1,2) and
    // (2,8), so the current is 1 + (4 - 2) / (8 - 2) = 4/3 A.
    BehaviorOf<CPrimitiveBehaviorNL>(r1).m_table.m_dataText = "0 0\r\n1 2\r\n2 8\r\n";
    BehaviorOf<CPrimitiveBehaviorNL>(r1).m_table.m_order = 2;
    auto* v2 = circuit.Place<CVSourceBehavior>("V2", kClassVSource, {"r", "0"});
    BehaviorOf<CVSourceBehavior>(v2).m_dc.Parse("4");

    std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
    ASSERT_TRUE(circuit.doc.GetDeckProblem().empty()) << circuit.doc.GetDeckProblem();
    // The definitions section must open with this subcircuit, the only table in the circuit.
    EXPECT_NE(deck.find("***** table definitions\r\n\r\n.subckt N1_table p1 n1 p2 n2\r\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("\r\nXN1 a  0  b  0  N1_table"), std::string::npos);
    // The source gives the voltage as a function of the current through itself, which is why
    // I(BR1) stands in its own expression.
    EXPECT_NE(deck.find("\r\nBR1 r  0  V = pwl(I(BR1), "), std::string::npos);
    // The deck is cut before its closing .END, because cards after that line would not be read.
    // Each run below appends its own analysis and a new .end.
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    // The engine measures one analysis a run here: one run each.
    const std::string body = deck.substr(0, end);
    const BatchRun ac =
        RunEngineBatch(body +
                           ".ac dec 4 2e5 5e6\r\n.save all\r\n.meas ac vbr find vr(b) at=1meg\r\n"
                           ".meas ac vbi find vi(b) at=1meg\r\n.end\r\n",
                       "tabledeck");
    ASSERT_TRUE(ac.exitedCleanly) << ac.output;
    EXPECT_NEAR(MeasuredValue(ac.output, "vbr"), 1.0 / 3.0, 1e-4) << deck << ac.output;
    EXPECT_NEAR(MeasuredValue(ac.output, "vbi"), 0.0, 1e-4);
    const BatchRun tran = RunEngineBatch(
        body + ".tran 1u 2u\r\n.meas tran ir find i(v2) at=1u\r\n.end\r\n", "tabledeck");
    ASSERT_TRUE(tran.exitedCleanly) << tran.output;
    // A source's current flows in at its positive node: the resistor draws it.
    EXPECT_NEAR(MeasuredValue(tran.output, "ir"), -4.0 / 3.0, 1e-4);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

// A table that cannot be realized stops the deck: the engine gets none.
TEST(CTwoPortBehavior, AnUnusableTableStopsTheDeck) {
    ScriptedUi ui;
    // Two answers, because building this deck shows two messages. The first, checked below, gives
    // the reason.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    DeviceCircuit circuit;
    // Four numbers where a two-port row needs nine.
    PlaceTwoPort(circuit, "N1", {"a", "0", "b", "0"}, "1e6 0.2 0 0.8\r\n");
    EXPECT_EQ(circuit.doc.BuildEngineDeck(0, 0), "");
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0],
              "The S-parameter table of part N1 cannot be written: the line \"1e6 0.2 0 0.8\" "
              "does not hold 9 numbers.");
    // The global flag is cleared so that a failed deck here does not carry over into the next
    // test.
    GlobalErrorFlag = 0;
}
