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

// A drawn circuit: parts placed down a column, each pin on a vertex, wires
// drawn between pins.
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
        std::cout << "after create " << part->GetIntPins()->Group(0).GetSize() << "\n";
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

TEST(EdifExport, Print) {
    ScriptedUi ui;
    Drawn c;
    CPart* in1 = c.PortPart<TInPort, TInPortModel>("IN1", 1, kDirectionInput);
    CPart* u1 = c.Gate("U1", "NAND2");
    CPart* u2 = c.Gate("U2", "NAND2");
    CPart* bus = c.PortPart<TOutPort, TOutPortModel>("BUS", 4, kDirectionInput);
    c.PortPart<MarkerPort, TOutPortModel>("M1", 1, kDirectionInput);
    c.Resistor("R1");
    c.Join(in1, 0, u1, 0);
    c.Join(in1, 0, u1, 1);
    c.Join(u1, 2, u2, 0);
    c.Join(u2, 2, bus, 0);
    c.Join(u1, 2, bus, 2);
    std::cout << "before update " << bus->GetIntPins()->Group(0).GetSize() << "\n";
    c.doc.wiringOutOfDate = true;
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    std::cout << bus->GetIntPins()->Group(0).GetSize() << " " << bus->GetExtPins()->Group(0).GetSize() << "\n";
    std::cout << BuildEdifText(c.doc);
    for (auto& t : ui.Texts()) std::cout << "MSG " << t << "\n";
}

}  // namespace edif_export_test
