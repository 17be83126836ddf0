#pragma once
// Drawn fixture circuits for the connectivity tests: placed parts with
// behaviour doubles of the kinds the update asks about (ground, marker,
// source), plain parts whose pins carry several bits, and the wiring edits
// that join pins with segments. No test framework here: the benchmarks
// draw their circuits with it too.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "model/wiring_support.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"

namespace conn {

using ::SymbolWithPins;

enum class Kind { Plain, Ground, Marker, VoltageSource, CurrentSource, Capacitor, Inductor };

// A behaviour that answers the kind asked for and writes a fixed element text.
class KindModel : public CBehavior {
public:
    KindModel() = default;
    KindModel(const KindModel&) = default;
    CElementInList* Clone() const override { return new KindModel(*this); }
    bool IsGround() const override { return kind == Kind::Ground; }
    bool IsMarker() const override { return kind == Kind::Marker; }
    bool IsVoltageSource() const override { return kind == Kind::VoltageSource; }
    bool IsCurrentSource() const override { return kind == Kind::CurrentSource; }
    bool IsCapacitor() const override { return kind == Kind::Capacitor; }
    bool IsInductor() const override { return kind == Kind::Inductor; }
    bool UsesXRezer() const override { return xrezer; }
    bool WritesNameAndNodes() const override {
        return kind != Kind::Ground && kind != Kind::Marker;
    }
    std::string* MarkerNameText() override { return kind == Kind::Marker ? &name1 : nullptr; }
    std::string* MarkerSecondNameText() override { return kind == Kind::Marker ? &name2 : nullptr; }
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out = text;
        return true;
    }

    Kind kind = Kind::Plain;
    bool xrezer = false;
    std::string text;
    std::string name1, name2;
};

// A drawn circuit: parts are placed one grid column apart, each pin on a
// vertex of its own, and wires join pins with segments.
class Circuit {
public:
    CCktDoc doc;

    CPart* Add(const std::string& name, Kind kind, const std::vector<std::string>& pins,
               const std::string& text = {}) {
        auto* model = new KindModel;
        model->kind = kind;
        model->text = text;
        model->SetModelClass(1);
        for (size_t k = 0; k < pins.size(); ++k) {
            auto* pin = new CBehPin(pins[k], static_cast<int32_t>(k), 0, static_cast<int32_t>(k));
            pin->m_domain = kDomainAnalog;
            model->AdoptPin(pin);
        }
        model->AddRef();
        auto* part = new CPart(SymbolWithPins(pins), model, &doc);
        model->Release();
        return Place(part, name);
    }
    // Puts a made part into the list, one column on, each pin on a vertex.
    template <class P>
    P* Place(P* part, const std::string& name) {
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName(name, false);
        part->SetPosition(1000 * m_column++, 0);
        part->CreatePinVertices(&doc);
        return part;
    }
    // A part without a model whose pins carry the given numbers of bits,
    // each pin on a vertex of its own.
    TestPart* Wide(const std::string& name, const std::vector<int>& widths) {
        auto* part = new TestPart;
        part->SetDocument(&doc);
        part->instanceName = name;
        part->AddToList(doc.GetParts());
        part->AddRef();
        const int32_t x = 1000 * m_column++;
        for (size_t k = 0; k < widths.size(); ++k) {
            CExtPin* ext = part->AddPin(x, static_cast<int32_t>(40 * k), widths[k]);
            CVertex* vertex = nullptr;
            doc.AddVertexAt(ext->x, ext->y, vertex, false, -1);
            ext->AttachToVertex(vertex, false);
        }
        return part;
    }
    KindModel& Model(CPart* part) { return *static_cast<KindModel*>(part->GetBehavior()); }

    CVertex* At(CPartBase* part, int pin) { return part->GetExtPin(pin)->GetVertex(); }
    // A segment between two pins (through a bend vertex, so the drawing has
    // more than one segment per net).
    void Join(CPartBase* a, int pa, CPartBase* b, int pb) { Join(At(a, pa), At(b, pb)); }
    void Join(CVertex* a, CVertex* b) {
        CVertex* bend = nullptr;
        doc.AddVertexAt(a->x, b->y + 7 + m_bends++, bend, false, -1);
        Segment(a, bend);
        Segment(bend, b);
    }
    CSegment* Segment(CVertex* a, CVertex* b) { return AddSegmentBetween(doc, a, b); }
    // Takes the pin off its vertex: the pin is unconnected.
    void Unplug(CPart* part, int pin) { part->GetExtPin(pin)->DetachFromVertex(false); }
    void NameNode(CPart* part, int pin, const std::string& name) {
        CIntPin* p = part->GetIntPin(pin);
        p->nodeName = name;
        p->userNamed = 1;
    }
    std::string NodeOf(CPart* part, int pin) const {
        CIntPin* p = part->GetIntPin(pin);
        if (p == nullptr) return "<no pin>";
        if (p->GetWire() == nullptr) return "<no wire>";
        return p->GetWire()->name;
    }
    int WireCount() const {
        int n = 0;
        for (CElementInList* e : const_cast<CCktDoc&>(doc).GetWires()) n += e != nullptr;
        return n;
    }

    // A 10 V source over two equal resistors to ground.
    struct Divider {
        CPart* v1;
        CPart* r1;
        CPart* r2;
        CPart* gnd;
    };
    Divider AddDivider() {
        Divider d{Add("V1", Kind::VoltageSource, {"+", "-"}, "DC 10"),
                  Add("R1", Kind::Plain, {"1", "2"}, "1k"),
                  Add("R2", Kind::Plain, {"1", "2"}, "1k"), Add("GND1", Kind::Ground, {"G"})};
        Join(d.v1, 0, d.r1, 0);
        Join(d.r1, 1, d.r2, 0);
        Join(d.r2, 1, d.gnd, 0);
        Join(d.v1, 1, d.gnd, 0);
        return d;
    }

private:
    int m_column = 0;
    int m_bends = 0;
};

}  // namespace conn
