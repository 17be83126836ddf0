#pragma once
// Circuits for the circuit-file tests and benchmarks: resistors and
// capacitors placed on a grid and joined by drawn wires, a shared
// subcircuit model, a process model, a text item and settings that differ
// from the defaults; and the save and open of a whole file in memory.
// Their program links no test double that takes a real class's archive name.
#include <memory>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "digital/DigitalOptions.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "model/segment_support.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace circuitfile {

// Two pins named as the model's pins, so a reload binds them the same way.
inline std::unique_ptr<CSymbol> TwoPinSymbol(const std::string& name, const CBehavior* model) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, 64), false);
    for (int k = 0; k < 2; ++k) {
        auto pin = CPin::CPinAt(k * 64, 32);
        pin->SetName(model != nullptr ? model->GetPinName(k) : std::to_string(k + 1));
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

// A model as the factory makes it, with its values and default pins.
inline CBehavior* FactoryModel(ModelClass code) {
    CBehavior* model = CreateBehavior(code, "");
    if (model == nullptr) return nullptr;
    model->InitDevInfo(code);
    model->InitParams();
    if (auto pins = CreateDefaultPins(*model)) model->AdoptPins(*pins);
    // The pins numbered as a read numbers them.
    for (int k = 0; k < model->GetPinCount(); ++k) model->GetPin(k)->m_id = k;
    return model;
}

// A shared subcircuit model with two pins: the file keeps it once and the
// parts name it by index.
inline CBehavior* SharedSubcircuit(const std::string& name) {
    auto* model = new CBehavior;
    model->SetModelClass(35);
    model->SetModelName(name);
    for (int k = 0; k < 2; ++k) {
        auto* pin = new CBehPin(std::to_string(k + 1), k, 0, k);
        pin->m_domain = kDomainAnalog;
        pin->m_id = k;
        model->AdoptPin(pin);
    }
    return model;
}

class Builder {
public:
    explicit Builder(CCktDoc& doc) : m_doc(doc) {}

    // A part with the model placed at (x, y), its pins on vertices.
    CPart* Place(CBehavior* model, const std::string& name, int32_t x, int32_t y) {
        if (model != nullptr) model->AddRef();
        auto* part = new CPart(TwoPinSymbol("TWO", model), model, &m_doc);
        if (model != nullptr) model->Release();
        part->SetDocument(&m_doc);
        part->AddToList(m_doc.GetParts());
        part->AddRef();
        part->AssignInstanceName(name, false);
        part->SetPosition(x, y);
        part->CreatePinVertices(&m_doc);
        // As a placement from the parts database binds its pins.
        part->CheckPinOrder(0);
        return part;
    }
    CVertex* At(CPart* part, int pin) { return part->GetExtPin(pin)->GetVertex(); }
    // Pin a of one part to pin b of another through a bend on the grid.
    void Join(CPart* a, int pa, CPart* b, int pb) {
        CVertex* from = At(a, pa);
        CVertex* to = At(b, pb);
        CVertex* bend = nullptr;
        m_doc.AddVertexAt(from->x, to->y, bend, false, -1);
        if (bend != from) AddSegmentBetween(m_doc, from, bend);
        if (bend != to) AddSegmentBetween(m_doc, bend, to);
    }
    CLetter* Text(const std::string& text, const CRect& rect) {
        auto* letter = new CLetter(&m_doc);
        letter->text = text;
        letter->rect = rect;
        letter->AddToList(m_doc.GetLetters());
        return letter;
    }

private:
    CCktDoc& m_doc;
};

// Two resistors and a capacitor in a loop, a subcircuit part on a shared
// model, a diode-style process model on a resistor, a text item, and
// settings away from the defaults. Every position is on the 96 grid.
inline void BuildSample(CCktDoc& doc) {
    Builder b(doc);
    CPart* r1 = b.Place(FactoryModel(kClassResistor), "R1", 960, 960);
    CPart* r2 = b.Place(FactoryModel(kClassResistor), "R2", 1920, 960);
    CPart* c1 = b.Place(FactoryModel(kClassCapacitor), "C1", 1920, 1920);
    CBehavior* shared = SharedSubcircuit("AMP");
    shared->AddToList(doc.GetBehaviors());
    shared->AddRef();
    CPart* x1 = b.Place(shared, "X1", 960, 2880);
    CPart* x2 = b.Place(shared, "X2", 2880, 2880);
    b.Join(r1, 1, r2, 0);
    b.Join(r2, 1, c1, 1);
    b.Join(c1, 0, r1, 0);
    b.Join(x1, 1, x2, 0);
    b.Join(x1, 0, r1, 0);

    auto* process = new CPrimitiveModel;
    process->SetName("RMOD");
    process->AddToList(doc.GetProcessModels());
    process->AddRef();
    static_cast<CPrimitiveBehavior*>(r1->GetBehavior())->SetProcessModel(process);

    doc.m_subcktHeader = "* header";
    doc.m_circuitFontFace = "Courier";
    doc.m_circuitFontSize = 120;
    doc.m_zoomFactor = 0.25;
    doc.m_showGrid = 0;
    doc.m_includeFiles = {"a.lib", "b.lib"};
    doc.overrideDelays = 1;
    doc.delayMode = 3;
    SetCustomDelay(doc.customTplh, "12");
    SetCustomDelay(doc.customTphl, "15n");
    doc.initialConditionMode = 4;
    doc.useHL = 1;
    doc.showHighZAsHigh = true;
    doc.colorWiresByValue = true;
    doc.m_password = "secret";
    doc.m_resTolerance.Parse("5");
    doc.m_resTolText = "5%";
    doc.m_capTolText = "10%";
    doc.m_indTolText = "20%";
    doc.textFont.height = -17;
    std::snprintf(doc.m_valueFont.faceName, sizeof(doc.m_valueFont.faceName), "Arial");
    doc.m_valueFont.italic = 1;
    doc.m_refNameColor = RGB(10, 20, 30);
    b.Text("Sample circuit", CRect(96, 96, 960, 192));
    doc.highWireColor = RGB(200, 0, 0);
    doc.m_netlistTitle = "Sample";
    doc.m_showTitles = 0;
    doc.m_symbolClass = 3;
    doc.m_gravityPixels = 7;
    doc.m_titleBoxScale = 1.5;
    doc.m_showPadNames = 1;
    doc.m_tiePartNamesToDevices = 0;
    doc.m_useLogForBranchCurrentColor = 1;
    doc.m_printLeftMargin = 75;
    doc.m_showPageBoundaries = 0;
    // Drawn but not yet joined into nets, as after editing.
    doc.wiringOutOfDate = true;
}

// Each part's name with the net of every pin, and its element line, after
// an update of the wiring.
inline std::vector<std::string> NetsAndLines(CCktDoc& doc) {
    doc.UpdateWires(false, true, false);
    std::vector<std::string> out;
    for (CPart* part : CircuitParts(doc)) {
        std::string line = part->m_instanceName + ":";
        for (CElementInList* p : part->GetIntPins()->Group(0)) {
            auto* pin = static_cast<CIntPin*>(p);
            line += " ";
            line += pin != nullptr && pin->GetWire() != nullptr ? pin->GetWire()->name : "-";
        }
        out.push_back(line);
        out.push_back(part->WriteRezerLines(0, 0, 0));
    }
    return out;
}

// Where parts, their pins, vertices and text items stand.
inline std::vector<CPoint> Positions(CCktDoc& doc) {
    std::vector<CPoint> out;
    for (CPart* part : CircuitParts(doc)) {
        out.push_back(part->GetPosition());
        for (CElementInList* e : part->GetExtPins()->Group(0))
            out.push_back(static_cast<CExtPin*>(e)->GetPosition());
    }
    for (CElementInList* e : doc.GetVertices())
        out.push_back(static_cast<CVertex*>(e)->GetPosition());
    for (CElementInList* e : doc.GetLetters()) {
        out.push_back(static_cast<CLetter*>(e)->rect.TopLeft());
        out.push_back(static_cast<CLetter*>(e)->rect.BottomRight());
    }
    return out;
}

inline std::vector<uint8_t> Save(CCktDoc& doc, uint16_t version = kFileVersionCurrent) {
    FileVersionScope versions(FileVersionRead, version);
    Archive ar;
    if (!doc.SerializeCircuit(ar)) return {};
    return ar.Bytes();
}

inline bool Open(CCktDoc& doc, const std::vector<uint8_t>& bytes) {
    FileVersionScope versions(FileVersionRead, FileVersionWritten);
    Archive ar(bytes);
    return doc.SerializeCircuit(ar);
}

}  // namespace circuitfile
