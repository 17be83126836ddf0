/*
 * Lets a test put parts, pins, wires and drawn segments together by hand and then read back what
 * the wiring did with them. The circuit builder gives each part its document first, because the
 * pins added later copy it from the part. A wire that resolves or pushes its value calls the
 * digital model, which answers from one table and notes what it receives in others, so a test sets
 * the first beforehand and checks the rest afterwards. Undo actions gathered in a group become
 * lines of text, which a test can compare as a list of strings.
 */
#pragma once
// Test doubles for the classes the wiring meets but does not own: a placed
// part (archived as "TestPart"), a model pin (archived as "TestBehPin") and a
// digital model that drives and reads its pins from tables. Plus a small
// circuit builder and helpers that describe undo actions as text.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "digital/PinDrive.h"
#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/ModelPin.h"
#include "model/PartBase.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "model/segment_support.h"

// The overrides return plain public fields, so a test changes how the part answers by assigning to
// them at any time.
class TestPart : public CPartBase {
public:
    static Persistent* CreateObject() { return new TestPart; }
    // Being inline, the record is one object with one address in the whole program, however many
    // test files include this header.
    inline static const ClassRecord classTestPart{"TestPart", 0x80000003u, &TestPart::CreateObject,
                                                  &CPartBase::classCPartBase};
    const ClassRecord* GetClassRecord() const override { return &classTestPart; }

    std::string GetInstanceName() const override { return instanceName; }
    bool IsMarker() const override { return marker; }
    bool IsBus() const override { return bus; }
    CPoint GetLabelAnchor() const override { return labelAnchor; }
    CModelPin* GetModelPinFor(int index) const override {
        // Uses find and not the index operator, so asking for an unknown index returns null and
        // adds no entry to the map.
        auto it = modelPins.find(index);
        return it != modelPins.end() ? it->second : nullptr;
    }
    // Appends an external pin at (x, y) carrying `width` new internal pins.
    CExtPin* AddPin(int32_t x, int32_t y, int width = 1);

    std::string instanceName;
    bool marker = false;
    bool bus = false;
    CPoint labelAnchor;
    // Keyed by the index passed to GetModelPinFor. The pins are not owned here and must outlive
    // their use through the part.
    std::map<int, CModelPin*> modelPins;
};

class TestModel;

class TestBehPin : public Persistent, public CModelPin {
public:
    static Persistent* CreateObject() { return new TestBehPin; }
    inline static const ClassRecord classTestBehPin{
        "TestBehPin", 0x80000003u, &TestBehPin::CreateObject, &CModelPin::classCModelPin};
    const ClassRecord* GetClassRecord() const override { return &classTestBehPin; }

    void Serialize(Archive& ar) override;
    CModelLink* GetModel() const override;
    std::string GetName() const override { return name; }
    bool IsDigital() const override { return digitalDomain; }
    bool IsDigitalModelPin() const override { return digitalModelPin; }

    std::string name;
    bool digitalDomain = false;
    bool digitalModelPin = true;
    // Not owned. It stays null for a pin made outside NewPin unless the test sets it, and also for
    // one read from an archive.
    TestModel* model = nullptr;
};

// A digital model whose pins drive what `drives` says (a pin without an
// entry reports nothing) and that records every input it is given.
class TestModel : public CModelLink, public CDigitalPinDrive {
public:
    // The model is its own drive interface. Clearing digital makes this null, which is how a test
    // gets a model that is not digital.
    CDigitalPinDrive* GetDigitalDrive() override { return digital ? this : nullptr; }
    bool IsMarker() const override { return marker; }
    bool IsDigitalSubcktModel() const override { return subckt; }
    std::string GetRefName() const override { return refName; }
    std::string GetTitle() const override { return title; }
    int GetPinsPerGroup() const override { return pinsPerGroup; }
    CModelPin* GetPinAt(int index) const override {
        return index >= 0 && index < static_cast<int>(pins.size()) ? pins[index].get() : nullptr;
    }

    void GetPinDrive(CModelPin* pin, int& level, int& strength) override;
    void SetPinInput(CModelPin* pin, int level, int strength, bool& changed) override;
    void SetPinInputQuiet(CModelPin* pin, int level, int strength) override;

    TestBehPin* NewPin(const std::string& name);

    bool digital = true;
    bool marker = false;
    bool subckt = false;
    std::string refName = "U1";
    std::string title = "test model";
    int pinsPerGroup = 0;
    // Held by pointer so that a pin keeps its address when the vector grows: wires and the tables
    // below refer to pins by address.
    std::vector<std::unique_ptr<TestBehPin>> pins;
    // Level and strength for each pin, in that order; inputs uses the same order.
    std::map<const CModelPin*, std::pair<int, int>> drives;
    std::map<const CModelPin*, std::pair<int, int>> inputs;
    std::vector<std::string> quietInputs;
};

// A circuit built by hand: parts, vertices and segments in the document's
// lists, each list holding one counted reference as the editor keeps them.
class TestCircuit {
public:
    CCktDoc doc;
    CUndoGroup group{"edit"};

    TestPart* AddPart(const std::string& name);
    CVertex* AddVertex(int32_t x, int32_t y);
    CSegment* AddSegment(CVertex* a, CVertex* b);
    CWire* AddWire(const std::string& name);
    // The document is given the address of group, so the recorded actions can be read from that
    // member afterwards.
    void Record() { doc.SetUndoGroup(&group); }
    void StopRecording() { doc.SetUndoGroup(nullptr); }
};

// The smallest wired net: R1's first pin stands on v0 of the one segment
// (0,0)-(10,0), and that pin is on a wire of the given name.
struct PinnedSegment {
    TestPart* part;
    CExtPin* pin;
    CVertex* v0;
    CVertex* v1;
    CSegment* segment;
    CWire* wire;
};
PinnedSegment AddPinnedSegment(TestCircuit& c, const std::string& wireName);

// One line per recorded action, e.g. "SegEnd detach v1 (10,0) ends (0,0)-(10,0) seg0 end1".
std::vector<std::string> DescribeActions(const CUndoGroup& group);

// The archive knows these doubles by the names of the classes they stand for.
inline const bool wiringSupportRegistered =
    (ClassRecord::Register(&TestPart::classTestPart),
     ClassRecord::Register(&TestBehPin::classTestBehPin), true);

inline CExtPin* TestPart::AddPin(int32_t x, int32_t y, int width) {
    auto* ext = new CExtPin;
    ext->SetPart(this);
    ext->SetDocument(GetDocument());
    ext->SetPosition(x, y);
    ext->width = static_cast<int16_t>(width);
    // Taken before the loop adds anything, so it is the position of the first new internal pin. If
    // a pin of width 2 is added to an empty part and then another pin, the first gets 0 and the
    // second gets 2.
    ext->firstIntPin = static_cast<int16_t>(GetIntPins()->Group(0).GetSize());
    // Listed before the loop, because each internal pin stores this pin's index in the list.
    ext->AddToList(GetExtPins()->Group(0));
    for (int i = 0; i < width; ++i) {
        auto* pin = new CIntPin;
        pin->SetPart(this);
        pin->SetDocument(GetDocument());
        pin->extPinIndex = static_cast<int16_t>(ext->GetIndex());
        pin->AddToList(GetIntPins()->Group(0));
    }
    return ext;
}

// Only the name is archived. A pin read back has the default digital flags and no model, so a test
// that needs them sets them again.
inline void TestBehPin::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(name);
    } else {
        name = ar.ReadString();
    }
}

// Defined down here because the pointer converts to its base class only once TestModel is a
// complete type.
inline CModelLink* TestBehPin::GetModel() const { return model; }

inline void TestModel::GetPinDrive(CModelPin* pin, int& level, int& strength) {
    auto it = drives.find(pin);
    // Leaves both references untouched, so the caller still holds what it passed in. A wire that
    // has just read 1 and 3 from one pin therefore sees 1 and 3 again for a pin without an entry.
    if (it == drives.end()) return;
    level = it->second.first;
    strength = it->second.second;
}

inline void TestModel::SetPinInput(CModelPin* pin, int level, int strength, bool& changed) {
    auto it = inputs.find(pin);
    // Compared before the table is updated, or it would never report a change. The first input to
    // a pin counts as one: 1,3 gives true, the same pair again gives false, and 0,3 then gives
    // true.
    changed = it == inputs.end() || it->second != std::make_pair(level, strength);
    inputs[pin] = {level, strength};
}

// Adds a line such as "a=1,3" on every call, repeats included, and leaves inputs alone, so quiet
// and ordinary pushes can be checked apart.
inline void TestModel::SetPinInputQuiet(CModelPin* pin, int level, int strength) {
    quietInputs.push_back(pin->GetName() + "=" + std::to_string(level) + "," +
                          std::to_string(strength));
}

// The model keeps ownership; the returned pointer is good for as long as the model lives. Names
// are not checked for duplicates, since lookups go by address.
inline TestBehPin* TestModel::NewPin(const std::string& name) {
    pins.push_back(std::make_unique<TestBehPin>());
    pins.back()->name = name;
    pins.back()->model = this;
    return pins.back().get();
}

inline TestPart* TestCircuit::AddPart(const std::string& name) {
    auto* part = new TestPart;
    part->SetDocument(&doc);
    part->instanceName = name;
    part->AddToList(doc.GetParts());
    // This is the reference that the document's list holds.
    part->AddRef();
    return part;
}

inline CVertex* TestCircuit::AddVertex(int32_t x, int32_t y) {
    // The document hands the vertex back through this reference; starting from null keeps the
    // result defined if nothing is assigned.
    CVertex* vertex = nullptr;
    doc.AddVertexAt(x, y, vertex, false, -1);
    return vertex;
}

inline CSegment* TestCircuit::AddSegment(CVertex* a, CVertex* b) {
    return AddSegmentBetween(doc, a, b);
}

inline CWire* TestCircuit::AddWire(const std::string& name) {
    CWire* wire = nullptr;
    doc.NewWire(wire);
    // Sets the field directly, where SetName would also pass the name on to pins. Pins added later
    // do not get it from here.
    wire->name = name;
    return wire;
}

// The external pin and v0 share the position (0,0), so the attachment agrees with the drawing. The
// pin has the default width of 1, which makes internal pin 0 the only one to put on the wire.
inline PinnedSegment AddPinnedSegment(TestCircuit& c, const std::string& wireName) {
    PinnedSegment net{};
    net.part = c.AddPart("R1");
    net.pin = net.part->AddPin(0, 0);
    net.v0 = c.AddVertex(0, 0);
    net.v1 = c.AddVertex(10, 0);
    net.segment = c.AddSegment(net.v0, net.v1);
    net.pin->AttachToVertex(net.v0, false);
    net.wire = c.AddWire(wireName);
    net.wire->AddPin(net.part->GetIntPin(0));
    return net;
}

namespace wiring_support_detail {

inline std::string Pt(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}
inline std::string Pt(int x, int y) { return Pt(CPoint{x, y}); }
// Picks the word for an action's inverse flag: 0 gives the first word and any other value the
// second, as with attach and detach.
inline const char* Kind(int kind, const char* zero, const char* one) {
    return kind == 0 ? zero : one;
}

// Tries one action class after another and the first match decides the text. A null action matches
// none of them and ends as "?".
inline std::string Describe(const CUndoAction* a) {
    if (auto* x = dynamic_cast<const CAddVertexAction*>(a)) {
        return std::string(x->inverse != 0 ? "RemoveVertex" : "AddVertex") + " v" +
               std::to_string(x->vertexIndex) + " " + Pt(x->x, x->y);
    }
    if (auto* x = dynamic_cast<const CPinVertexAction*>(a)) {
        return std::string("Pin ") + Kind(x->inverse, "attach", "detach") + " v" +
               std::to_string(x->vertexIndex) + " " + Pt(x->x, x->y) + " " + x->partName + "#" +
               std::to_string(x->partIndex) + " pin" + std::to_string(x->pinIndex);
    }
    if (auto* x = dynamic_cast<const CVertexPinRefAction*>(a)) {
        return std::string("PinRef ") + Kind(x->inverse, "add", "remove") + " v" +
               std::to_string(x->vertexIndex) + " " + Pt(x->x, x->y) + " " + x->partName + "#" +
               std::to_string(x->partIndex) + " pin" + std::to_string(x->pinIndex);
    }
    if (auto* x = dynamic_cast<const CSegmentEndAction*>(a)) {
        return std::string("SegEnd ") + Kind(x->inverse, "attach", "detach") + " v" +
               std::to_string(x->vertexIndex) + " " + Pt(x->x, x->y) + " ends " + Pt(x->end0) +
               "-" + Pt(x->end1) + " seg" + std::to_string(x->segmentIndex) + " end" +
               std::to_string(x->endIndex);
    }
    if (auto* x = dynamic_cast<const CVertexSegmentAction*>(a)) {
        return std::string("VertexSeg ") + Kind(x->inverse, "add", "remove") + " seg" +
               std::to_string(x->segmentIndex) + " v" + std::to_string(x->vertexIndex) + " " +
               Pt(x->x, x->y) + " ends " + Pt(x->end0) + "-" + Pt(x->end1);
    }
    if (auto* x = dynamic_cast<const CAddSegmentAction*>(a)) {
        // The points follow the vertex numbers without a space. With inverse 0, a first segment
        // from vertex 0 at (0,0) to vertex 1 at (10,0) reads "AddSegment seg0 v0(0,0)-v1(10,0)".
        return std::string(x->inverse != 0 ? "RemoveSegment" : "AddSegment") + " seg" +
               std::to_string(x->segmentIndex) + " v" + std::to_string(x->end0Index) +
               Pt(x->end0) + "-v" + std::to_string(x->end1Index) + Pt(x->end1);
    }
    // An unknown action still yields a line, so line i keeps matching action i in the group.
    return "?";
}

}  // namespace wiring_support_detail

inline std::vector<std::string> DescribeActions(const CUndoGroup& group) {
    std::vector<std::string> lines;
    for (int i = 0; i < group.GetCount(); ++i)
        lines.push_back(wiring_support_detail::Describe(group.GetAt(i)));
    return lines;
}
