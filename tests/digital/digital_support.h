#pragma once
// Circuits of digital models built by hand for the kernel and model tests:
// parts that own a model, wires joining model pins, and the pin set-up the
// parts database would give (kinds, inversion, delays).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "digital/DigitalDevModel.h"
#include "digital/DigitalRun.h"
#include "digital/DigitalTypes.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/PartBase.h"
#include "model/Wire.h"

// A placed part as the kernel sees it: a name and the model it owns.
class KernelPart : public CPartBase {
public:
    KernelPart(std::string name, CDigitalModel* model) : m_name(std::move(name)), m_model(model) {
        m_model->AddRef();
        m_model->SetOwnerPart(this);
    }
    ~KernelPart() override { m_model->Release(); }
    std::string GetInstanceName() const override { return m_name; }
    std::string GetPartTitle() const override { return m_model->GetModelName(); }
    CDigitalModel* GetDigitalModel() const override { return m_model; }

private:
    std::string m_name;
    CDigitalModel* m_model;
};

// A source the test drives by hand: its one output "port" takes a level
// and queues it after the pin's delay, as a device's evaluation would.
class TestSource : public TDevModel {
public:
    static Persistent* CreateObject() { return new TestSource; }
    inline static const ClassRecord classTestSource{
        "TestSource", 0x80000000u, &TestSource::CreateObject, &TDevModel::classTDevModel};
    const ClassRecord* GetClassRecord() const override { return &classTestSource; }
    CElementInList* Clone() const override { return new TestSource(*this); }

    static std::unique_ptr<TestSource> Make(const std::string& delay = "0") {
        auto source = std::make_unique<TestSource>();
        TModelPin* pin = source->AddModelPin("port", kDirectionOutput);
        pin->SetTypicalDelays(delay, delay);
        return source;
    }
    void Set(CCktDoc& doc, int level, int strength = 3) {
        TModelPin* pin = GetModelPin(0);
        pin->newLevel = level;
        pin->newStrength = strength;
        PropagateOutputs(&doc);
    }
};

// Records the time and level of every evaluation of its one input "in".
class TestProbe : public TDevModel {
public:
    static std::unique_ptr<TestProbe> Make() {
        auto probe = std::make_unique<TestProbe>();
        probe->AddModelPin("in", kDirectionInput);
        return probe;
    }
    void Evaluate(CCktDoc* doc, DrawContext*) override {
        seen.emplace_back(doc->digitalTime, GetModelPin(0)->inputLevel);
    }
    std::vector<std::pair<int64_t, int>> seen;
};

inline const bool kTestSourceRegistered =
    (ClassRecord::Register(&TestSource::classTestSource), true);

// Pin kinds and flags by pin name: inputs are the names listed, "Y" style
// outputs the rest.
struct PinSetup {
    std::vector<std::string> outputs;
    std::vector<std::string> inverted;
    std::vector<std::string> openCollector;
};

class DigitalCircuit {
public:
    DigitalCircuit() {
        RegisterDigitalTypes();
        DigitalAbortFlag = false;
        doc.alertViolations = 1;
    }

    // A model of the type made by the factory, with the type's pins: the
    // named outputs are kind 1, every other pin kind 0; typical delays in
    // seconds for every output.
    template <class Model = CDigitalModel>
    Model* Add(const std::string& name, int typeId, const PinSetup& setup,
               const std::string& delay = "10n") {
        std::unique_ptr<CDigitalModel> made = CreateDigitalModelByClass(typeId);
        made->BuildPinsFromTypeTable();
        for (int i = 0; i < made->GetPinCount(); ++i) Setup(*made->GetModelPin(i), setup, delay);
        return static_cast<Model*>(Place(name, std::move(made)));
    }

    CDigitalModel* Place(const std::string& name, std::unique_ptr<CDigitalModel> model) {
        CDigitalModel* raw = model.release();
        raw->SetPartName(name);
        raw->SetDocument(&doc);
        auto* part = new KernelPart(name, raw);
        int slot = 0;
        doc.GetParts().AddElement(part, slot);
        part->AddRef();
        return raw;
    }

    CWire* Wire(const std::string& name) {
        CWire* wire = nullptr;
        doc.NewWire(wire);
        wire->name = name;
        return wire;
    }

    // Joins the named pins of the models on one new wire.
    CWire* Join(const std::string& name,
                const std::vector<std::pair<CDigitalModel*, std::string>>& pins) {
        CWire* wire = Wire(name);
        for (const auto& [model, pinName] : pins) model->FindModelPin(pinName)->ConnectWire(wire);
        return wire;
    }

    static void Setup(TModelPin& pin, const PinSetup& setup, const std::string& delay) {
        const auto listed = [&pin](const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                if (name == pin.GetName()) return true;
            }
            return false;
        };
        pin.SetKind(listed(setup.outputs) ? kDirectionOutput : kDirectionInput);
        pin.isInverted = listed(setup.inverted) ? 1 : 0;
        pin.isOpenCollector = listed(setup.openCollector) ? 1 : 0;
        if (pin.IsOutput()) pin.SetTypicalDelays(delay, delay);
    }

    static int Level(const CDigitalModel* model, const std::string& pin) {
        return model->FindModelPin(pin)->driveLevel;
    }

    CCktDoc doc;
};

// The circuit's wires and models written to an archive (each model by its
// class name) and read into `copy`, as a circuit file would carry them. The
// models read, by reference name; an empty map when the reading failed.
inline std::map<std::string, CDigitalModel*> CopyThroughArchive(DigitalCircuit& original,
                                                                DigitalCircuit& copy) {
    std::vector<Persistent*> wires, models;
    for (int i = 0; i < original.doc.GetWires().GetSize(); ++i) {
        wires.push_back(original.doc.GetWires().GetElement(i));
    }
    original.doc.ForEachDigitalPart(
        [&](CPartBase&, CDigitalModel& model) { models.push_back(&model); });
    Archive ar;
    ar.WriteObjArray(wires);
    ar.WriteObjArray(models);

    Archive in(ar.Bytes());
    const std::vector<Persistent*> readWires = in.ReadObjArray(CWire::StaticClassRecord());
    const std::vector<Persistent*> readModels = in.ReadObjArray(CDigitalModel::StaticClassRecord());
    std::map<std::string, CDigitalModel*> placed;
    if (readWires.size() != wires.size() || readModels.size() != models.size()) return placed;
    for (Persistent* object : readWires) {
        in.Adopt(object);
        auto* wire = static_cast<CWire*>(object);
        wire->SetDocument(&copy.doc);
        int slot = 0;
        copy.doc.GetWires().AddElement(wire, slot);
        wire->AddRef();
    }
    for (Persistent* object : readModels) {
        in.Adopt(object);
        auto* model = static_cast<CDigitalModel*>(object);
        copy.Place(model->GetRefName(), std::unique_ptr<CDigitalModel>(model));
        placed[model->GetRefName()] = model;
    }
    in.FinishLoad();
    return placed;
}

inline const PinSetup kNandPins{{"Y"}, {"Y"}, {}};
inline const PinSetup kAndPins{{"Y"}, {}, {}};

// A ripple counter of edge-triggered flip-flops, each of six NAND gates
// with clear (two "Nand 7400", four "Nand3"), Q' fed back to D and clocking
// the next stage. Its first stage is clocked from the clock wire; the clear
// wire clears every stage while low. Its wires are named with the prefix.
class NandRippleCounter {
public:
    NandRippleCounter(DigitalCircuit& c, int bits, CWire* clockWire, CWire* clearWire,
                      const std::string& prefix = "", const std::string& delay = "10n") {
        for (int k = 0; k < bits; ++k) {
            const std::string s = prefix + std::to_string(k);
            Stage stage;
            stage.n1 = c.Add("N1_" + s, 58, kNandPins, delay);
            stage.n2 = c.Add("N2_" + s, 67, kNandPins, delay);
            stage.n3 = c.Add("N3_" + s, 67, kNandPins, delay);
            stage.n4 = c.Add("N4_" + s, 67, kNandPins, delay);
            stage.q = c.Add("Q_" + s, 58, kNandPins, delay);
            stage.qn = c.Add("QN_" + s, 67, kNandPins, delay);
            stages.push_back(stage);
        }
        for (int k = 0; k < bits; ++k) {
            const Stage& st = stages[static_cast<size_t>(k)];
            const std::string s = prefix + std::to_string(k);
            c.Join("n1_" + s, {{st.n1, "Y"}, {st.n2, "A"}});
            c.Join("n2_" + s, {{st.n2, "Y"}, {st.n1, "B"}, {st.n3, "A"}, {st.q, "A"}});
            c.Join("n3_" + s, {{st.n3, "Y"}, {st.n4, "A"}, {st.qn, "C"}});
            c.Join("n4_" + s, {{st.n4, "Y"}, {st.n1, "A"}, {st.n3, "C"}});
            q.push_back(c.Join("q_" + s, {{st.q, "Y"}, {st.qn, "A"}}));
            CWire* qn = c.Join("qn_" + s, {{st.qn, "Y"}, {st.q, "B"}, {st.n4, "C"}});
            CWire* stageClock = k == 0 ? clockWire : qnWires.back();
            for (auto [model, pin] : {std::pair{st.n2, "C"}, std::pair{st.n3, "B"}}) {
                model->FindModelPin(pin)->ConnectWire(stageClock);
            }
            for (CDigitalModel* model : {st.n2, st.n4, st.qn}) {
                model->FindModelPin("B")->ConnectWire(clearWire);
            }
            qnWires.push_back(qn);
        }
    }

    // The count from the Q wires; -1 while any is not 0 or 1.
    int64_t Value() const {
        int64_t value = 0;
        for (size_t k = 0; k < q.size(); ++k) {
            if (q[k]->level != 0 && q[k]->level != 1) return -1;
            value |= static_cast<int64_t>(q[k]->level) << k;
        }
        return value;
    }

    struct Stage {
        CDigitalModel *n1, *n2, *n3, *n4, *q, *qn;
    };
    std::vector<Stage> stages;
    std::vector<CWire*> q;
    std::vector<CWire*> qnWires;
};

// A counter clocked by a self-fed inverter and cleared by a hand-driven
// source.
struct ClockedCounter {
    ClockedCounter(DigitalCircuit& c, int bits, const std::string& halfPeriod = "200n") {
        clock = c.Add("CLK", 61, {{"Y"}, {"Y"}, {}}, halfPeriod);
        clear = static_cast<TestSource*>(c.Place("CLR", TestSource::Make()));
        CWire* clockWire = c.Join("clk", {{clock, "Y"}, {clock, "In"}});
        CWire* clearWire = c.Join("clr", {{clear, "port"}});
        counter = std::make_unique<NandRippleCounter>(c, bits, clockWire, clearWire);
    }
    int64_t Value() const { return counter->Value(); }

    CDigitalModel* clock;
    TestSource* clear;
    std::unique_ptr<NandRippleCounter> counter;
};
