// The EDIF export of a drawn digital circuit: gates, ports, a bus port, a
// marker port, an analog part and a subcircuit part, with the circuit's own
// connectivity update, against a file written by hand.
#include "document/EdifExport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "digital/DigitalModel.h"
#include "digital/DigitalTypes.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CircuitCommands.h"
#include "document/circuitfile/circuit_file_support.h"
#include "model/GeometryRoutines.h"
#include "platform/ScriptedUi.h"

namespace edif_export_test {

std::unique_ptr<CSymbol> ColumnSymbol(const std::string& name,
                                      const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    const auto height = static_cast<int32_t>(pins.size()) * 96;
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, height), false);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

// A port that is also a marker: the interface leaves it out.
class MarkerPort : public TOutPort {
public:
    bool IsMarker() const override { return true; }
};

// A drawn circuit: parts placed down a column, each pin on a vertex. Its
// nets are either drawn and built by the circuit's connectivity update or,
// where the fixture needs what only a bus would give (a port of several
// bits, a linked subcircuit), made by hand as that update leaves them.
class Drawn {
public:
    Drawn() {
        RegisterDigitalTypes();
        doc.SetCircuitMode(0);
    }

    template <class PartClass>
    PartClass* PlaceAt(PartClass* part, const std::string& name) {
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName(name, false);
        part->SetPosition(0, 2000 * m_row++);
        part->CreatePinVertices(&doc);
        if (part->IsPort() == 0) part->CheckPinOrder(0);
        return part;
    }
    CPart* Gate(const std::string& name, const std::string& cell) {
        auto* model = new CDigitalModel;
        model->m_text3 = cell;
        model->AddModelPin("A", kDirectionInput);
        model->AddModelPin("B", kDirectionInput);
        model->AddModelPin("Y", kDirectionOutput);
        model->SetDocument(&doc);
        model->AddRef();
        auto* part = new CPart(ColumnSymbol(cell, {"A", "B", "Y"}), model, &doc);
        model->Release();
        model->SetOwnerPart(part);
        return PlaceAt(part, name);
    }
    template <class Port, class Model>
    Port* PortPart(const std::string& name, int bits, int32_t kind) {
        auto* model = new Model;
        std::vector<std::string> pins;
        for (int k = 0; k < bits; ++k) {
            const std::string pin = bits > 1 ? name + std::to_string(k) : name;
            model->AddModelPin(pin, kind);
            pins.push_back(pin);
        }
        auto* part = new Port;
        part->SetSymbol(ColumnSymbol("PORT", pins));
        part->SetBehavior(model);
        model->SetOwnerPart(part);
        model->SetDocument(&doc);
        // As a template makes them: an input port builds no pins of its own.
        part->CPart::CreatePins();
        return PlaceAt(part, name);
    }
    CPart* Resistor(const std::string& name) {
        CBehavior* model = circuitfile::FactoryModel(kClassResistor);
        model->AddRef();
        auto* part = new CPart(circuitfile::TwoPinSymbol("R", model), model, &doc);
        model->Release();
        return PlaceAt(part, name);
    }
    void Join(CPart* a, int pa, CPart* b, int pb) { circuitfile::Builder(doc).Join(a, pa, b, pb); }
    TSubCkt* Subckt(const std::string& name, const std::string& text,
                    const std::vector<std::string>& pins) {
        auto* model = new TSubcktModel;
        model->SetText(text);
        model->SetModelName("inv2");
        model->ParseSubcktText(false);
        return PlaceAt(new TSubCkt(ColumnSymbol("INV2", pins), model, &doc), name);
    }

    // A net made by hand: the part pins and the model pins it joins.
    CWire* Net(const std::vector<CIntPin*>& pins, const std::vector<CModelPin*>& modelPins) {
        CWire* wire = nullptr;
        doc.NewWire(wire);
        for (CIntPin* pin : pins) wire->AddPin(pin);
        for (CModelPin* pin : modelPins) wire->AddModelPin(pin);
        return wire;
    }
    static CIntPin* PartPin(CPart* part, int k) { return part->GetIntPin(k); }
    static CModelPin* ModelPin(CPart* part, int k) {
        return static_cast<CDigitalModel*>(part->GetBehavior())->GetModelPin(k);
    }
    static CModelPin* InnerPin(TSubCkt* part, const std::string& instance, const std::string& pin) {
        TSubcktModel* model = part->GetSubcktModel();
        for (int i = 0; i < model->GetInstanceCount(); ++i) {
            CDigitalModel* inner = model->GetInstance(i);
            if (inner->m_partName == instance) return inner->FindModelPin(pin);
        }
        return nullptr;
    }

    CCktDoc doc;

private:
    int m_row = 0;
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const std::string& name) {
    return Read(std::string(Z9_FIXTURES_DIR) + "/document/" + name);
}

// Two inverters in a row between the subcircuit's pins A and Y.
const char* const kInv2 =
    "(subckt inv2\r\n(dbname inv2)\r\n(Interface\r\n(port A)\r\n(port Y)\r\n)\r\n"
    "(instance G1\r\n(cellRef (string Inverter 7404))\r\n(Interface\r\n(port In\r\n(Direction "
    "In)\r\n) \r\n"
    "(port Y\r\n(Direction Out)\r\n) \r\n)\r\n)\r\n"
    "(instance G2\r\n(cellRef (string Inverter 7404))\r\n(Interface\r\n(port In\r\n(Direction "
    "In)\r\n) \r\n"
    "(port Y\r\n(Direction Out)\r\n) \r\n)\r\n)\r\n"
    "(net a\r\n(joined\r\n(portRef A)\r\n(portRef In (instanceRef G1))\r\n))\r\n"
    "(net mid\r\n(joined\r\n(portRef Y (instanceRef G1))\r\n(portRef In (instanceRef G2))\r\n))\r\n"
    "(net y\r\n(joined\r\n(portRef Y (instanceRef G2))\r\n(portRef Y)\r\n))\r\n)\r\n";

// IN1 drives both inputs of U1; U1 drives U2 and bit 2 of BUS, U2 bit 0
// of BUS; BUS bit 1 comes from the subcircuit X1, whose input is IN1. The
// marker port and the resistor stand on nets of their own.
class EdifCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        in1 = c.PortPart<TInPort, TInPortModel>("IN1", 1, kDirectionInput);
        u1 = c.Gate("U1", "NAND2");
        u2 = c.Gate("U2", "NAND2");
        bus = c.PortPart<TOutPort, TOutPortModel>("BUS", 4, kDirectionInput);
        marker = c.PortPart<MarkerPort, TOutPortModel>("M1", 1, kDirectionInput);
        r1 = c.Resistor("R1");
        x1 = c.Subckt("X1", kInv2, {"A", "Y"});
        using D = Drawn;
        c.Net({D::PartPin(in1, 0), D::PartPin(u1, 0), D::PartPin(u1, 1), D::PartPin(x1, 0)},
              {D::ModelPin(in1, 0), D::ModelPin(u1, 0), D::ModelPin(u1, 1),
               D::InnerPin(x1, "G1", "In")});
        c.Net({D::PartPin(u1, 2), D::PartPin(u2, 0), D::PartPin(u2, 1), D::PartPin(bus, 2)},
              {D::ModelPin(u1, 2), D::ModelPin(u2, 0), D::ModelPin(u2, 1), D::ModelPin(bus, 2)});
        c.Net({D::PartPin(u2, 2), D::PartPin(bus, 0)}, {D::ModelPin(u2, 2), D::ModelPin(bus, 0)});
        c.Net({D::PartPin(x1, 1), D::PartPin(bus, 1)},
              {D::InnerPin(x1, "G2", "Y"), D::ModelPin(bus, 1)});
        c.Net({D::PartPin(bus, 3)}, {D::ModelPin(bus, 3)});
        c.Net({D::PartPin(marker, 0)}, {D::ModelPin(marker, 0)});
        c.Net({r1->GetIntPin(0)}, {r1->GetBehavior()->GetPin(0)});
        c.Net({r1->GetIntPin(1)}, {r1->GetBehavior()->GetPin(1)});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) {
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }

    ScriptedUi ui;
    Drawn c;
    CPart *in1, *u1, *u2, *bus, *marker, *r1;
    TSubCkt* x1;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("edif_" + std::to_string(::getpid()));
};

TEST_F(EdifCircuit, WritesTheHandWrittenFile) {
    ASSERT_EQ(bus->GetIntPins()->Group(0).GetSize(), 4);
    ui.AnswerFile(Path("out.txt"));
    OnCreateEdifFile(c.doc);
    EXPECT_EQ(Read(Path("out.txt")), Fixture("gates.edf"));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(ui.Problems().empty());
}

using NetMap = std::map<std::string, std::set<std::string>>;

// The nets of a saved pcb-rnd layout: each "ha:NAME {" of its netlist block
// followed by "li:conn { A-1; B-2; }".
NetMap ReadLayoutNets(const std::string& layout) {
    NetMap nets;
    size_t at = layout.find("ha:netlists");
    while (at != std::string::npos) {
        const size_t conn = layout.find("li:conn {", at);
        if (conn == std::string::npos) break;
        const size_t nameAt = layout.rfind("ha:", conn);
        const size_t nameEnd = layout.find_first_of(" {}", nameAt + 3);
        std::set<std::string>& pins = nets[layout.substr(nameAt + 3, nameEnd - nameAt - 3)];
        const size_t close = layout.find('}', conn + 9);
        std::stringstream list(layout.substr(conn + 9, close - conn - 9));
        std::string pin;
        while (std::getline(list, pin, ';')) {
            pin.erase(0, pin.find_first_not_of(" \t\r\n"));
            pin.erase(pin.find_last_not_of(" \t\r\n") + 1);
            if (!pin.empty()) pins.insert(pin);
        }
        at = close;
    }
    return nets;
}

// A board tool reads the file as a netlist: every net with the instance
// pins it joins (the top cell's own ports are no components there).
TEST_F(EdifCircuit, PcbRndReadsItsNetsAndPins) {
    if (std::system("command -v pcb-rnd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/install-deps)";
    ASSERT_TRUE(WriteEdifFile(c.doc, Path("gates.edf")));
    std::ofstream(Path("actions.txt")) << "LoadFrom(Netlist, " << Path("gates.edf")
                                       << ")\nSaveTo(LayoutAs, " << Path("out.lht") << ")\n";
    const std::string command = "cd '" + dir.string() + "' && pcb-rnd --gui batch < '" +
                                Path("actions.txt") + "' > '" + Path("log.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const NetMap expected = {
        {"Net0", {"U1-A", "U1-B", "X1_G1-In"}},
        {"X1_Net1", {"X1_G1-Y", "X1_G2-In"}},
        {"Net1", {"U1-Y", "U2-A", "U2-B"}},
        {"Net2", {"U2-Y"}},
        {"Net3", {"X1_G2-Y"}},
        {"Net4", {}},
    };
    EXPECT_EQ(ReadLayoutNets(Read(Path("out.lht"))), expected) << Read(Path("log.txt"));
}

// Pins that pair with nothing: a model pin of no model and a port's pin
// whose port part pin is not on the net. Each is reported once, its line
// stays empty and the rest of the file is written.
TEST_F(EdifCircuit, ABrokenPinPairingIsReportedOncePerPinAndTheFileCompleted) {
    TModelPin orphan("Z", 0);
    c.Net({}, {&orphan, Drawn::ModelPin(u1, 0)});
    c.Net({Drawn::PartPin(u2, 2)}, {Drawn::ModelPin(in1, 0)});
    ASSERT_TRUE(WriteEdifFile(c.doc, Path("broken.txt")));
    const std::string problem = "Error creating edif file.  Problem with Pins.";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{problem, problem}));
    const std::string text = Read(Path("broken.txt"));
    EXPECT_NE(
        text.find("\t\t\t\t\t(net Net8\n\t\t\t\t\t\t(joined\n\t\t\t\t\t\t\t\n"
                  "\t\t\t\t\t\t\t(portRef A (instanceRef U1))\n\t\t\t\t\t\t))\n"
                  "\t\t\t\t\t(net Net9\n\t\t\t\t\t\t(joined\n\t\t\t\t\t\t\t\n\t\t\t\t\t\t))\n"),
        std::string::npos)
        << text;
    EXPECT_TRUE(
        text.ends_with("\t(design root\n\t\t(cellref toplevel\n\t\t\t(libraryRef "
                       "DESIGNS))))\n"));
    c.doc.GetWires().ReleaseAll();
}

TEST_F(EdifCircuit, CancelAndAFileThatCannotBeMadeWriteNothing) {
    ui.CancelFile();
    OnCreateEdifFile(c.doc);
    EXPECT_FALSE(std::filesystem::exists(dir));
    const std::string unreachable = Path("missing") + "/out.txt";
    EXPECT_FALSE(WriteEdifFile(c.doc, unreachable));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "File can't be opened for writing.  Check to see if it's open or "
                              "read only"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(EdifCircuit, WithoutTheMemoryReserveNothingIsWritten) {
    SchematicAbortFlag = true;
    const bool written = WriteEdifFile(c.doc, Path("low.txt"));
    SchematicAbortFlag = false;
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(Path("low.txt")));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Error creating edif file.  Not enough "
                                                    "memory to build the circuit's nets."}));
}

// A circuit whose connectivity update fails, or that is a subcircuit.
class OddDoc : public CCktDoc {
public:
    bool UpdateWires(bool, bool, bool) override { return false; }
    bool IsSubcircuitDocument() const override { return subcircuit; }
    bool subcircuit = false;
};

TEST(EdifExport, AFailedNetRebuildOrASubcircuitWritesNothing) {
    ScriptedUi ui;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("edif_odd_" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    OddDoc doc;
    doc.wiringOutOfDate = true;
    EXPECT_FALSE(WriteEdifFile(doc, path));
    EXPECT_TRUE(doc.wiringOutOfDate);
    doc.subcircuit = true;
    OnCreateEdifFile(doc);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Error creating edif file.  The circuit's nets could not be built.",
                              "can't perform operation for subcircuit"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Names that are no EDIF identifier: blank, led by a digit, holding other
// characters. Each is declared with a rename and referenced by its own
// identifier; two names that clean up alike get two identifiers.
TEST(EdifExport, NamesThatAreNoIdentifiersAreRenamed) {
    ScriptedUi ui;
    Drawn c;
    CPart* a = c.Gate("a b", "2-in nand");
    CPart* b = c.Gate("a-b", "2-in nand");
    CPart* d = c.Gate("2nd", "NAND2");
    CPart* port = c.PortPart<TInPort, TInPortModel>("in \"x\"", 1, kDirectionInput);
    c.Net({Drawn::PartPin(port, 0), Drawn::PartPin(a, 0)},
          {Drawn::ModelPin(port, 0), Drawn::ModelPin(a, 0)});
    c.Net({Drawn::PartPin(b, 2), Drawn::PartPin(d, 1)},
          {Drawn::ModelPin(b, 2), Drawn::ModelPin(d, 1)});
    EXPECT_EQ(BuildEdifText(c.doc), Fixture("renamed.edf"));
    EXPECT_TRUE(ui.Texts().empty());
}

// The export rebuilds stale nets with the circuit's own update and leaves
// them marked stale, as the other writers expect.
TEST(EdifExport, StaleNetsAreRebuiltFromTheDrawing) {
    ScriptedUi ui;
    Drawn c;
    CPart* in1 = c.PortPart<TInPort, TInPortModel>("IN1", 1, kDirectionInput);
    CPart* u1 = c.Gate("U1", "NAND2");
    CPart* u2 = c.Gate("U2", "NAND2");
    c.Resistor("R1");
    c.Join(in1, 0, u1, 0);
    c.Join(in1, 0, u1, 1);
    c.Join(u1, 2, u2, 0);
    c.doc.wiringOutOfDate = true;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("edif_road_" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    ASSERT_TRUE(WriteEdifFile(c.doc, path));
    EXPECT_TRUE(c.doc.wiringOutOfDate);
    const std::string text = Read(path);
    std::filesystem::remove(path);
    EXPECT_NE(text.find("\t\t\t\t\t\t\t(portRef IN1)\n\t\t\t\t\t\t\t(portRef A (instanceRef U1))\n"
                        "\t\t\t\t\t\t\t(portRef B (instanceRef U1))\n\t\t\t\t\t\t))\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\t\t\t\t\t\t(portRef Y (instanceRef U1))\n\t\t\t\t\t\t\t(portRef A "
                        "(instanceRef U2))\n\t\t\t\t\t\t))\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("R1"), std::string::npos);
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace edif_export_test
