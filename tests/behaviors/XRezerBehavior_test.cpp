// Code-model parts: the digital source and probe queries, the element
// text, the file record, the input-vector edit that rebuilds the pins, the
// digital probe's dialog, and a two-bit source through bridges in the
// engine.
#include "behaviors/XRezerBehavior.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/InputVector.h"
#include "parts/PartPin.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// A process model of a code-model type whose first identifier is given;
// the model has one string value, as a source's vector text.
CPrimitiveModel* CodeModel(const std::string& identifier, const std::string& name) {
    auto* type = new CPrimitiveModelType;
    type->m_identifiers = {identifier};
    auto* model = new CPrimitiveModel;
    model->SetModelType(type);
    model->SetName(name);
    // The model takes ownership of this value, and it becomes value 0, the one the tests below
    // read and fill through GetValue(0).
    model->AddValue(std::make_unique<CValue>(kValueString, 0));
    return model;
}

// Builds a part with one digital pin "Out" on the given node. The pin and the process model are in
// the behavior before Place connects it, since Place matches the node to the pin by the name
// "Out". Passing another identifier gives the same part with a model of another kind.
CPart* PlaceSource(DeviceCircuit& circuit, const std::string& name, const std::string& node,
                   const std::string& identifier = "d_source") {
    auto* behavior = static_cast<CXRezerBehavior*>(CreateBehavior(kClassXRezer, ""));
    auto* pin = new TModelPin("Out", 0);
    pin->m_domain = kDomainDigital;
    // The bus index marks the ends of a vector: 1 for its first pin, 2 for its last, 0 for pins
    // between. A lone pin is both ends, so it carries 1 + 2 = 3.
    pin->m_busIndex = 3;
    behavior->AdoptPin(pin);
    // The prefix sets the model's name apart from the part's: part A1 gets model DS_A1, and the
    // bridge test below finds its vector in DS_A1.txt.
    behavior->SetProcessModel(CodeModel(identifier, "DS_" + name));
    CPart* part = circuit.Place(name, behavior, {node}, {"Out"});
    behavior->SetPartName(name);
    return part;
}

}  // namespace

TEST(CXRezerBehavior, NewBehaviorDefaults) {
    Held<CXRezerBehavior> x(MakeBehavior<CXRezerBehavior>(kClassXRezer));
    EXPECT_EQ(x->m_timeValueText, "* time value");
    EXPECT_EQ(x->m_bitCount, 1);
    EXPECT_EQ(x->m_hexadecimal, 0);
    EXPECT_EQ(x->m_subcktPort, 1);
    EXPECT_TRUE(x->UsesXRezer());
    EXPECT_FALSE(x->IsDigitalSource()) << "no process model";
    EXPECT_FALSE(x->IsSubcktPort()) << "only a source is a port";
    EXPECT_TRUE(x->IsModelRequired());
}

// The kind follows from the process model's type, not from pins or class: the first identifier is
// compared without regard to case, and one that is neither source nor probe answers no to each
// question.
TEST(CXRezerBehavior, KindsByTheFirstIdentifier) {
    const struct {
        const char* identifier;
        bool source;
        bool probe;
    } cases[] = {{"d_source", true, false},
                 {"D_SOURCE", true, false},
                 {"d_probe", false, true},
                 {"dac_bridge", false, false}};
    for (const auto& c : cases) {
        Held<CXRezerBehavior> x(MakeBehavior<CXRezerBehavior>(kClassXRezer));
        x->SetProcessModel(CodeModel(c.identifier, "M"));
        EXPECT_EQ(x->IsDigitalSource(), c.source) << c.identifier;
        EXPECT_EQ(x->IsDigitalStimulus(), c.source) << c.identifier;
        EXPECT_EQ(x->IsSubcktPort(), c.source) << c.identifier;
        EXPECT_EQ(x->IsDigitalProbe(), c.probe) << c.identifier;
        // The port flag was still at its default of 1 above, so the source rows were ports. With
        // it cleared even a source is none: IsSubcktPort needs both the kind and the flag.
        x->m_subcktPort = 0;
        EXPECT_FALSE(x->IsSubcktPort());
    }
}

// One unset pin beside a digital one still counts as all digital, but an unset pin alone is
// neither kind. Mixed pins are neither, and so is a behavior without pins: an empty list does not
// pass as "all".
TEST(CXRezerBehavior, PinDomains) {
    const struct {
        std::vector<int16_t> domains;
        bool digital;
        bool analog;
    } cases[] = {{{kDomainDigital, kDomainDigital}, true, false}, {{kDomainAnalog}, false, true},
                 {{kDomainAnalog, kDomainDigital}, false, false}, {{kDomainNotSet}, false, false},
                 {{kDomainNotSet, kDomainDigital}, true, false},  {{}, false, false}};
    for (const auto& c : cases) {
        Held<CXRezerBehavior> x(new CXRezerBehavior);
        for (int16_t domain : c.domains) {
            auto* pin = new CBehPin("P", 0, 0, 0);
            pin->m_domain = domain;
            x->AdoptPin(pin);
        }
        x->SetDefaultPinDomains();
        EXPECT_EQ(x->AllPinsDigital(), c.digital) << c.domains.size();
        EXPECT_EQ(x->AllPinsAnalog(), c.analog) << c.domains.size();
    }
}

// The node stands in brackets as a vector port, even for a single pin. The blank in the model's
// name becomes an underscore, because the engine splits an element line at blanks and would read
// two names.
TEST(CXRezerBehavior, ElementTextNamesTheProcessModel) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* a1 = PlaceSource(circuit, "A1", "d0");
    BehaviorOf<CXRezerBehavior>(a1).GetProcessModel()->SetName("my source");
    EXPECT_EQ(a1->WriteRezerLines(0, 0, 1), "A1  [d0]  my_source");
    BehaviorOf<CXRezerBehavior>(a1).SetProcessModel(nullptr);
    // Called for its effects only: without a process model the part has to mark its last lines as
    // not whole and report one message, which the next two checks read.
    a1->WriteRezerLines(0, 0, 1);
    EXPECT_FALSE(a1->LastLinesWhole());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"XRezer model has no process model."});
}

// Each field is set away from its default first, so a field that a record does not carry shows up
// as the default after loading.
TEST(CXRezerBehavior, RecordOfVersions156And62) {
    Held<CXRezerBehavior> x(MakeBehavior<CXRezerBehavior>(kClassXRezer));
    x->m_bitCount = 3;
    x->m_hexadecimal = 1;
    x->m_subcktPort = 0;
    x->m_timeValueText = "0 7\r\n";
    const std::vector<uint8_t> bytes = StoreObject(*x, 156);
    Held<CXRezerBehavior> back(LoadObject<CXRezerBehavior>(bytes, 156));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->m_bitCount, 3);
    EXPECT_EQ(back->m_hexadecimal, 1);
    EXPECT_EQ(back->m_subcktPort, 0);
    EXPECT_EQ(back->m_timeValueText, "0 7\r\n");
    back->InitDevInfo(kClassXRezer);
    // Equal bytes after load and store show that version 156 loses and reorders nothing, including
    // data the field checks above do not name.
    EXPECT_EQ(StoreObject(*back, 156), bytes);

    // The same object stored as version 62 comes back with 1 bit, not 3, and with the default
    // table text: the older record has no place for these fields, and loading must leave the
    // defaults standing.
    const std::vector<uint8_t> old = StoreObject(*x, 62);
    Held<CXRezerBehavior> older(LoadObject<CXRezerBehavior>(old, 62));
    ASSERT_NE(older.get(), nullptr);
    EXPECT_EQ(older->m_bitCount, 1);
    EXPECT_EQ(older->m_timeValueText, "* time value");
    EXPECT_EQ(older->m_subcktPort, 1);

    Held<CXRezerBehavior> copy(static_cast<CXRezerBehavior*>(x->Clone()));
    EXPECT_EQ(copy->m_bitCount, 3);
    EXPECT_EQ(copy->m_timeValueText, "0 7\r\n");
    // Appending adds to whatever text is there and supplies the line end itself, so the old "0 7"
    // line has to be cleared first.
    x->ClearSourceText();
    x->AppendSourceLine("5n 1");
    EXPECT_EQ(x->m_timeValueText, "5n 1\r\n");
}

// A placed source's table read back from the vector its model holds: one
// "time value" line per step, comments kept; converting the table as the
// dialog's OK does gives the vector again. A vector that no table converts
// into gives nothing.
TEST(CXRezerBehavior, TableReadBackFromTheModelsVector) {
    // One conversion: the text a model holds, the width it is read with, and the expected table,
    // where nullopt means the vector must be refused.
    struct Case {
        const char* name;
        const char* vector;
        int bits;
        std::optional<std::string> table;
    };
    // Digits run from the least significant bit up: "0 1 0 1 0" is time 0 with 1 + 4 = 5, and "1u
    // 0 1 1 1" is 2 + 4 + 8 = 14. A strength shared by the whole line is written once, so "1z 0z"
    // becomes "1z". Sixty-four ones give 2^64 - 1, the largest value an unsigned 64-bit number
    // holds.
    const Case cases[] = {
        {"one bit with strengths", "* time value\r\n0 0s \r\n1u 1s \r\n", 1,
         "* time value\r\n0 0s\r\n1u 1s\r\n"},
        {"four bits, least significant first", "0 1 0 1 0 \r\n1u 0 1 1 1 \r\n", 4,
         "0 5\r\n1u 14\r\n"},
        {"two bits at high impedance", "10n 1z 0z \r\n", 2, "10n 1z\r\n"},
        {"line feeds, blanks and tabs", "\n  0\t1 \n\n", 1, "0 1\r\n"},
        {"sixty-four bits",
         "0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 \r\n",
         64, "0 18446744073709551615\r\n"},
        {"mixed strengths on a line", "0 1s 0z \r\n", 2, std::nullopt},
        {"too few digits", "0 1 \r\n", 2, std::nullopt},
        {"too many digits", "0 1 0 \r\n", 1, std::nullopt},
        {"an unknown state", "0 us \r\n", 1, std::nullopt},
        {"a digit that is no bit", "0 2 \r\n", 1, std::nullopt},
        {"a line the conversion drops", "' note\r\n0 1 \r\n", 1, std::nullopt},
        {"no time step", "* time value\r\n", 1, std::nullopt},
        {"empty", "", 1, std::nullopt},
        {"no bits", "0 1 \r\n", 0, std::nullopt},
    };
    ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of digits on a line must equal the bit count, and they must agree in
        // strength, since a table line has room for one strength letter after its number.
        const std::optional<std::string> table = TimeValueTableOfVector(c.vector, c.bits);
        EXPECT_EQ(table, c.table);
        // A refused vector has no table to convert. The line-feed case is left out too: its odd
        // blanks and bare line feeds are normalized in the table, so converting back cannot give
        // the same text.
        if (!table || std::string(c.vector).find('\r') == std::string::npos) continue;
        const ExpandedVector again = ExpandInputVectorStrength(*table, false, c.bits);
        EXPECT_FALSE(again.failed);
        // Compared in lower case, so the case of the strength letters the conversion writes is not
        // part of the check.
        EXPECT_EQ(ToLower(again.text), c.vector);
    }
    // A vector that gives no table is refused silently; nothing is shown to the user.
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

// "# of Bits": one to four bits name the pins after the symbol's first pin
// and mark the vector's ends; an unchanged count keeps pins and wires.
TEST(CXRezerBehavior, InputVectorRebuildsThePins) {
    // The dialog opens with a count of 1, so the first row is the unchanged one and the other two
    // force a rebuild. Added pins take the first pin's name with _1, _2 and so on.
    const struct {
        int bits;
        std::vector<std::string> names;
        std::vector<int16_t> codes;
    } cases[] = {
        {1, {"Out"}, {3}},
        {2, {"Out", "Out_1"}, {1, 2}},
        {4, {"Out", "Out_1", "Out_2", "Out_3"}, {1, 0, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        ScriptedUi ui;
        DeviceCircuit circuit;
        CPart* part = PlaceSource(circuit, "A1", "d0");
        auto& x = BehaviorOf<CXRezerBehavior>(part);
        // Kept only to compare addresses in the one-bit case. A changed count replaces the pins,
        // so this pointer must not be followed after the edit.
        const CBehPin* before = x.GetPin(0);
        circuit.doc.SetModifiedFlag(false);
        // Both flags are cleared after placing, so that whatever they show later comes from the
        // edit alone.
        circuit.doc.wiringOutOfDate = false;
        // Stands in for the dialog: it runs inside EditProperties, so it must be registered before
        // that call.
        ScopedDialogHandler<CInputVectorDlg> dialog([&](CInputVectorDlg& d) {
            EXPECT_EQ(d.bitCount, 1);
            EXPECT_EQ(d.timeValueText, "* time value");
            EXPECT_EQ(d.partTitle, "A1");
            d.bitCount = c.bits;
            d.timeValueText = "0 0s\r\n1u 1s\r\n";
            // The handler calls OnOk itself, as pressing the button would; OnOk checks the entries
            // and tells whether they are accepted.
            EXPECT_TRUE(d.OnOk());
            return DialogResult::Ok;
        });
        x.EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(x.m_bitCount, c.bits);
        EXPECT_EQ(x.m_timeValueText, "0 0s\r\n1u 1s\r\n");
        // One OK fills two places: the behavior keeps the table as typed, while the model's value
        // 0 gets the vector converted from it and stays a string value.
        EXPECT_EQ(x.GetProcessModel()->GetValue(0)->GetType(), kValueString);
        EXPECT_TRUE(x.GetProcessModel()->GetValue(0)->IsSpecified());
        EXPECT_NE(x.GetProcessModel()->GetValue(0)->GetText().find("0s"), std::string::npos)
            << x.GetProcessModel()->GetValue(0)->GetText();
        EXPECT_TRUE(circuit.doc.IsModified());
        ASSERT_EQ(x.GetPinCount(), c.bits);
        for (int i = 0; i < c.bits; ++i) {
            const CBehPin* pin = x.GetPin(i);
            EXPECT_EQ(pin->m_name, c.names[static_cast<size_t>(i)]);
            EXPECT_EQ(pin->m_alias, c.names[static_cast<size_t>(i)]);
            EXPECT_EQ(pin->m_busIndex, c.codes[static_cast<size_t>(i)]);
            EXPECT_EQ(pin->m_domain, kDomainDigital);
            EXPECT_TRUE(pin->IsDigitalModelPin());
            // The symbol still has its single pin, so every bit refers to "Out" there; only the
            // model pin names tell the bits apart.
            EXPECT_EQ(part->MiniPins().GetElementAs(i)->symbolPinName, "Out");
            EXPECT_EQ(part->MiniPins().GetElementAs(i)->modelPinName,
                      c.names[static_cast<size_t>(i)]);
        }
        // The bits are separate internal pins in one group, behind one external pin whose width
        // grows to the bit count.
        EXPECT_EQ(part->GetIntPins()->Group(0).GetSize(), c.bits);
        EXPECT_EQ(part->GetExtPin(0)->width, c.bits);
        if (c.bits == 1) {
            EXPECT_EQ(x.GetPin(0), before) << "the same count keeps the pins";
            EXPECT_FALSE(circuit.doc.wiringOutOfDate);
        } else {
            // New internal pins have no nodes worked out for them yet, so the circuit is told to
            // redo its wiring.
            EXPECT_TRUE(circuit.doc.wiringOutOfDate);
        }
    }
}

TEST(CDigProbeBehavior, PropertiesDialog) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* part = circuit.Place<CDigProbeBehavior>("OUT1", kClassDigProbe, {"d"});
    auto& probe = BehaviorOf<CDigProbeBehavior>(part);
    circuit.doc.SetModifiedFlag(false);
    {
        // The inner block ends this handler's registration before the one answering OK is
        // registered for the same dialog type.
        ScopedDialogHandler<CDigProbeDlg> cancel([](CDigProbeDlg& d) {
            EXPECT_EQ(d.title, "OUT1");
            EXPECT_EQ(d.check, 1);
            // Changed before cancelling, so the checks after the edit prove that the dialog works
            // on its own data and Cancel drops it.
            d.check = 0;
            return DialogResult::Cancel;
        });
        probe.EditProperties(&circuit.doc, part, nullptr);
    }
    EXPECT_EQ(probe.m_subcktPort, 1);
    EXPECT_FALSE(circuit.doc.IsModified());
    ScopedDialogHandler<CDigProbeDlg> ok([](CDigProbeDlg& d) {
        d.check = 0;
        d.title = "OUT7";
        return DialogResult::Ok;
    });
    probe.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(probe.m_subcktPort, 0);
    EXPECT_FALSE(probe.IsSubcktPort());
    EXPECT_EQ(part->GetInstanceName(), "OUT7");
    // The name is held twice, by the part and by its behavior, and a rename has to reach both.
    EXPECT_EQ(probe.m_partName, "OUT7");
    EXPECT_TRUE(circuit.doc.IsModified());
}

// Whole road: a two-bit source whose table steps 0, 1, 2, 3 every
// microsecond drives two D/A bridges; the engine's analog levels follow
// the table's bits at its times. The source's model keeps its vector in a
// text-file parameter, so the deck card writes the converted vector into
// the simulation data folder and names that file for the engine.
TEST(CXRezerBehavior, TwoBitSourceThroughBridges) {
    // The shell returns nonzero when the program cannot be started, and the test is then skipped
    // instead of failing.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* part = PlaceSource(circuit, "A1", "d0");
    auto& x = BehaviorOf<CXRezerBehavior>(part);
    CPrimitiveModel* model = x.GetProcessModel();
    {
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = "input_file";
        // The flags word holds the value type together with the settable bit, so one field makes
        // this a settable text-file parameter.
        defn->m_flags = CParmDefn::kSettable | kValueTextFile;
        model->GetModelType()->AddDefn(std::move(defn));
        // The string value from CodeModel goes first, so that the text-file value becomes value 0
        // and lines up with the one definition just added.
        model->ClearValues();
        model->AddValue(std::make_unique<CValue>(kValueTextFile, 0));
    }
    ScopedDialogHandler<CInputVectorDlg> dialog([](CInputVectorDlg& d) {
        d.bitCount = 2;
        d.timeValueText = "* time value\r\n0 0s\r\n1u 1s\r\n2u 2s\r\n3u 3s\r\n";
        return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
    });
    x.EditProperties(&circuit.doc, part, nullptr);
    ASSERT_EQ(x.GetPinCount(), 2);
    // No wiring pass runs here, so the rebuilt pins get their nodes by hand. Pin 0 is the least
    // significant bit, which makes d0 bit 0 and d1 bit 1.
    part->GetIntPin(0)->nodeName = "d0";
    part->GetIntPin(1)->nodeName = "d1";

    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("z9-dsource-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string keptFolder = SimulationDataDirectory;
    SimulationDataDirectory = folder.string();
    model->SetInUse(true);
    const std::string card = model->WriteDeckModelText(false, 0);
    // The folder setting is shared by the whole program. It is put back before the first ASSERT
    // below, which would leave the function early.
    SimulationDataDirectory = keptFolder;
    // The engine folds the deck to lower case: the card names the file
    // written in the data folder by a path without capitals.
    const size_t open = card.find("input_file = \"");
    // Must stop here on failure, as the position is used in the arithmetic that cuts the path out
    // between the quotes.
    ASSERT_NE(open, std::string::npos) << card;
    const size_t from = open + std::string("input_file = \"").size();
    const std::string named = card.substr(from, card.find('"', from) - from);
    EXPECT_EQ(named, ToLower(named));
    // The file's own name has capitals and the card's path has none, so the check asks whether
    // both lead to the same file, not whether they are spelled alike.
    EXPECT_TRUE(std::filesystem::equivalent(named, folder / "DS_A1.txt")) << named;
    // Binary mode keeps the CR LF line ends, so the file can be compared with the model's text
    // byte for byte.
    std::ifstream written(named, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string vectorText((std::istreambuf_iterator<char>(written)),
                                 std::istreambuf_iterator<char>());
    EXPECT_EQ(vectorText, model->GetValue(0)->GetText());
    // The engine takes a deck's first line as its title, so one is needed ahead of the source's
    // element line.
    std::string deck = "two-bit source\r\n" + part->WriteRezerLines(0, 0, 1) + "\r\n" + card;
    deck +=
        "A2 [d0 d1] [a0 a1] dac1\r\n"
        ".model dac1 dac_bridge(out_low = 0 out_high = 5 out_undef = 2.5 t_rise = 1n "
        "t_fall = 1n)\r\n"
        "R0 a0 0 1k\r\nR1 a1 0 1k\r\n.tran 10n 4u\r\n";
    // Each time lies halfway between two steps of the table, far from the bridges' 1n edges, so
    // the level read is a settled one.
    const char* const times[] = {"0.5u", "1.5u", "2.5u", "3.5u"};
    // Names each measurement by bit and step: b1t2 is v(a1) at 2.5u.
    for (int k = 0; k < 4; ++k)
        for (int bit = 0; bit < 2; ++bit)
            deck += ".meas tran b" + std::to_string(bit) + "t" + std::to_string(k) + " find v(a" +
                    std::to_string(bit) + ") at=" + times[k] + "\r\n";
    deck += ".end\r\n";
    const BatchRun run = RunEngineBatch(deck, "dsource");
    // The engine reads the vector file while it runs, so the folder can go only now; removing it
    // ahead of the ASSERT cleans up after a failed run too.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(run.exitedCleanly) << run.output;
    // A clean exit alone is not enough, as the engine's output may still complain about a line.
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    // Step k holds the value k, and each bridge shows one bit of it: at k = 2, binary 10, a0 is at
    // 0 V and a1 at 5 V.
    for (int k = 0; k < 4; ++k)
        for (int bit = 0; bit < 2; ++bit)
            EXPECT_NEAR(
                MeasuredValue(run.output, "b" + std::to_string(bit) + "t" + std::to_string(k)),
                ((k >> bit) & 1) != 0 ? 5.0 : 0.0, 1e-6)
                << deck << run.output;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

// Any other code model opens "XRezer Model Properties" on its process
// model: Cancel gives the model its old contents back, OK renames the part
// and marks the circuit modified.
TEST(CXRezerBehavior, ModelPropertiesOfOtherCodeModels) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    // A d_source here would open the input-vector dialog; the bridge identifier sends
    // EditProperties to the model dialog.
    CPart* part = PlaceSource(circuit, "A1", "d0", "dac_bridge");
    auto& x = BehaviorOf<CXRezerBehavior>(part);
    CPrimitiveModel* model = x.GetProcessModel();
    model->GetValue(0)->AssignString("before");
    circuit.doc.SetModifiedFlag(false);
    {
        ScopedDialogHandler<CXRezerModelDlg> cancel([&](CXRezerModelDlg& d) {
            EXPECT_EQ(d.list.partTitle, "A1");
            EXPECT_EQ(d.caption, "");
            // Writes straight into the live model, not into dialog data, so on Cancel
            // EditProperties has to undo a change already made.
            model->GetValue(0)->AssignString("after");
            return DialogResult::Cancel;
        });
        x.EditProperties(&circuit.doc, part, nullptr);
    }
    // Read through the pointer taken before the edit: the old contents must come back into the
    // same model object, not into a replacement.
    EXPECT_EQ(model->GetValue(0)->GetText(), "before");
    EXPECT_FALSE(circuit.doc.IsModified());
    ScopedDialogHandler<CXRezerModelDlg> ok([&](CXRezerModelDlg& d) {
        model->GetValue(0)->AssignString("after");
        d.list.partTitle = "A7";
        return DialogResult::Ok;
    });
    x.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(model->GetValue(0)->GetText(), "after");
    EXPECT_EQ(part->GetInstanceName(), "A7");
    EXPECT_TRUE(circuit.doc.IsModified());
}
