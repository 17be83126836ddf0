// The example circuits: each drawn through the real windows as a user draws
// it, run, and saved; the ones installed in data/examples open from File >
// Open and run without a message, with the answers the circuits are for.
// With Z9_WRITE_EXAMPLES set to a folder, the drawn examples are saved there
// (how data/examples is made).
#include <QListWidget>
#include <QTabWidget>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <set>

#include "RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/ChoosePart.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/DeviceSectionDlg.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"
#include "symbols/ui/SymedForms.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

const QString kAnalog = QStringLiteral("Analog");
// The schematic's Delete.
constexpr int kDelete = 40045;
// The circuit's Edit > Options...
constexpr int kEditOptions = 40417;

FontChoice Font(const char* face, int32_t height, bool italic, COLORREF color) {
    FontChoice font;
    font.font.height = height;
    font.font.weight = 400;
    font.font.italic = italic ? 1 : 0;
    std::snprintf(font.font.faceName, sizeof font.font.faceName, "%s", face);
    font.color = color;
    return font;
}

QStringList Device(const QString& category, const QString& name) {
    if (category == QLatin1String("Meters and Markers")) return {kAnalog, category, name};
    if (category == QLatin1String("Resistors") || category == QLatin1String("Capacitors"))
        return {kAnalog, "Passive", category, name};
    if (category == QLatin1String("Voltage Sources")) return {kAnalog, "Sources", category, name};
    if (category == QLatin1String("Op-Amps")) return {kAnalog, "Linear ICs", category, name};
    // A digital circuit's tab lists the digital categories alone.
    // Counters come in several families, each a branch of its own.
    if (category == QLatin1String("Counters")) return {category, "LS", name};
    if (category == QLatin1String("Sources and Ports")) return {category, name};
    return {kAnalog, "Transistors", category, name};
}

// The node a part's pin stands on, in the lower case the engine's vectors use.
std::string NodeOf(CPart& part, int pin) {
    std::string node = static_cast<CIntPin*>(part.GetIntPins()->Group(0).GetAt(pin))->nodeName;
    for (char& c : node) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return node;
}

// The signal's value at x, read between the two points around it.
double At(TSignal& x, TSignal& y, double at, bool magnitude = false) {
    for (int32_t p = 1; p < x.GetCount(); ++p) {
        if (x.GetReal(p) < at) continue;
        const double x0 = x.GetReal(p - 1), x1 = x.GetReal(p);
        const double y0 = magnitude ? y.GetMagnitude(p - 1) : y.GetReal(p - 1);
        const double y1 = magnitude ? y.GetMagnitude(p) : y.GetReal(p);
        return y0 + (y1 - y0) * (at - x0) / (x1 - x0);
    }
    ADD_FAILURE() << at << " beyond the run";
    return NAN;
}

TSignal* Vector(CCktDoc& doc, AnalysisKind kind, const std::string& name) {
    CSimulationResult* result = doc.GetSimIF()->FindResult(kind);
    if (result == nullptr) {
        ADD_FAILURE() << "no result of kind " << kind;
        return nullptr;
    }
    TSignal* signal = result->FindSignal(name);
    EXPECT_NE(signal, nullptr) << name << "\n" << doc.BuildEngineDeck(0, 0);
    return signal;
}

TSignal* Index(CCktDoc& doc, AnalysisKind kind) {
    CSimulationResult* result = doc.GetSimIF()->FindResult(kind);
    return result != nullptr ? result->GetIndexVector() : nullptr;
}

// The parts on the sheet (a deleted part leaves an empty slot in the list).
int PartCount(CCktDoc& doc) {
    int count = 0;
    for (CElementInList* element : doc.GetParts()) count += element != nullptr ? 1 : 0;
    return count;
}

CPart* PartNamed(CCktDoc& doc, const std::string& name) {
    for (int i = 0; i < doc.GetParts().GetSize(); ++i)
        if (auto* part = dynamic_cast<CPart*>(doc.GetParts().GetAt(i));
            part != nullptr && part->GetInstanceName() == name)
            return part;
    ADD_FAILURE() << "no part " << name;
    return nullptr;
}

// Each pin of the part where it stands on the sheet, by its name.
std::map<std::string, CPoint> PinsOf(CPart& part) {
    std::map<std::string, CPoint> at;
    const CExtPinArray& pins = part.GetExtPins()->Group(0);
    for (int k = 0; k < pins.GetSize(); ++k)
        if (const CExtPin* pin = pins.GetElementAs(k))
            at[pin->GetName()] = pin->GetPosition() + part.GetPosition();
    return at;
}

// Each pin of the part from the part's own position, by its name.
std::map<std::string, CPoint> PinsFromPosition(CPart& part) {
    std::map<std::string, CPoint> at = PinsOf(part);
    const CPoint from = part.GetPosition();
    for (auto& entry : at) entry.second = CPoint(entry.second.x - from.x, entry.second.y - from.y);
    return at;
}

// How many wire segments meet each pin of the part, by its name.
std::map<std::string, int> WiresAtPins(CPart& part) {
    std::map<std::string, int> wires;
    const CExtPinArray& pins = part.GetExtPins()->Group(0);
    for (int k = 0; k < pins.GetSize(); ++k)
        if (const CExtPin* pin = pins.GetElementAs(k))
            wires[pin->GetName()] = pin->GetVertex() != nullptr
                                        ? static_cast<int>(pin->GetVertex()->GetSegments().size())
                                        : -1;
    return wires;
}

// Where the part's pins stand when the symbol of that name comes fresh from
// the parts database to the part's place, by name.
std::map<std::string, CPoint> PinsPlacedFresh(CPart& part, const std::string& symbol) {
    std::map<std::string, CPoint> at;
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    std::unique_ptr<CSymbolTemplate> fresh =
        parts != nullptr ? parts->RestoreSymbolByName(symbol, true) : nullptr;
    if (fresh == nullptr) {
        ADD_FAILURE() << "no symbol " << symbol;
        return at;
    }
    std::vector<CPin*> pins;
    fresh->CollectPins(pins);
    const double s = SchematicSettings::Get().SymbolScale();
    for (const CPin* pin : pins) {
        const CPoint c = pin->GetConnectionPoint();
        at[pin->GetName()] = part.GetPosition() +
                             CPoint(static_cast<int32_t>(c.x * s), static_cast<int32_t>(c.y * s));
    }
    return at;
}

// Counts the paint events a widget is given.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// What each example is for, checked on its last run.
void CheckRcLowPass(CCktDoc& doc) {
    CPart* c = PartNamed(doc, "C1");
    ASSERT_NE(c, nullptr);
    const std::string v = "v(" + NodeOf(*c, 0) + ")";
    const double rc = 1e3 * 100e-9;
    TSignal* time = Index(doc, kAnalysisTran);
    TSignal* vc = Vector(doc, kAnalysisTran, v);
    ASSERT_TRUE(time != nullptr && vc != nullptr);
    const std::vector<double> values = ValuesAtTimeConstants(*time, *vc, rc);
    ASSERT_EQ(values.size(), 10u);
    for (size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], 1.0 - std::exp(-0.5 * static_cast<double>(k + 1)), 0.01) << k;
    TSignal* f = Index(doc, kAnalysisAc);
    TSignal* vac = Vector(doc, kAnalysisAc, v);
    ASSERT_TRUE(f != nullptr && vac != nullptr);
    const double corner = 1.0 / (2 * M_PI * rc);
    EXPECT_NEAR(At(*f, *vac, corner, true), 1.0 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(At(*f, *vac, 10.0, true), 1.0, 0.01);
}

void CheckInvertingAmplifier(CCktDoc& doc) {
    CPart* source = PartNamed(doc, "V1");
    CPart* amp = PartNamed(doc, "U1");
    ASSERT_TRUE(source != nullptr && amp != nullptr);
    TSignal* time = Index(doc, kAnalysisTran);
    TSignal* in = Vector(doc, kAnalysisTran, "v(" + NodeOf(*source, 0) + ")");
    TSignal* out = Vector(doc, kAnalysisTran, "v(" + NodeOf(*amp, 2) + ")");
    ASSERT_TRUE(time != nullptr && in != nullptr && out != nullptr);
    // Over the second millisecond, once the amplifier has settled: ten
    // times the input's swing, turned over.
    double inLow = 1e9, inHigh = -1e9, outLow = 1e9, outHigh = -1e9, outAtInHigh = 0;
    for (int32_t p = 0; p < time->GetCount(); ++p) {
        if (time->GetReal(p) < 1e-3) continue;
        const double vi = in->GetReal(p), vo = out->GetReal(p);
        if (vi > inHigh) outAtInHigh = vo;
        inLow = std::min(inLow, vi);
        inHigh = std::max(inHigh, vi);
        outLow = std::min(outLow, vo);
        outHigh = std::max(outHigh, vo);
    }
    ASSERT_GT(inHigh - inLow, 1.0);
    EXPECT_NEAR((outHigh - outLow) / (inHigh - inLow), 10.0, 0.1);
    EXPECT_NEAR(outAtInHigh, outLow, 0.05 * (outHigh - outLow));
}

void CheckCommonEmitter(CCktDoc& doc) {
    CPart* q = PartNamed(doc, "Q1");
    ASSERT_NE(q, nullptr);
    // The engine's pin order: collector, base, emitter.
    const std::string collector = "v(" + NodeOf(*q, 0) + ")";
    TSignal* f = Index(doc, kAnalysisAc);
    TSignal* gain = Vector(doc, kAnalysisAc, collector);
    ASSERT_TRUE(f != nullptr && gain != nullptr);
    // Biased in its active region: the collector well inside the supply...
    TSignal* bias = Vector(doc, kAnalysisDcOp, collector);
    ASSERT_NE(bias, nullptr);
    EXPECT_GT(bias->GetReal(0), 1.0);
    EXPECT_LT(bias->GetReal(0), 4.5);
    // ... and a gain of gm * Rc, some tens.
    const double midband = At(*f, *gain, 10e3, true);
    EXPECT_GT(midband, 20.0);
    EXPECT_LT(midband, 200.0);
    // The coupling capacitor takes the lowest frequencies away.
    EXPECT_LT(At(*f, *gain, 10.0, true), midband);
}

// The counter's outputs QA..QD (ports OUT1..OUT4) after each rising edge
// of the clock: the count goes 0, 1, 2 … 15, 0, each value standing from the
// edge plus the counter's 20 ns until the next edge.
void CheckCounter(CCktDoc& doc) {
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* clock = results->FindSignal("CLK1");
    ASSERT_NE(clock, nullptr);
    std::vector<TDigitalSignal*> bits;
    for (const char* name : {"OUT1", "OUT2", "OUT3", "OUT4"}) {
        bits.push_back(results->FindSignal(name));
        ASSERT_NE(bits.back(), nullptr) << name;
    }
    // The value a trace holds at a time: its last change at or before it.
    const auto valueAt = [](TDigitalSignal* trace, int64_t tick) {
        int64_t value = -1;
        for (const auto& change : trace->History().GetEntries())
            if (change->time <= tick) value = change->value;
        return value;
    };
    std::vector<int64_t> rises;
    int64_t last = 0;
    for (const auto& change : clock->History().GetEntries()) {
        if (change->value == 1 && last != 1) rises.push_back(change->time);
        last = change->value;
    }
    ASSERT_GE(rises.size(), 18u) << "the run is too short";
    // 100 ns period, 20 ns from the clock to the outputs (ticks of 0.1 ns).
    const int64_t delay = 200;
    int first = -1;
    for (size_t k = 0; k + 1 < rises.size(); ++k) {
        int count = 0;
        bool known = true;
        for (int b = 0; b < 4; ++b) {
            const int64_t v = valueAt(bits[b], rises[k] + delay + 1);
            known = known && (v == 0 || v == 1);
            count |= (v == 1 ? 1 : 0) << b;
            // Nothing moves between the delay's end and the next edge.
            EXPECT_EQ(valueAt(bits[b], rises[k + 1] + delay - 1), v) << k << " bit " << b;
        }
        ASSERT_TRUE(known) << "unknown outputs after edge " << k;
        if (first < 0) first = count;
        EXPECT_EQ(count, (first + static_cast<int>(k)) % 16) << "edge " << k;
    }
}

struct Example {
    const char* file;
    void (*check)(CCktDoc&);
    size_t graphs;  // the graph windows a run opens
    // A digital example runs on the workbench's own simulator from this
    // command file beside it.
    const char* commandFile = nullptr;
};

const std::vector<Example>& Examples() {
    static const std::vector<Example> examples = {
        {"rc-lowpass.ckt", CheckRcLowPass, 2},
        {"inverting-amplifier.ckt", CheckInvertingAmplifier, 1},
        {"common-emitter.ckt", CheckCommonEmitter, 1},
        {"counter.ckt", CheckCounter, 0, "counter-run.txt"},
    };
    return examples;
}

class ExampleCircuits : public WorkbenchRoad {
public:
    // A new mixed circuit, its window maximized.
    Schematic NewCircuit(int command = ID_NEW_MIXED_CIRCUIT) {
        return NewCircuitWindow(*frame, command);
    }

    bool RunExample(const Example& example, const std::string& folder, UserHands& hands) {
        if (example.commandFile != nullptr) return RunDigital(folder + "/" + example.commandFile);
        return Run(hands, example.graphs);
    }

    // Select Alternate Symbol as a user gives it: the part clicked with the
    // arrow, the command, and in "Select Symbol" the symbol of that name
    // clicked in the list, its picture painted, Select pressed. `offered`
    // is the symbol the dialog opened on; false when no dialog came or it
    // did not list the name. The click lands `aside` from the part's middle
    // (where a wire may run).
    bool ChooseAlternateSymbol(Schematic& sheet, CPart& part, const std::string& name,
                               std::string* offered = nullptr, CPoint aside = {}) {
        CommandAction(*frame, ID_EDIT_SELECTION_ARROW)->trigger();
        sheet.Click(part.GetSymbolRect().CenterPoint() + aside);
        if (!part.IsSelected() || sheet.View().FirstSelectedPartObject() != &part) {
            ADD_FAILURE() << part.GetInstanceName() << " not selected alone by a click";
            return false;
        }
        bool selected = false;
        WhenUp<SymbolSelectDialog>([&](SymbolSelectDialog& dialog) {
            QListWidget* list = dialog.List();
            if (offered != nullptr && list->currentItem() != nullptr)
                *offered = list->currentItem()->text().toStdString();
            const QList<QListWidgetItem*> found =
                list->findItems(QString::fromStdString(name), Qt::MatchFixedString);
            auto* picture = dialog.findChild<QWidget*>(QStringLiteral("2412"));
            if (found.isEmpty() || picture == nullptr) {
                ADD_FAILURE() << name << " not offered";
                dialog.reject();
                return;
            }
            list->scrollToItem(found.front());
            const QPoint at = list->visualItemRect(found.front()).center();
            SendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
            SendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
            const PaintWatch painted(*picture);
            picture->update();
            if (!PumpUntil([&] { return painted.Count() > 0; })) {
                ADD_FAILURE() << "the picture of " << name << " was not painted";
                dialog.reject();
                return;
            }
            if (QPushButton* select = ButtonTexted(dialog, QStringLiteral("Select"))) {
                selected = true;
                select->click();
            }
        });
        frame->RefreshCommandUI();
        CommandAction(*frame, ID_SELECT_ALTERNATE_SYMBOL)->trigger();
        QApplication::processEvents();
        return selected;
    }

    // The part clicked with the arrow (`aside` from its middle) and turned
    // or mirrored by the command.
    void Turn(Schematic& sheet, CPart& part, int command, CPoint aside = {}) {
        CommandAction(*frame, ID_EDIT_SELECTION_ARROW)->trigger();
        sheet.Click(part.GetSymbolRect().CenterPoint() + aside);
        ASSERT_TRUE(part.IsSelected()) << part.GetInstanceName();
        Command(command);
    }

    // Closes every window of the circuit's project; the close asks once.
    void CloseCircuit(Schematic& sheet) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == sheet.Widget()) {
                ui.Answer(MsgAnswer::Yes);
                window->close();
            }
        PumpUntil([] { return false; }, 200);
        ui.Clear();
    }

    // Edit > Options... on the active circuit: each font button clicked and
    // answered with its font, then OK.
    void ChooseSheetFonts(const std::vector<std::pair<int, FontChoice>>& fonts) {
        for (const auto& [button, font] : fonts) ui.AnswerFont(font);
        size_t clicked = 0;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* tabs = sheet != nullptr ? sheet->findChild<QTabWidget*>() : nullptr;
            if (tabs == nullptr) return;
            for (const auto& entry : fonts)
                if (auto* button =
                        tabs->widget(0)->findChild<QPushButton*>(QString::number(entry.first))) {
                    button->click();
                    ++clicked;
                }
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        CommandAction(*frame, kEditOptions)->trigger();
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(clicked, fonts.size());
    }

    // The source's AC magnitude, typed on its sheet.
    void SetAcMagnitude(UserHands& hands, CPart& source, const QString& magnitude) {
        hands.EditPart(source, ui, [&](QWidget* sheet) {
            auto* tabs = sheet->findChild<QTabWidget*>();
            if (tabs == nullptr) {
                ADD_FAILURE() << "not the source sheet: " << sheet->windowTitle().toStdString()
                              << " " << sheet->metaObject()->className();
                sheet->close();
                return;
            }
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).startsWith("Small Signal AC")) tabs->setCurrentIndex(i);
            FillFields(sheet, {{"acMag", magnitude}, {"acUse", "1"}});
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // A waveform value typed on the source's sheet: its row chosen, the value
    // typed and accepted.
    void SetWaveformValue(UserHands& hands, CPart& source, const QString& row,
                          const QString& value) {
        hands.EditPart(source, ui, [&](QWidget* sheet) {
            auto* list = sheet->findChild<QListWidget*>(QStringLiteral("params"));
            ASSERT_NE(list, nullptr);
            int found = -1;
            for (int k = 0; k < list->count() && found < 0; ++k)
                if (list->item(k)->text().trimmed().startsWith(row, Qt::CaseInsensitive)) found = k;
            ASSERT_GE(found, 0) << row.toStdString();
            list->setCurrentRow(found);
            FillFields(sheet, {{"value", value}});
            sheet->findChild<QPushButton*>(QStringLiteral("accept"))->click();
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // A grid step is 96 units and a part's symbol three units to its own:
    // a resistor or capacitor is four steps long, a source four steps high.
    // The parts stand apart and the wires keep off every label.
    void DrawRcLowPass(Schematic& sheet, UserHands& hands) {
        CPart* v1 = hands.Place(Device("Voltage Sources", "VPULSE"), {192, 576});
        CPart* r1 = hands.Place(Device("Resistors", "1K"), {768, 384});
        CPart* c1 = hands.Place(Device("Capacitors", "100N"), {1536, 384});
        CPart* g1 = hands.Place(Device("Meters and Markers", "GROUND"), {2208, 960});
        CPart* m1 = hands.Place(Device("Meters and Markers", "MARKER"), {1152, 384});
        ASSERT_TRUE(v1 && r1 && c1 && g1 && m1);
        hands.Wire(PinAt(*v1, 0), PinAt(*r1, 0));
        hands.Wire(PinAt(*r1, 1), PinAt(*c1, 0));
        hands.Wire(PinAt(*c1, 1), PinAt(*g1, 0), false);
        // The return runs under the whole circuit, clear of its labels.
        hands.Wire(PinAt(*v1, 1), PinAt(*g1, 0));
        hands.Wire(PinAt(*m1, 0), PinAt(*r1, 1));
        hands.Arrow();
        SetAcMagnitude(hands, *v1, "1");
        hands.SetUpAnalyses(
            ui, {960, 768},
            {{2194, 2296, {{"2271", "500u"}}},
             {2142, 2293, {{"2752", "10"}, {"2751", "1Meg"}, {"2749", "50"}, {"2747", "Dec"}}}});
        (void)sheet;
    }

    void DrawInvertingAmplifier(Schematic& sheet, UserHands& hands) {
        CPart* v1 = hands.Place(Device("Voltage Sources", "VSIN"), {160, 736});
        CPart* r1 = hands.Place(Device("Resistors", "1K"), {480, 608});
        CPart* u1 = hands.Place(Device("Op-Amps", "OPAMP"), {1120, 544});
        CPart* r2 = hands.Place(Device("Resistors", "10K"), {1056, 224});
        CPart* g1 = hands.Place(Device("Meters and Markers", "GROUND"), {96, 1248});
        CPart* g2 = hands.Place(Device("Meters and Markers", "GROUND"), {928, 992});
        CPart* m1 = hands.Place(Device("Meters and Markers", "MARKER"), {1792, 544});
        CPart* m2 = hands.Place(Device("Meters and Markers", "MARKER"), {320, 512});
        ASSERT_TRUE(v1 && r1 && u1 && r2 && g1 && g2 && m1 && m2);
        hands.Wire(PinAt(*v1, 0), PinAt(*r1, 0));
        hands.Wire(PinAt(*r1, 1), PinAt(*u1, 0), false);
        hands.Wire(PinAt(*r2, 0), PinAt(*r1, 1));
        hands.Wire(PinAt(*r2, 1), PinAt(*u1, 2));
        hands.Wire(PinAt(*u1, 1), PinAt(*g2, 0), false);
        hands.Wire(PinAt(*v1, 1), PinAt(*g1, 0));
        hands.Wire(PinAt(*m1, 0), PinAt(*u1, 2));
        hands.Wire(PinAt(*m2, 0), PinAt(*v1, 0));
        hands.Arrow();
        SetWaveformValue(hands, *v1, "freq", "1k");
        hands.SetUpAnalyses(ui, {1600, 1248}, {{2194, 2296, {{"2271", "2m"}}}});
        (void)sheet;
    }

    // Biased from the supply through the base resistor; the signal comes in
    // through a coupling capacitor and is taken at the collector.
    void DrawCommonEmitter(Schematic& sheet, UserHands& hands) {
        CPart* vcc = hands.Place(Device("Voltage Sources", "VDC"), {192, 288});
        CPart* rc = hands.Place(Device("Resistors", "1K"), {1728, 192});
        CPart* rb = hands.Place(Device("Resistors", "1K"), {1728, 864});
        CPart* q1 = hands.Place(Device("Bipolar", "2N3904"), {2304, 768});
        CPart* cin = hands.Place(Device("Capacitors", "10U"), {1536, 1152});
        CPart* vin = hands.Place(Device("Voltage Sources", "VAC"), {768, 1152});
        CPart* g1 = hands.Place(Device("Meters and Markers", "GROUND"), {192, 864});
        CPart* g2 = hands.Place(Device("Meters and Markers", "GROUND"), {2400, 1344});
        CPart* g3 = hands.Place(Device("Meters and Markers", "GROUND"), {768, 1728});
        CPart* m1 = hands.Place(Device("Meters and Markers", "MARKER"), {2688, 576});
        ASSERT_TRUE(vcc && rc && rb && q1 && cin && vin && g1 && g2 && g3 && m1);
        // The supply along the top; the base resistor hangs from the
        // collector resistor's supply end.
        hands.Wire(PinAt(*vcc, 0), PinAt(*rc, 0));
        hands.Wire(PinAt(*rb, 0), PinAt(*rc, 0));
        hands.Wire(PinAt(*rb, 1), PinAt(*q1, 0));
        hands.Wire(PinAt(*rc, 1), PinAt(*q1, 1), false);
        hands.Wire(PinAt(*q1, 2), PinAt(*g2, 0));
        hands.Wire(PinAt(*vcc, 1), PinAt(*g1, 0));
        hands.Wire(PinAt(*vin, 0), PinAt(*cin, 0), false);
        hands.Wire(PinAt(*cin, 1), PinAt(*q1, 0), false);
        hands.Wire(PinAt(*vin, 1), PinAt(*g3, 0));
        hands.Wire(PinAt(*m1, 0), PinAt(*q1, 1));
        hands.Arrow();
        hands.SetResistance(*rb, ui, "1Meg");
        hands.SetUpAnalyses(
            ui, {960, 576},
            {{2038, 0, {}},
             {2142, 2293, {{"2752", "1"}, {"2751", "100Meg"}, {"2749", "20"}, {"2747", "Dec"}}}});
        (void)sheet;
    }

    // A 74161 counting the clock: its clear from an input port, its load
    // and both enables held high, its four outputs on output ports (their traces are what the
    // timing diagram shows).
    void DrawCounter(Schematic& sheet, UserHands& hands) {
        CPart* u1 = hands.Place(Device("Counters", "74X161"), {1152, 384});
        CPart* clk = hands.Place(Device("Sources and Ports", "Clock"), {384, 768});
        CPart* hi = hands.Place(Device("Sources and Ports", "VCC"), {768, 96});
        CPart* clear = hands.Place(Device("Sources and Ports", "Input"), {288, 384});
        ASSERT_TRUE(u1 && clk && hi && clear);
        std::vector<CPart*> outs;
        for (int k = 0; k < 4; ++k) {
            const CPoint q = PinAt(*u1, 10 + k);
            outs.push_back(
                hands.Place(Device("Sources and Ports", "Output_Port"), {q.x + 384, q.y}));
            ASSERT_NE(outs.back(), nullptr);
        }
        // The clear from the input port the command file sets; LOAD, ENT
        // and ENP one under the other, tied to the high.
        hands.Wire(PinAt(*clear, 0), PinAt(*u1, 0), false);
        hands.Wire(PinAt(*hi, 0), PinAt(*u1, 1));
        for (int k = 2; k < 4; ++k) hands.Wire(PinAt(*u1, k - 1), PinAt(*u1, k));
        hands.Wire(PinAt(*clk, 0), PinAt(*u1, 4), false);
        for (int k = 0; k < 4; ++k) hands.Wire(PinAt(*u1, 10 + k), PinAt(*outs[k], 0));
        hands.Arrow();
        (void)sheet;
    }
};

// Each example drawn as a user draws it, run, checked and saved.
TEST_F(ExampleCircuits, EachIsDrawnRunAndSaved) {
    Start();
    const char* writeTo = std::getenv("Z9_WRITE_EXAMPLES");
    using Draw = void (ExampleCircuits::*)(Schematic&, UserHands&);
    const std::vector<Draw> draws = {
        &ExampleCircuits::DrawRcLowPass, &ExampleCircuits::DrawInvertingAmplifier,
        &ExampleCircuits::DrawCommonEmitter, &ExampleCircuits::DrawCounter};
    for (size_t k = 0; k < draws.size(); ++k) {
        const Example& example = Examples()[k];
        SCOPED_TRACE(example.file);
        Schematic sheet = NewCircuit(example.commandFile != nullptr ? ID_NEW_DIGITAL_CIRCUIT
                                                                    : ID_NEW_MIXED_CIRCUIT);
        UserHands hands(*frame, sheet);
        (this->*draws[k])(sheet, hands);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ASSERT_TRUE(RunExample(example, Z9_SOURCE_DIR "/data/examples", hands))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        example.check(sheet.Doc());
        if (example.commandFile != nullptr) {
            // The timing diagram lists the clock, the clear and the four
            // outputs.
            DigitalGraphWidget* timing = Windows<DigitalGraphWidget>(*frame).front();
            CDigitalSimResDoc* results = sheet.Doc().GetDigitalResults();
            EXPECT_GE(results->NumberShownTraces(), 6);
            CommandAction(*frame, ID_WINDOW_TILE_HORZ)->trigger();
            PumpUntil([] { return false; }, 200);
            // The whole run in the window: its Scale to Fit.
            frame->MdiArea()->setActiveSubWindow(
                dynamic_cast<QMdiSubWindow*>(timing->parentWidget()));
            PumpUntil([] { return false; }, 100);
            frame->RefreshCommandUI();
            CommandAction(*frame, ID_SCALE_ALL_TO_FIT_SIZE)->trigger();
            PumpUntil([] { return false; }, 300);
            EXPECT_GE(timing->View().GetGraphDoc()->m_traceEndTime, 19000);
            ScreenshotWindow(*frame, "counter-road");
        }
        const std::string path = writeTo != nullptr ? std::string(writeTo) + "/" + example.file
                                                    : work.Path(example.file);
        frame->MdiArea()->setActiveSubWindow(
            dynamic_cast<QMdiSubWindow*>(sheet.Widget()->parentWidget()));
        QApplication::processEvents();
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_SAVE)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(fs::exists(path));
        CloseCircuit(sheet);
    }
}

// The examples as installed: File > Open starts in their folder on a first
// start, and each opens and runs without a message, with its answers.
TEST_F(ExampleCircuits, EveryInstalledExampleOpensAndRuns) {
    qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_BINARY_DIR "/bin/data"));
    Start();
    const std::string folder = Z9_BINARY_DIR "/bin/data/examples";
    size_t opened = 0;
    for (const Example& example : Examples()) {
        SCOPED_TRACE(example.file);
        const std::string path = folder + "/" + example.file;
        ASSERT_TRUE(fs::exists(path));
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        PumpUntil([] { return false; }, 200);
        if (opened++ == 0) {
            ASSERT_FALSE(ui.Records().empty());
            EXPECT_EQ(ui.Records().front().file.fileName, folder + "/");
        }
        CktViewWidget* widget = CircuitWindowOf(*frame, path);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        ASSERT_TRUE(RunExample(example, folder, hands))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        example.check(sheet.Doc());
        EXPECT_FALSE(sheet.Doc().IsModified());
        CloseCircuit(sheet);
    }
}

// The second road: the RC example opened and run; in its AC graph the user
// clicks along the curve with the crosshair until the readout passes 3 dB
// down, and the cursor stands at the corner frequency.
TEST_F(ExampleCircuits, TheRcCornerIsReadWithTheGraphCursor) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "corner.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    ASSERT_TRUE(Run(hands, 2)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    GraphWidget* ac = nullptr;
    for (GraphWidget* graph : Windows<GraphWidget>(*frame))
        if (graph->View().GetGraphDoc()->m_analysisKind == kAnalysisAc) ac = graph;
    ASSERT_NE(ac, nullptr) << DescribeWindows(*frame);
    auto* window = dynamic_cast<QMdiSubWindow*>(ac->parentWidget());
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    PumpUntil([] { return false; }, 300);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* curve = doc.GetActivePlot();
    ASSERT_NE(curve, nullptr);
    // The graph shows the whole sweep, 10 Hz to 1 MHz; the toolbar's log X
    // button spreads its decades evenly.
    EXPECT_NEAR(view.m_xLeft, 10.0, 1e-9);
    EXPECT_NEAR(view.m_xRight, 1e6, 1e-3);
    ASSERT_EQ(doc.m_logX, 0);
    frame->RefreshCommandUI();
    QAction* logX = CommandAction(*frame, ID_TOGGLE_LOG_X);
    ASSERT_NE(logX, nullptr);
    ASSERT_TRUE(logX->isEnabled());
    logX->trigger();
    PumpUntil([] { return false; }, 200);
    ASSERT_NE(doc.m_logX, 0);

    const CRect area = view.GetPlotAreaRect(0);
    const int y = (area.top + area.bottom) / 2;
    // The graph shows the marker's node in decibels.
    EXPECT_EQ(curve->GetName().rfind("DB(", 0), 0u) << curve->GetName();
    const double halfPower = 20 * std::log10(1.0 / std::sqrt(2.0));
    double before = NAN, corner = NAN;
    for (int x = area.left + 1; x < area.right && std::isnan(corner); ++x) {
        SendMouse(ac->viewport(), QEvent::MouseButtonPress, {x, y}, Qt::LeftButton);
        SendMouse(ac->viewport(), QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton);
        const double reading = view.GetReadout(curve);
        if (!std::isnan(before) && before >= halfPower && reading < halfPower)
            corner = view.m_cursorX[0];
        before = reading;
    }
    ASSERT_FALSE(std::isnan(corner)) << "the readout never passed 3 dB down";
    const double rc = 1e3 * 100e-9;
    EXPECT_NEAR(corner, 1.0 / (2 * M_PI * rc), 0.02 / (2 * M_PI * rc));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CloseCircuit(sheet);
}

// Bad roads end in a clear message with the circuit unchanged and still
// saving: no ground, and closing a circuit while it runs.
TEST_F(ExampleCircuits, BadRoadsEndInAMessageAndLoseNothing) {
    Start();
    const auto open = [this](const std::string& name) {
        return OpenExample("rc-lowpass.ckt", name);
    };

    // No ground: the ground part is selected and deleted as a user does it.
    {
        CktViewWidget* widget = open("no-ground.ckt");
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        CPart* ground = PartNamed(sheet.Doc(), "GND1");
        ASSERT_NE(ground, nullptr);
        const CRect box = ground->GetSymbolRect();
        sheet.Click({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
        EXPECT_TRUE(ground->IsSelected());
        ui.AnswerMenu(kDelete);
        sheet.Click({(box.left + box.right) / 2, (box.top + box.bottom) / 2}, Qt::RightButton);
        PumpUntil([] { return false; }, 100);
        ASSERT_EQ(PartCount(sheet.Doc()), 4);
        ui.Clear();
        frame->RefreshCommandUI();
        hands.RunButton()->trigger();
        PumpUntil([] { return EngineRun.running == 0 && EngineRun.currentSession == nullptr; });
        PumpUntil([] { return false; }, 300);
        const std::vector<std::string> texts = ui.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Warning- No ground in circuit."),
                  texts.end())
            << ::testing::PrintToString(texts);
        // What the user drew is still there and saves.
        EXPECT_EQ(PartCount(sheet.Doc()), 4);
        const std::string copy = work.Path("no-ground-saved.ckt");
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(widget->parentWidget()));
        ui.AnswerFile(copy);
        CommandAction(*frame, ID_FILE_SAVE_AS)->trigger();
        PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(fs::exists(copy)) << ::testing::PrintToString(ui.Texts());
        CloseCircuit(sheet);
    }

    // Closed while the engine still runs: the run stops, nothing is read
    // into the closed circuit, the workbench goes on.
    {
        CktViewWidget* widget = open("closed-while-running.ckt");
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        ui.Clear();
        frame->RefreshCommandUI();
        hands.RunButton()->trigger();
        PumpUntil([this] { return !Windows<GraphWidget>(*frame).empty(); });
        CloseCircuit(sheet);
        EXPECT_TRUE(PumpUntil(
            [] { return EngineRun.running == 0 && EngineRun.currentSession == nullptr; }));
        PumpUntil([] { return false; }, 300);
        for (CktViewWidget* open : Windows<CktViewWidget>(*frame)) EXPECT_NE(open, widget);
    }
    // And the next run works.
    CktViewWidget* again = open("again.ckt");
    ASSERT_NE(again, nullptr);
    Schematic sheet(*again);
    UserHands hands(*frame, sheet);
    ui.Clear();
    ASSERT_TRUE(Run(hands, 2)) << ::testing::PrintToString(ui.Texts());
    CheckRcLowPass(sheet.Doc());
}

// The engine program missing: the message names where it was looked for;
// the circuit on disk is untouched and still saves.
TEST_F(ExampleCircuits, AMissingEngineProgramIsNamedAndNothingIsLost) {
    Profile::Application().WriteProfileString("Z9Irure4", "RezerPath", work.Path("missing/xrezer"));
    Start();
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string path = work.Path("no-engine.ckt");
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "no-engine.ckt");
    ASSERT_NE(widget, nullptr);
    const std::string before = bytes(path);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    ui.Clear();
    ui.Answer(MsgAnswer::Ok);
    frame->RefreshCommandUI();
    hands.RunButton()->trigger();
    PumpUntil([] { return EngineRun.running == 0 && EngineRun.currentSession == nullptr; });
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().front(), "Rezer executable '" + work.Path("missing/xrezer") +
                                      "' not found (or already open).\nPlease double check "
                                      "the path.");
    EXPECT_EQ(bytes(path), before);
    // What the user drew is still there and saves.
    const std::string copy = work.Path("no-engine-saved.ckt");
    ui.AnswerFile(copy);
    CommandAction(*frame, ID_FILE_SAVE_AS)->trigger();
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(fs::exists(copy)) << ::testing::PrintToString(ui.Texts());
}

}  // namespace

namespace {

// A part's label as the sheet shows it: the field and where its text stands.
struct Label {
    CPart* part;
    TTextField* field;
    CRect at;  // on the sheet
};

// Every shown name or value of every part, where the last painting put it.
std::vector<Label> ShownLabels(CCktDoc& doc) {
    std::vector<Label> labels;
    const double s = SchematicSettings::Get().SymbolScale();
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part->GetSymbol() == nullptr) continue;
        const CSymbol& symbol = *part->GetSymbol();
        for (size_t k = 0; k < symbol.GetDrawingListSize(); ++k) {
            auto* field = dynamic_cast<TTextField*>(symbol.GetDrawingEntry(k));
            if (field == nullptr || !field->IsVisible() ||
                field->GetText().find('[') == std::string::npos)
                continue;
            if (field->GetDisplayText().find_first_not_of(' ') == std::string::npos) continue;
            // The measured text: the field keeps a quarter more below it
            // as the room between lines.
            CRect d = field->GetDisplayRect();
            d.bottom = d.top + d.Height() * 4 / 5;
            const CPoint p = part->GetPosition();
            labels.push_back({part, field,
                              CRect(p.x + static_cast<int32_t>(d.left * s),
                                    p.y + static_cast<int32_t>(d.top * s),
                                    p.x + static_cast<int32_t>(d.right * s),
                                    p.y + static_cast<int32_t>(d.bottom * s))});
        }
    }
    return labels;
}

bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Name(const Label& label) {
    return label.part->GetInstanceName() + " " + label.field->GetDisplayText();
}

}  // namespace

// Each example as it opens: no part's name or value stands over another's,
// over another part, over a wire, or over the lines of its own symbol.
TEST_F(ExampleCircuits, EveryExampleOpensWithItsLabelsClear) {
    Start();
    for (const Example& example : Examples()) {
        SCOPED_TRACE(example.file);
        CktViewWidget* widget = OpenExample(example.file);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        widget->viewport()->repaint();
        PumpUntil([] { return false; }, 100);
        Schematic sheet(*widget);
        CCktDoc& doc = sheet.Doc();
        const std::vector<Label> labels = ShownLabels(doc);
        ASSERT_FALSE(labels.empty());
        for (size_t i = 0; i < labels.size(); ++i) {
            const Label& label = labels[i];
            EXPECT_GT(label.at.Width(), 0) << Name(label);
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(label.at, labels[j].at))
                    << Name(label) << " over " << Name(labels[j]);
            for (CElementInList* element : doc.GetParts()) {
                auto* other = dynamic_cast<CPart*>(element);
                if (other != nullptr && other != label.part)
                    EXPECT_FALSE(Overlap(label.at, other->GetBodyRect()))
                        << Name(label) << " over " << other->GetInstanceName();
            }
            for (CElementInList* element : doc.GetSegments()) {
                auto* segment = static_cast<CSegment*>(element);
                if (segment == nullptr || segment->GetEnd(0) == nullptr ||
                    segment->GetEnd(1) == nullptr)
                    continue;
                const CPoint a = segment->GetEndPosition(0), b = segment->GetEndPosition(1);
                CRect line(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                           std::max(a.y, b.y) + 1);
                EXPECT_FALSE(Overlap(label.at, line))
                    << Name(label) << " over the wire (" << a.x << "," << a.y << ")-(" << b.x << ","
                    << b.y << ")";
            }
            // Its own symbol's lines, tried at every symbol unit of the text.
            CRect d = label.field->GetDisplayRect();
            d.bottom = d.top + d.Height() * 4 / 5;
            bool crossed = false;
            const CSymbol& symbol = *label.part->GetSymbol();
            for (size_t k = 0; k < symbol.GetDrawingListSize() && !crossed; ++k) {
                TGraphicObject* g = symbol.GetDrawingEntry(k);
                if (g == nullptr || g->IsText() || g->IsPin()) continue;
                for (int32_t y = d.top; y < d.bottom && !crossed; ++y)
                    for (int32_t x = d.left; x < d.right && !crossed; ++x)
                        crossed = g->HitTest(x, y, 0);
            }
            EXPECT_FALSE(crossed) << Name(label) << " over its own symbol, at (" << d.left << ","
                                  << d.top << ")-(" << d.right << "," << d.bottom << ")";
        }
        ScreenshotWindow(*frame, std::string("labels-") + example.file);
        CloseCircuit(sheet);
    }
}

// A part's value is taken by its text and dragged with the mouse: it moves
// with the pointer, the move is one undo step, and Undo puts it back.
TEST_F(ExampleCircuits, APartLabelIsDraggedByItsText) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "drag.ckt");
    ASSERT_NE(widget, nullptr);
    widget->viewport()->repaint();
    PumpUntil([] { return false; }, 100);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    const std::vector<Label> labels = ShownLabels(doc);
    const auto value = std::find_if(labels.begin(), labels.end(), [](const Label& label) {
        return label.part->GetInstanceName() == "R1" &&
               label.field->GetText().find("resistance") != std::string::npos;
    });
    ASSERT_NE(value, labels.end());
    TTextField* field = value->field;
    CRect before;
    field->GetBoundingRect(before);
    // Where the text stands: from its field's corner, a little in and half
    // a line down, as the painting put it.
    const double s = SchematicSettings::Get().SymbolScale();
    const CPoint corner = value->part->GetPosition();
    const CPoint on(corner.x + static_cast<int32_t>((before.left + 6) * s),
                    corner.y + static_cast<int32_t>((before.top + 12) * s));
    ASSERT_EQ(sheet.View().HitTestPartLabel(on).field, field);
    // Three grid steps right, two down: 96 and 64 symbol units.
    const CPoint to(on.x + 288, on.y + 192);
    sheet.Send(QEvent::MouseButtonPress, on);
    for (int k = 1; k <= 4; ++k)
        SendMouse(widget->viewport(), QEvent::MouseMove,
                  sheet.Device({on.x + (to.x - on.x) * k / 4, on.y + (to.y - on.y) * k / 4}),
                  Qt::LeftButton);
    sheet.Send(QEvent::MouseButtonRelease, to);
    PumpUntil([] { return false; }, 100);
    CRect after;
    field->GetBoundingRect(after);
    EXPECT_EQ(after.left - before.left, 96);
    EXPECT_EQ(after.top - before.top, 64);
    EXPECT_TRUE(doc.IsModified());
    frame->RefreshCommandUI();
    QAction* undo = CommandAction(*frame, ID_EDIT_UNDO);
    ASSERT_NE(undo, nullptr);
    ASSERT_FALSE(doc.GetUndoList().empty());
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Move");
    undo->trigger();
    PumpUntil([] { return false; }, 100);
    field->GetBoundingRect(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CloseCircuit(sheet);
}

// Show Trace opens the counter's timing diagram, named after the circuit
// but kept in no file: the recent-file list holds the opened circuit and
// nothing else.
TEST_F(ExampleCircuits, ShowTraceLeavesTheRecentFileListToOpenedFiles) {
    Start();
    CktViewWidget* widget = OpenExample("counter.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    ASSERT_TRUE(RunDigital(work.Path("counter-run.txt")))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    const std::vector<std::string> recent = workbench.App().GetRecentFileList()->GetFiles();
    EXPECT_EQ(recent, std::vector<std::string>{work.Path("counter.ckt")});
}

// The Options sheet's part fonts reach a circuit made after it: a
// resistor placed in a new circuit draws its reference name in the Ref Name
// Font and its value in the Values Font, each in its own face, style and
// colour.
TEST_F(ExampleCircuits, APartInANewCircuitDrawsItsTextsInTheSheetsFonts) {
    Start();
    NewCircuit();
    const FontChoice refName = Font("DejaVu Serif", -19, true, RGB(200, 10, 20));
    const FontChoice value = Font("DejaVu Sans Mono", -15, false, RGB(10, 150, 40));
    ChooseSheetFonts({{2841, refName}, {2845, value}});
    Schematic sheet = NewCircuit();
    UserHands hands(*frame, sheet);
    ASSERT_NE(hands.Place(Device("Resistors", "1K"), {576, 480}), nullptr);
    hands.Arrow();
    RecordingDrawContext recording(
        CSize(sheet.Widget()->GetClientSize().cx, sheet.Widget()->GetClientSize().cy));
    sheet.View().OnPrepareDC(recording);
    sheet.View().OnDraw(recording);
    const std::vector<DrawRecord> records = recording.Drawn();
    std::set<TextFieldKind> seen;
    for (const Label& label : ShownLabels(sheet.Doc())) {
        const TextFieldKind kind = label.field->GetKind();
        if (kind != TextFieldKind::RefName && kind != TextFieldKind::Value) continue;
        const FontChoice& wanted = kind == TextFieldKind::RefName ? refName : value;
        const std::string text = label.field->GetDisplayText();
        const auto drawn = std::find_if(records.begin(), records.end(),
                                        [&](const DrawRecord& r) { return r.text == text; });
        ASSERT_NE(drawn, records.end()) << text;
        EXPECT_STREQ(drawn->state.font.faceName, wanted.font.faceName) << text;
        EXPECT_EQ(drawn->state.font.italic, wanted.font.italic) << text;
        EXPECT_EQ(drawn->state.textColor, wanted.color) << text;
        seen.insert(kind);
    }
    EXPECT_EQ(seen, (std::set<TextFieldKind>{TextFieldKind::RefName, TextFieldKind::Value}));
}

// View > Show Node Numbers on the RC example: each node name is drawn in
// the Options sheet's Node Name Font, its face, style and colour, as tall
// on the screen as the font's pixels at the example's zoom and twice that
// zoomed in to twice the size; and a new circuit starts with node names
// shown, as the menu left them.
TEST_F(ExampleCircuits, NodeNamesAreDrawnAtAReadableSize) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    CCktDoc& doc = *widget->View().GetDocument();
    // Half as large again as the 9 points a node name starts with.
    const FontChoice nodeNames = Font("DejaVu Serif", -18, true, RGB(30, 60, 200));
    ChooseSheetFonts({{2848, nodeNames}});
    ASSERT_EQ(doc.m_showNodeNames, 0);
    CommandAction(*frame, ID_SHOW_NODE_NUMBERS)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(doc.m_showNodeNames, 1);
    const double start = doc.m_zoomFactor;
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        widget->View().SetScale(start * zoom);
        RecordingDrawContext recording(
            CSize(widget->GetClientSize().cx, widget->GetClientSize().cy));
        widget->View().OnPrepareDC(recording);
        widget->View().OnDraw(recording);
        std::set<std::string> names;
        for (CElementInList* e : doc.GetLetters())
            if (auto* letter = static_cast<CLetter*>(e); letter && letter->IsPinNameLabel())
                names.insert(letter->GetText());
        ASSERT_FALSE(names.empty());
        // A name may also stand in the border or be a part's name: the
        // node name is the one in the chosen face.
        std::set<std::string> drawn;
        for (const DrawRecord& r : recording.Drawn()) {
            if ((r.op != DrawOp::DrawText && r.op != DrawOp::TextOut) || !names.count(r.text) ||
                std::string(r.state.font.faceName) != nodeNames.font.faceName)
                continue;
            drawn.insert(r.text);
            const double pixels = std::abs(r.state.font.height * r.state.mapping.ScaleY());
            EXPECT_NEAR(pixels, std::abs(nodeNames.font.height) * zoom, 1.0)
                << r.text << " font " << r.state.font.height;
            EXPECT_EQ(r.state.font.italic, 1) << r.text;
            EXPECT_EQ(r.state.textColor, nodeNames.color) << r.text;
        }
        EXPECT_EQ(drawn, names);
    }
    CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
    QApplication::processEvents();
    auto* fresh = dynamic_cast<CktViewWidget*>(frame->MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(fresh, widget);
    EXPECT_EQ(fresh->View().GetDocument()->m_showNodeNames, 1);
}

// The counter example as it was saved before its 74X161 named its pins:
// the counter takes its symbol from the parts database again with Select
// Alternate Symbol, the symbol of its name picked in "Select Symbol" after
// its picture was painted. The new symbol names every pin and each pin
// stands where it stood, where its wire ends: the counter counts, and keeps
// its pins once the circuit is saved and opened again.
TEST_F(ExampleCircuits, TheCounterKeepsItsWiresWhenItsSymbolIsTakenFromTheDatabase) {
    Start();
    CktViewWidget* widget =
        OpenCopyOf(Z9_FIXTURES_DIR "/app/counter-unnamed-pins.ckt", "counter.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    CPart* counter = PartNamed(doc, "U1");
    ASSERT_NE(counter, nullptr);
    // The pins the symbol's texts name.
    const auto namedPins = [](CPart& part) {
        std::set<std::string> named;
        const CSymbol& symbol = *part.GetSymbol();
        for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i)
            if (const TGraphicObject* g = symbol.GetDrawingEntry(i); g != nullptr && g->IsText())
                if (!g->GetPinName().empty()) named.insert(g->GetPinName());
        return named;
    };
    const std::map<std::string, CPoint> pins = PinsOf(*counter);
    ASSERT_EQ(pins.size(), 14u);
    EXPECT_TRUE(namedPins(*counter).empty());

    // The chooser opens on the counter's symbol by its name.
    std::string offered;
    ASSERT_TRUE(ChooseAlternateSymbol(sheet, *counter, "COUNTER161", &offered));
    EXPECT_EQ(offered, "COUNTER161");

    EXPECT_EQ(PinsOf(*counter), pins);
    std::set<std::string> pinNames;
    for (const auto& entry : pins) pinNames.insert(entry.first);
    EXPECT_EQ(namedPins(*counter), pinNames);
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    ASSERT_TRUE(RunDigital(work.Path("counter-run.txt")))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CheckCounter(doc);
    // Saved and opened again, it keeps them.
    CktViewWidget* reopened = SaveAndReopen(*widget);
    ASSERT_NE(reopened, nullptr);
    CPart* kept = PartNamed(*reopened->View().GetDocument(), "U1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(PinsOf(*kept), pins);
    EXPECT_EQ(namedPins(*kept), pinNames);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// A part of each installed example given the symbol it already has through
// "Select Symbol", its picture painted first: every pin stays where it
// stood, on its wire, and the example runs with its answers; saved and
// opened again the pins are still there. The counter's symbol carries its
// name above its drawing, the others start at their drawing's corner.
TEST_F(ExampleCircuits, APartGivenItsOwnSymbolAgainKeepsItsPinsAndTheExampleRuns) {
    Start();
    const struct {
        const char* file;
        const char* part;
    } cases[] = {
        {"counter.ckt", "U1"}, {"common-emitter.ckt", "Q1"}, {"inverting-amplifier.ckt", "U1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Example& example =
            *std::find_if(Examples().begin(), Examples().end(),
                          [&](const Example& e) { return std::string(e.file) == c.file; });
        CktViewWidget* widget = OpenExample(example.file);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        CPart* part = PartNamed(sheet.Doc(), c.part);
        ASSERT_TRUE(part != nullptr && part->GetSymbol() != nullptr);
        const std::string symbol = part->GetSymbol()->GetName();
        const std::map<std::string, CPoint> pins = PinsOf(*part);
        ASSERT_FALSE(pins.empty());

        ASSERT_TRUE(ChooseAlternateSymbol(sheet, *part, symbol));
        EXPECT_EQ(part->GetSymbol()->GetName(), symbol);
        EXPECT_EQ(PinsOf(*part), pins);
        ASSERT_TRUE(RunExample(example, Z9_SOURCE_DIR "/data/examples", hands))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        example.check(sheet.Doc());

        CktViewWidget* reopened = SaveAndReopen(*widget);
        ASSERT_NE(reopened, nullptr);
        CPart* kept = PartNamed(*reopened->View().GetDocument(), c.part);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(PinsOf(*kept), pins);
        CloseEverything();
    }
}

// An AND gate placed from the Devices tab: given its own symbol again
// through "Select Symbol" its pins stay; given its IEEE form there they
// stand where that symbol placed fresh puts them, as Toggle IEEE-Graphic
// Symbol puts them on a second gate; both stay so once saved and reopened.
TEST_F(ExampleCircuits, AGateGivenItsOwnOrItsIeeeSymbolStandsAsPlacedFresh) {
    Start();
    Schematic sheet = NewCircuit(ID_NEW_DIGITAL_CIRCUIT);
    UserHands hands(*frame, sheet);
    // Each gate in a package of its own, as the section dialog offers.
    ScopedDialogHandler<CDeviceSectionDlg> section(
        [](CDeviceSectionDlg&) { return DialogResult::Ok; });
    CPart* chosen = hands.Place({"Gates", "LS", "74X08"}, {960, 576});
    CPart* toggled = hands.Place({"Gates", "LS", "74X08"}, {960, 1344});
    ASSERT_TRUE(chosen != nullptr && toggled != nullptr);
    hands.Arrow();
    ASSERT_EQ(chosen->GetSymbol()->GetName(), "AND2");
    const std::map<std::string, CPoint> pins = PinsOf(*chosen);
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins, PinsPlacedFresh(*chosen, "AND2"));

    ASSERT_TRUE(ChooseAlternateSymbol(sheet, *chosen, "AND2"));
    EXPECT_EQ(PinsOf(*chosen), pins);
    ASSERT_TRUE(ChooseAlternateSymbol(sheet, *chosen, "AND2 IEEE"));
    EXPECT_EQ(chosen->GetSymbol()->GetName(), "AND2 IEEE");
    EXPECT_EQ(PinsOf(*chosen), PinsPlacedFresh(*chosen, "AND2 IEEE"));

    sheet.Click(toggled->GetFullRect().CenterPoint());
    ASSERT_TRUE(toggled->IsSelected());
    Command(ID_TOGGLE_IEEE_GRAPHIC_SYMBOL);
    EXPECT_EQ(toggled->GetSymbol()->GetName(), "AND2 IEEE");
    EXPECT_EQ(PinsOf(*toggled), PinsPlacedFresh(*toggled, "AND2 IEEE"));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    std::map<std::string, std::map<std::string, CPoint>> placed;
    for (CPart* part : {chosen, toggled}) placed[part->GetInstanceName()] = PinsOf(*part);
    CktViewWidget* reopened = SaveAndReopen(*sheet.Widget(), work.Path("gates.ckt"));
    ASSERT_NE(reopened, nullptr);
    for (const auto& [name, at] : placed) {
        CPart* kept = PartNamed(*reopened->View().GetDocument(), name);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetSymbol()->GetName(), "AND2 IEEE") << name;
        EXPECT_EQ(PinsOf(*kept), at) << name;
    }
}

// The schematic's Flip Horizontal.
constexpr int kFlipHorizontal = 534;

// The common-emitter's R1 turned clockwise and the rc-lowpass's R1 mirrored
// (its wires left where they were, as the options stand by default), each
// given its own symbol again through "Select Symbol": the drawing stays
// turned, every pin stays where the turned part had it with the wires it
// had, also after Undo and Redo of the symbol. Saved and reopened the part
// stands so, and the reverse turn brings its pins back where they stood
// before the first.
TEST_F(ExampleCircuits, ATurnedPartGivenItsOwnSymbolAgainKeepsItsTurnAndItsWires) {
    Start();
    const struct {
        const char* file;
        const char* part;
        int turn, back;
    } cases[] = {
        {"common-emitter.ckt", "R1", ID_ROTATE_CLOCKWISE, ID_ROTATE_COUNTERCLOCKWISE},
        {"rc-lowpass.ckt", "R1", kFlipHorizontal, kFlipHorizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CktViewWidget* widget = OpenExample(c.file);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        Schematic sheet(*widget);
        CPart* part = PartNamed(sheet.Doc(), c.part);
        ASSERT_TRUE(part != nullptr && part->GetSymbol() != nullptr);
        const std::string symbol = part->GetSymbol()->GetName();
        const std::map<std::string, CPoint> unturned = PinsOf(*part);

        Turn(sheet, *part, c.turn);
        // A click beside the circuit ends the turn's step.
        sheet.Click({48, 48});
        const std::map<std::string, CPoint> turned = PinsOf(*part);
        ASSERT_NE(turned, unturned);
        const std::map<std::string, int> wires = WiresAtPins(*part);
        const CRect drawing = part->GetSymbolRect();
        const int16_t rotation = part->m_rotation, mirror = part->m_flipHorizontal;

        // Close enough to click beside the base resistor's wire, along
        // which the turned R1 stands.
        UserHands(*frame, sheet).Zoom(QStringLiteral("2"));
        ASSERT_TRUE(ChooseAlternateSymbol(sheet, *part, symbol, nullptr, {-30, 0}));
        EXPECT_EQ(part->GetSymbol()->GetName(), symbol);
        EXPECT_EQ(PinsOf(*part), turned);
        EXPECT_EQ(WiresAtPins(*part), wires);
        EXPECT_EQ(part->GetSymbolRect(), drawing);
        EXPECT_EQ(part->m_rotation, rotation);
        EXPECT_EQ(part->m_flipHorizontal, mirror);
        for (int step : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
            Command(step);
            EXPECT_EQ(PinsOf(*part), turned) << step;
            EXPECT_EQ(part->GetSymbolRect(), drawing) << step;
        }
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

        CktViewWidget* reopened = SaveAndReopen(*widget);
        ASSERT_NE(reopened, nullptr);
        Schematic again(*reopened);
        CPart* kept = PartNamed(again.Doc(), c.part);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(PinsOf(*kept), turned);
        EXPECT_EQ(kept->GetSymbolRect(), drawing);
        Turn(again, *kept, c.back, {-30, 0});
        EXPECT_EQ(PinsOf(*kept), unturned);
        CloseEverything();
    }
}

// The counter drawn as in the example, but its 74X161 turned clockwise
// before it is wired (its inputs along its top, its outputs along its
// bottom), then given its own symbol again through "Select Symbol": every
// pin stays where the turned counter had it, on its wires, and the counter
// counts from the example's command file; saved and reopened it keeps its
// pins, and turned back they stand where the counter was placed.
TEST_F(ExampleCircuits, ATurnedCounterGivenItsOwnSymbolAgainStillCounts) {
    Start();
    Schematic sheet = NewCircuit(ID_NEW_DIGITAL_CIRCUIT);
    UserHands hands(*frame, sheet);
    CPart* u1 = hands.Place(Device("Counters", "74X161"), {1152, 960});
    ASSERT_NE(u1, nullptr);
    hands.Arrow();
    const std::map<std::string, CPoint> unturned = PinsOf(*u1);
    Turn(sheet, *u1, ID_ROTATE_CLOCKWISE);
    sheet.Click({48, 48});
    const auto pin = [&](const char* name) { return PinNamed(*u1, name); };
    const int32_t g = 96, top = pin("CLR").y, bottom = pin("QA").y;
    ASSERT_LT(top, bottom);
    CPart* clk =
        hands.Place(Device("Sources and Ports", "Clock"), {pin("D").x - 6 * g, top - 4 * g});
    CPart* hi = hands.Place(Device("Sources and Ports", "VCC"), {pin("ENP").x, top - 5 * g});
    CPart* clear =
        hands.Place(Device("Sources and Ports", "Input"), {pin("CLR").x + 5 * g, top - 3 * g});
    ASSERT_TRUE(clk && hi && clear);
    std::vector<CPart*> outs;
    for (int k = 0; k < 4; ++k) {
        outs.push_back(hands.Place(Device("Sources and Ports", "Output_Port"),
                                   {pin("QA").x + 5 * g, bottom + (k + 1) * g}));
        ASSERT_NE(outs.back(), nullptr);
    }
    // LOAD, ENT and ENP up to a line held high; the clock across above the
    // unwired data inputs; the clear from the right; the outputs down and
    // across, each a step deeper than the one right of it.
    const int32_t high = top - 2 * g;
    for (const char* tied : {"ENP", "ENT", "LOAD"}) hands.Wire(pin(tied), {pin(tied).x, high});
    hands.Wire({pin("ENP").x, high}, {pin("ENT").x, high});
    hands.Wire({pin("ENT").x, high}, {pin("LOAD").x, high});
    hands.Wire(PinAt(*hi, 0), {pin("ENP").x, high});
    hands.Wire(PinAt(*clk, 0), pin("CK"), false);
    hands.Wire(PinAt(*clear, 0), pin("CLR"));
    const char* outputs[] = {"QA", "QB", "QC", "QD"};
    for (int k = 0; k < 4; ++k) hands.Wire(pin(outputs[k]), PinAt(*outs[k], 0));
    hands.Arrow();
    const std::map<std::string, CPoint> turned = PinsOf(*u1);
    const std::map<std::string, int> wires = WiresAtPins(*u1);
    EXPECT_EQ(wires.at("CLR"), 1);
    EXPECT_EQ(wires.at("CK"), 1);
    EXPECT_EQ(wires.at("A"), 0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    ASSERT_TRUE(ChooseAlternateSymbol(sheet, *u1, "COUNTER161"));
    EXPECT_EQ(PinsOf(*u1), turned);
    EXPECT_EQ(WiresAtPins(*u1), wires);
    const std::string commands = Z9_SOURCE_DIR "/data/examples/counter-run.txt";
    ASSERT_TRUE(RunDigital(commands))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CheckCounter(sheet.Doc());

    CktViewWidget* reopened = SaveAndReopen(*sheet.Widget(), work.Path("turned-counter.ckt"));
    ASSERT_NE(reopened, nullptr);
    Schematic again(*reopened);
    CPart* kept = PartNamed(again.Doc(), "U1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(PinsOf(*kept), turned);
    Turn(again, *kept, ID_ROTATE_COUNTERCLOCKWISE);
    EXPECT_EQ(PinsOf(*kept), unturned);
}

// Two AND gates, one given its IEEE symbol and then turned, the other
// turned with its wire kept on its output: Toggle IEEE-Graphic Symbol puts
// the second gate's pins where the first's stand from its place, Undo and
// Redo go between the two, and a second toggle brings the gate back where
// it started, its output on its wire again.
TEST_F(ExampleCircuits, ATurnedGateToggledTwiceComesBackWhereItStarted) {
    Start();
    Schematic sheet = NewCircuit(ID_NEW_DIGITAL_CIRCUIT);
    UserHands hands(*frame, sheet);
    ScopedDialogHandler<CDeviceSectionDlg> section(
        [](CDeviceSectionDlg&) { return DialogResult::Ok; });
    CPart* ieee = hands.Place({"Gates", "LS", "74X08"}, {960, 576});
    CPart* gate = hands.Place({"Gates", "LS", "74X08"}, {960, 1344});
    ASSERT_TRUE(ieee != nullptr && gate != nullptr);
    const CPoint out = PinAt(*gate, 2);
    hands.Wire(out, {out.x + 288, out.y});
    hands.Arrow();
    // The wire follows the output through the turn.
    workbench.App().KeepVerticesWithPins = 1;
    ASSERT_TRUE(ChooseAlternateSymbol(sheet, *ieee, "AND2 IEEE"));
    Turn(sheet, *ieee, ID_ROTATE_CLOCKWISE);
    Turn(sheet, *gate, ID_ROTATE_CLOCKWISE);
    const std::map<std::string, CPoint> started = PinsOf(*gate);
    const std::map<std::string, int> wires = WiresAtPins(*gate);
    const CRect drawing = gate->GetSymbolRect();
    ASSERT_GT(wires.at(gate->GetExtPins()->Group(0).GetElementAs(2)->GetName()), 0);

    const auto toggle = [&] {
        sheet.Click(gate->GetSymbolRect().CenterPoint());
        ASSERT_TRUE(gate->IsSelected());
        Command(ID_TOGGLE_IEEE_GRAPHIC_SYMBOL);
    };
    const auto standsAsTheIeeeGate = [&] {
        EXPECT_EQ(gate->GetSymbol()->GetName(), "AND2 IEEE");
        EXPECT_EQ(PinsFromPosition(*gate), PinsFromPosition(*ieee));
        EXPECT_EQ(gate->GetSymbolRect().Width(), ieee->GetSymbolRect().Width());
        EXPECT_EQ(gate->GetSymbolRect().Height(), ieee->GetSymbolRect().Height());
    };
    toggle();
    standsAsTheIeeeGate();
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(gate->GetSymbol()->GetName(), "AND2");
    EXPECT_EQ(PinsOf(*gate), started);
    Command(ID_EDIT_REDO);
    standsAsTheIeeeGate();
    toggle();
    EXPECT_EQ(gate->GetSymbol()->GetName(), "AND2");
    EXPECT_EQ(PinsOf(*gate), started);
    EXPECT_EQ(WiresAtPins(*gate), wires);
    EXPECT_EQ(gate->GetSymbolRect(), drawing);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    workbench.App().KeepVerticesWithPins = 0;
}
