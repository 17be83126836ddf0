// Non-linear resistors, conductors, capacitors and inductors: the B-source
// lines they write, their file record, their [DataTable] row, their
// dialog, and the engine's answer to each kind.
#include "behaviors/NonLinearBehavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// The table is set directly on the behavior after placing, without a dialog. The form is left at
// the default of a new behavior, the table; a test of the expression form must clear m_isTable
// itself. An order of 2 is linear and 3 is the spline.
CPart* PlaceNL(DeviceCircuit& circuit, const std::string& name, ModelClass code,
               const std::vector<std::string>& nodes, const std::string& data, int order = 2) {
    CPart* part = circuit.Place<CPrimitiveBehaviorNL>(name, code, nodes);
    auto& nl = BehaviorOf<CPrimitiveBehaviorNL>(part);
    nl.m_table.m_dataText = data;
    nl.m_table.m_order = static_cast<int16_t>(order);
    return part;
}

// The text may be incomplete when the table or expression is bad. LastLinesWhole tells the two
// apart, and it speaks of the latest write, so it is read after this call.
std::string Line(CPart* part) { return part->WriteRezerLines(0, 0, 1); }

// The shell's exit status decides: zero means the engine could be started. The test that needs the
// engine skips itself otherwise, so the remaining tests run without it.
bool NonLinearEngineInstalled() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

}  // namespace

TEST(CPrimitiveBehaviorNL, NewBehaviorIsATableOfGroup13) {
    Held<CPrimitiveBehaviorNL> nl(MakeBehavior<CPrimitiveBehaviorNL>(kClassResistorNL));
    EXPECT_EQ(nl->m_isTable, 1);
    EXPECT_EQ(nl->GetModelGroup(), kGroupNonLinear);
    EXPECT_EQ(nl->DeckNamePrefix(), "B");
    EXPECT_EQ(nl->HasTableDefinition(), 0) << "the table goes inline";
    EXPECT_EQ(nl->GetSubcktText(0), "");
}

// Each kind's line: the B source's quantity, its control and the
// differentiation of charge and flux.
TEST(CPrimitiveBehaviorNL, EachKindWritesItsBSource) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    // Three points with slopes 2 and 6. Numbers are written with nine decimals, and the closing
    // parenthesis at the end of the expected points belongs to pwl.
    const char* data = "0 0\r\n1 2\r\n2 8";
    const std::string points =
        "0.000000000e+00,0.000000000e+00, 1.000000000e+00,2.000000000e+00, "
        "2.000000000e+00,8.000000000e+00)";
    struct Case {
        const char* name;
        ModelClass code;
        const char* line;
    };
    // The B is put before the part's name, so R2 becomes BR2, but BG1 already begins with B and is
    // not prefixed again. A resistor and an inductor are controlled by the current through their
    // own B source, a conductor and a capacitor by the voltage across their nodes.
    const Case cases[] = {
        {"R1", kClassResistorNL, "BR1 a  b  V = pwl(I(BR1), "},
        {"R2", kClassConductorNL, "BR2 3  0  I = pwl(V(3,0), "},
        {"BG1", kClassConductorNL, "BG1 3  0  I = pwl(V(3,0), "},
        {"C1", kClassCapacitorNL, "BC1 a  b  I = ddt(pwl(V(a,b), "},
        {"L1", kClassInductorNL, "BL1 a  b  V = ddt(pwl(I(BL1), "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool conductor = c.code == kClassConductorNL;
        CPart* part = PlaceNL(
            circuit, c.name, c.code,
            conductor ? std::vector<std::string>{"3", "0"} : std::vector<std::string>{"a", "b"},
            data);
        // Charge and flux are tables that must be differentiated to give a current or a voltage,
        // so these two kinds have one more parenthesis to close.
        const bool ddt = c.code == kClassCapacitorNL || c.code == kClassInductorNL;
        EXPECT_EQ(Line(part), std::string(c.line) + points + (ddt ? ")" : ""));
        const char* quantity = c.code == kClassResistorNL    ? "V"
                               : c.code == kClassConductorNL ? "I"
                               : c.code == kClassCapacitorNL ? "Q"
                                                             : "Flux";
        EXPECT_EQ(BehaviorOf<CPrimitiveBehaviorNL>(part).m_quantityName, quantity);
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST(CPrimitiveBehaviorNL, ExpressionsTakeTheControlForIAndV) {
    // Both letters, in either case, stand for the same control, so V*v in a resistor becomes its
    // current squared. A letter inside a longer word, as in sin or vin, is kept. An i followed by
    // an opening parenthesis is kept too, even across a space, since it reads as a function call.
    const std::pair<const char*, const char*> cases[] = {
        {"i^2", "I(BR1)^2"},
        {"2 * sin(i)", "2 * sin(I(BR1))"},
        {"V*v + vin", "I(BR1)*I(BR1) + vin"},
        {"i (2)", "i (2)"},
        {"exp(-I/2)", "exp(-I(BR1)/2)"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(SubstituteControl(expression, "I(BR1)"), expected) << expression;

    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* c1 = PlaceNL(circuit, "C1", kClassCapacitorNL, {"x", "0"}, "");
    auto& nl = BehaviorOf<CPrimitiveBehaviorNL>(c1);
    // Clearing the flag switches the writer from the table to the expression, so the empty table
    // text raises no message here.
    nl.m_isTable = 0;
    nl.m_expression = "1n*v^2";
    EXPECT_EQ(Line(c1), "BC1 x  0  I = ddt(1n*V(x,0)^2)");
    // An expression of blanks counts as empty. The message is expected once, which also shows that
    // the valid expression before it raised none.
    nl.m_expression = "  ";
    Line(c1);
    EXPECT_FALSE(c1->LastLinesWhole());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Part C1: the expression is empty."});
}

// The bounds add flat points, so the engine does not carry the last slope
// on; the spline passes through every point.
TEST(CPrimitiveBehaviorNL, EnginePointsOfBoundsAndSpline) {
    const std::vector<TablePoint> table = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};
    // Each bound adds two points at its own height, outside the table: 4 + 2 + 2 = 8. Indexes 0
    // and 1 lie below x = 0 at -1, and 6 and 7 lie above x = 3 at 20. Two points at equal height
    // are what makes the end segment flat.
    const std::vector<TablePoint> bounded = EnginePoints(table, 2, true, -1, true, 20);
    ASSERT_EQ(bounded.size(), 8u);
    EXPECT_DOUBLE_EQ(bounded[0].y, -1);
    EXPECT_DOUBLE_EQ(bounded[1].y, -1);
    EXPECT_LT(bounded[0].x, bounded[1].x);
    EXPECT_LT(bounded[1].x, 0.0);
    EXPECT_DOUBLE_EQ(bounded[6].y, 20);
    EXPECT_DOUBLE_EQ(bounded[7].y, 20);
    EXPECT_GT(bounded[6].x, 3.0);
    EXPECT_GT(bounded[7].x, bounded[6].x);

    // Order 3 cuts each of the three intervals into 8 steps, giving 3 * 8 + 1 = 25 points, so
    // table point k sits at index 8k. Index 12 is halfway between indexes 8 and 16, that is at x =
    // 1.5, where the square is 2.25.
    const std::vector<TablePoint> spline = EnginePoints(table, 3, false, 0, false, 0);
    ASSERT_EQ(spline.size(), 3u * 8 + 1);
    for (size_t k = 0; k < table.size(); ++k) {
        EXPECT_DOUBLE_EQ(spline[k * 8].x, table[k].x);
        EXPECT_NEAR(spline[k * 8].y, table[k].y, 1e-12);
    }
    // The x values must rise strictly: a repeated x would leave a segment without a slope.
    for (size_t k = 1; k < spline.size(); ++k) EXPECT_GT(spline[k].x, spline[k - 1].x);
    // Between 1 and 2 the natural spline of x^2 stays within a few percent.
    EXPECT_NEAR(spline[12].y, 2.25, 0.1);
    // Two points have no curve: the line through them.
    EXPECT_EQ(EnginePoints({{0, 0}, {1, 5}}, 3, false, 0, false, 0).size(), 2u);
}

TEST(CPrimitiveBehaviorNL, TableTextsThatAreNoTable) {
    // The four faults are a missing second number, a word that is no number, an x that falls from
    // 2 to 1, and a third number. The parser hands back the offending line without its line
    // ending, ready to be quoted in a message.
    const std::pair<const char*, const char*> bad[] = {
        {"0 0\n1\n", "1"}, {"0 0\n1 x\n", "1 x"}, {"0 0\n2 1\n1 3", "1 3"}, {"0 0 0", "0 0 0"}};
    for (const auto& [text, line] : bad) {
        std::vector<TablePoint> points;
        std::string badLine;
        EXPECT_FALSE(ParseTablePoints(text, points, badLine)) << text;
        EXPECT_EQ(badLine, line);
    }
    std::vector<TablePoint> points;
    std::string badLine;
    // Lines starting with * or ; and blank lines are skipped, either line ending is taken, and a
    // comma, blank or tab separates the numbers. Engineering suffixes are scaled, so 1m reads as
    // 0.001 and 1k as 1000.
    ASSERT_TRUE(ParseTablePoints("* I V\r\n\r\n  0, 1m\r\n\t1k\t2\r\n; end\r\n", points, badLine));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].y, 1e-3);
    EXPECT_DOUBLE_EQ(points[1].x, 1e3);

    ScriptedUi ui;
    DeviceCircuit circuit;
    // A bad table still yields the name and nodes, but nothing after them, so the caller must ask
    // LastLinesWhole before using the line.
    CPart* r1 = PlaceNL(circuit, "R1", kClassResistorNL, {"a", "0"}, "0 0\n1 x");
    EXPECT_EQ(Line(r1), "BR1 a  0 ");
    EXPECT_FALSE(r1->LastLinesWhole());
    // A table of comments alone parses without a bad line, so the lack of points is a separate
    // error with its own message.
    CPart* r2 = PlaceNL(circuit, "R2", kClassResistorNL, {"a", "0"}, "* nothing");
    Line(r2);
    EXPECT_FALSE(r2->LastLinesWhole());
    // The extra parentheses keep the comma between the two strings from splitting the macro's
    // arguments.
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Part R1: the table line \"1 x\" is not a point whose first number is above the "
                  "one before.",
                  "Part R2: the table has no points."}));
}

// Both forms survive the circuit file, the expression included.
TEST(CPrimitiveBehaviorNL, ArchiveRoundTripAt156) {
    for (int isTable : {1, 0}) {
        SCOPED_TRACE(isTable);
        Held<CPrimitiveBehaviorNL> nl(MakeBehavior<CPrimitiveBehaviorNL>(kClassInductorNL));
        nl->m_isTable = isTable;
        nl->m_expression = isTable != 0 ? "" : "1m*i";
        nl->m_quantityName = "Flux";
        nl->m_table.m_dataText = isTable != 0 ? "0 0\r\n1 1m" : "";
        // The upper bound is in use and the lower one is not, yet -1.5 must come back below: a
        // bound's value is saved whether or not its flag is set. The title's trailing blank must
        // survive as well.
        nl->m_table.m_useAbove = 1;
        nl->m_table.m_above = 2.5;
        nl->m_table.m_below = -1.5;
        nl->m_table.m_order = 2;
        nl->m_table.m_title = "L1_table ";
        const std::vector<uint8_t> bytes = StoreObject(*nl, 156);
        Held<CPrimitiveBehaviorNL> back(LoadObject<CPrimitiveBehaviorNL>(bytes, 156));
        ASSERT_NE(back.get(), nullptr);
        EXPECT_EQ(back->m_isTable, isTable);
        EXPECT_EQ(back->m_expression, nl->m_expression);
        EXPECT_EQ(back->m_quantityName, "Flux");
        EXPECT_EQ(back->m_table.m_dataText, nl->m_table.m_dataText);
        EXPECT_EQ(back->m_table.m_useAbove, 1);
        EXPECT_EQ(back->m_table.m_useBelow, 0);
        EXPECT_DOUBLE_EQ(back->m_table.m_above, 2.5);
        EXPECT_DOUBLE_EQ(back->m_table.m_below, -1.5);
        EXPECT_EQ(back->m_table.m_order, 2);
        EXPECT_EQ(back->m_table.m_title, "L1_table ");
        EXPECT_EQ(back->GetModelGroup(), kGroupNonLinear);
        // Pins get their ids from the first file, so bytes are compared
        // from the first record read on.
        back->InitDevInfo(kClassInductorNL);
        const std::vector<uint8_t> again = StoreObject(*back, 156);
        Held<CPrimitiveBehaviorNL> twice(LoadObject<CPrimitiveBehaviorNL>(again, 156));
        ASSERT_NE(twice.get(), nullptr);
        twice->InitDevInfo(kClassInductorNL);
        EXPECT_EQ(StoreObject(*twice, 156), again);
        // The clone is taken from the loaded object, so its fields have passed through both the
        // record and the copy.
        Held<CPrimitiveBehaviorNL> copy(static_cast<CPrimitiveBehaviorNL*>(back->Clone()));
        EXPECT_EQ(copy->m_isTable, isTable);
        EXPECT_EQ(copy->m_expression, nl->m_expression);
        EXPECT_EQ(copy->m_table.m_dataText, nl->m_table.m_dataText);
        EXPECT_DOUBLE_EQ(copy->m_table.m_above, 2.5);
    }
}

// The dialog's labels follow the kind; OK takes the table and marks the
// circuit modified, Cancel changes nothing.
TEST(CPrimitiveBehaviorNL, PropertiesDialog) {
    // Conductors share the R rule of resistors, which is why conductors named R2 appear in these
    // tests. The four labels are joined with bars so that one comparison covers them.
    const std::pair<ModelClass, const char*> labels[] = {
        {kClassResistorNL, "Resistor Name|Name must start with 'R'|V = |I  V"},
        {kClassConductorNL, "Conductor Name|Name must start with 'R'|I = |V  I"},
        {kClassCapacitorNL, "Capacitor Name|Name must start with 'C'|Q = |V  Q"},
        {kClassInductorNL, "Inductor Name|Name must start with 'L'|Flux = |I  Flux"},
    };
    for (const auto& [code, text] : labels) {
        CNonLinearPropDlg dialog;
        FillNonLinearLabels(code, dialog);
        EXPECT_EQ(dialog.nameLabel + "|" + dialog.nameRule + "|" + dialog.quantity + "|" +
                      dialog.tableHeading,
                  text);
    }

    ScriptedUi ui;
    DeviceCircuit circuit;
    // Order 3 must reach the dialog as interpolation 1, and the bound 1.5 as text with six
    // decimals.
    CPart* part = PlaceNL(circuit, "R1", kClassResistorNL, {"a", "0"}, "0 0\r\n1 1", 3);
    auto& nl = BehaviorOf<CPrimitiveBehaviorNL>(part);
    nl.m_table.m_above = 1.5;
    circuit.doc.SetModifiedFlag(false);
    CNonLinearPropDlg seen;
    {
        // The offered values are copied before the edit, so seen shows what the dialog was filled
        // with, while "changed" must not reach the table.
        ScopedDialogHandler<CNonLinearPropDlg> cancel([&](CNonLinearPropDlg& d) {
            seen = d;
            d.dataText = "changed";
            return DialogResult::Cancel;
        });
        nl.EditProperties(&circuit.doc, part, nullptr);
    }
    EXPECT_EQ(seen.referenceName, "R1");
    EXPECT_EQ(seen.definition, "Resistance for non-linear resistor is defined as d(V)/dI");
    EXPECT_EQ(seen.example, "e.g. i^2, or 2 * sin(i)");
    EXPECT_EQ(seen.aboveText, "1.500000");
    EXPECT_EQ(seen.belowText, "0.000000");
    EXPECT_EQ(seen.interpolation, 1);
    EXPECT_EQ(nl.m_table.m_dataText, "0 0\r\n1 1");
    EXPECT_FALSE(circuit.doc.IsModified());

    ScopedDialogHandler<CNonLinearPropDlg> ok([](CNonLinearPropDlg& d) {
        d.referenceName = "R7";
        d.dataText = "0 0\r\n2 2";
        d.interpolation = 0;
        d.useBelow = 1;
        d.belowText = "-2m";
        return DialogResult::Ok;
    });
    // The behavior is put into the expression form first, so the check that m_isTable is 1 shows
    // that OK sets it and does not merely leave it alone.
    nl.m_isTable = 0;
    nl.EditProperties(&circuit.doc, part, nullptr);
    // The new name must reach both the part and the behavior's own copy of it. The text -2m is
    // parsed with its suffix into -0.002.
    EXPECT_EQ(part->GetInstanceName(), "R7");
    EXPECT_EQ(nl.m_partName, "R7");
    EXPECT_EQ(nl.m_isTable, 1);
    EXPECT_EQ(nl.m_table.m_order, CDataTable::kLinear);
    EXPECT_EQ(nl.m_table.m_useBelow, 1);
    EXPECT_DOUBLE_EQ(nl.m_table.m_below, -2e-3);
    EXPECT_EQ(nl.m_table.m_dataText, "0 0\r\n2 2");
    EXPECT_TRUE(circuit.doc.IsModified());
}

// The [DataTable] row of a behavior: written after the primitive rows,
// read back in both forms; an order of 0 is the expression form.
class NonLinearStore : public StoreRoadTest {};

TEST_F(NonLinearStore, DataTableRowsOfBothForms) {
    Held<CPrimitiveBehaviorNL> nl(MakeBehavior<CPrimitiveBehaviorNL>(kClassConductorNL));
    nl->SetModelName("NLG_TEST");
    nl->m_table.m_dataText = "0 0\r\n1 1";
    nl->m_table.m_order = 2;
    nl->m_table.m_useAbove = 1;
    nl->m_table.m_above = 3.0;
    ASSERT_TRUE(nl->StoreDB(parts, 2));
    // Storing gives the behavior its database id, which the [DataTable] row carries as ParentID.
    // The queries and restores below find the row by it.
    const int32_t id = nl->m_dbId;
    ASSERT_GE(id, 0);
    EXPECT_EQ(Texts("SELECT [order] FROM [DataTable] WHERE [ParentID] = ?", {FieldValue(id)}),
              std::vector<std::string>{"2"});

    Held<CPrimitiveBehaviorNL> table(MakeBehavior<CPrimitiveBehaviorNL>(kClassConductorNL));
    // Each restore goes into a fresh behavior, so the values checked come from the database and
    // not from the object that was stored.
    ASSERT_TRUE(table->RestoreById(parts, id, false));
    EXPECT_EQ(table->m_isTable, 1);
    EXPECT_EQ(table->m_table.m_dataText, "0 0\r\n1 1");
    EXPECT_EQ(table->m_table.m_order, 2);
    EXPECT_EQ(table->m_table.m_useAbove, 1);
    EXPECT_DOUBLE_EQ(table->m_table.m_above, 3.0);
    EXPECT_EQ(table->m_detailId, -1);
    EXPECT_EQ(table->GetModelGroup(), kGroupNonLinear);

    // The row is turned into the expression form directly in the database. A new behavior starts
    // as a table, so the restore has to clear m_isTable and put the text into m_expression,
    // leaving the table text empty.
    Exec("UPDATE [DataTable] SET [order] = 0, [data_text] = 'v^3' WHERE [ParentID] = ?",
         {FieldValue(id)});
    Held<CPrimitiveBehaviorNL> expression(MakeBehavior<CPrimitiveBehaviorNL>(kClassConductorNL));
    ASSERT_TRUE(expression->RestoreById(parts, id, false));
    EXPECT_EQ(expression->m_isTable, 0);
    EXPECT_EQ(expression->m_expression, "v^3");
    EXPECT_EQ(expression->m_table.m_dataText, "");

    // Without a [DataTable] row the restore must fail, although the behavior's id was valid a
    // moment ago. The behavior is then left in the expression form.
    Exec("DELETE FROM [DataTable]");
    Held<CPrimitiveBehaviorNL> none(MakeBehavior<CPrimitiveBehaviorNL>(kClassConductorNL));
    EXPECT_FALSE(none->RestoreById(parts, id, false));
    EXPECT_EQ(none->m_isTable, 0);

    // The expression form writes its expression with order 0.
    expression->m_isTable = 0;
    expression->m_expression = "2*v";
    // The object restored earlier is stored again. Its new id is read from m_dbId for the query,
    // which joins text and order into one string, "2*v/0".
    ASSERT_TRUE(expression->StoreDB(parts, 7));
    EXPECT_EQ(Texts("SELECT [data_text] || '/' || [order] FROM [DataTable] WHERE [ParentID] = ?",
                    {FieldValue(expression->m_dbId)}),
              std::vector<std::string>{"2*v/0"});
}

// Whole road: each kind's element line, as its part writes it, in the
// engine. A resistor of the table (0,0) (1,2) (2,8) at 4 V passes 4/3 A; a
// conductor of the same table at 1.5 V passes 5 A; a capacitor whose
// charge rises 1 uC over the first volt and 2 uC over the second, swept at
// 1 V/ms, passes 1 mA then 2 mA; an inductor whose flux rises 1 mWb over
// the first ampere and 2 mWb over the second, swept at 1 A/ms, shows 1 V
// then 2 V; a spline table of x^2 at 1.5 A is near 2.25 V.
TEST(CPrimitiveBehaviorNL, EachKindInTheEngine) {
    if (!NonLinearEngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    std::vector<CPart*> parts = {
        PlaceNL(circuit, "R1", kClassResistorNL, {"r", "0"}, "0 0\n1 2\n2 8"),
        PlaceNL(circuit, "R2", kClassConductorNL, {"g", "0"}, "0 0\n1 2\n2 8"),
        PlaceNL(circuit, "C1", kClassCapacitorNL, {"c", "0"}, "0 0\n1 1u\n2 3u"),
        PlaceNL(circuit, "L1", kClassInductorNL, {"l", "0"}, "0 0\n1 1m\n2 3m"),
        PlaceNL(circuit, "R3", kClassResistorNL, {"s", "0"}, "0 0\n1 1\n2 4\n3 9", 3),
    };
    std::string deck = "non-linear kinds\r\n";
    for (CPart* part : parts) deck += Line(part) + "\r\n";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // VR and VG hold fixed voltages, and IS pushes 1.5 A into s. VC and IL ramp from 0 to 2 in 2
    // ms, the steady rate that turns a slope of charge or flux into a constant current or voltage.
    // Times 0.5 ms and 1.5 ms fall in the middle of a segment, away from the corner at 1 ms.
    deck +=
        "VR r 0 4\r\nVG g 0 1.5\r\nVC c 0 PWL(0 0 2m 2)\r\nIL 0 l PWL(0 0 2m 2)\r\n"
        "IS 0 s 1.5\r\n"
        ".tran 10u 2m\r\n"
        ".meas tran ir find i(vr) at=1m\r\n"
        ".meas tran ig find i(vg) at=1m\r\n"
        ".meas tran ic1 find i(vc) at=0.5m\r\n"
        ".meas tran ic2 find i(vc) at=1.5m\r\n"
        ".meas tran vl1 find v(l) at=0.5m\r\n"
        ".meas tran vl2 find v(l) at=1.5m\r\n"
        ".meas tran vs find v(s) at=1m\r\n"
        ".end\r\n";
    const BatchRun run = RunEngineBatch(deck, "nonlinear");
    ASSERT_TRUE(run.exitedCleanly) << run.output << deck;
    // A source's current flows into its positive node: the parts draw it.
    EXPECT_NEAR(MeasuredValue(run.output, "ir"), -4.0 / 3.0, 1e-3) << run.output;
    // The resistor reads its table backwards: 4 V lies on the slope of 6 after (1,2), so the
    // current is 1 + (4 - 2)/6 = 4/3 A. The conductor reads it forwards: 2 + 0.5 * 6 = 5 A.
    EXPECT_NEAR(MeasuredValue(run.output, "ig"), -5.0, 1e-3);
    // A slope of 1 uC per volt at 1000 V/s is 1 mA, and the second slope of 2 uC per volt gives 2
    // mA.
    EXPECT_NEAR(MeasuredValue(run.output, "ic1"), -1e-3, 1e-5);
    EXPECT_NEAR(MeasuredValue(run.output, "ic2"), -2e-3, 1e-5);
    // These are node voltages and not source currents, so they keep a positive sign: 1 mWb per
    // ampere at 1000 A/s is 1 V, and twice that slope is 2 V.
    EXPECT_NEAR(MeasuredValue(run.output, "vl1"), 1.0, 1e-2);
    EXPECT_NEAR(MeasuredValue(run.output, "vl2"), 2.0, 1e-2);
    EXPECT_NEAR(MeasuredValue(run.output, "vs"), 2.25, 0.05);
}
