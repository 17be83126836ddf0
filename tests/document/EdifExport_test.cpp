// The EDIF export of a drawn digital circuit: gates, ports, a bus port, a
// marker port, an analog part and a subcircuit part, with the circuit's own
// connectivity update, against a file written by hand.
#include "document/EdifExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "behaviors/ModelClass.h"
#include "digital/DigitalModel.h"
#include "digital/DigitalTypes.h"
#include "digital/PortParts.h"
#include "digitalmodels/ModelPin.h"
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
        part->CreatePins();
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

std::string Fixture(const std::string& name) { return Read(std::string(Z9_FIXTURES_DIR) + "/document/" + name); }

// Two inverters in a row between the subcircuit's pins A and Y.
const char* const kInv2 =
    "(subckt inv2\r\n(dbname inv2)\r\n(Interface\r\n(port A)\r\n(port Y)\r\n)\r\n"
    "(instance G1\r\n(cellRef (string Inverter 7404))\r\n(Interface\r\n(port In\r\n(Direction In)\r\n) \r\n"
    "(port Y\r\n(Direction Out)\r\n) \r\n)\r\n)\r\n"
    "(instance G2\r\n(cellRef (string Inverter 7404))\r\n(Interface\r\n(port In\r\n(Direction In)\r\n) \r\n"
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
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("edif_" + std::to_string(::getpid()));
};

TEST_F(EdifCircuit, WritesTheHandWrittenFile) {
    ASSERT_EQ(bus->GetIntPins()->Group(0).GetSize(), 4);
    ui.AnswerFile(Path("out.txt"));
    OnCreateEdifFile(c.doc);
    EXPECT_EQ(Read(Path("out.txt")), Fixture("gates.edf"));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace edif_export_test
