#pragma once
// The model of a digital subcircuit part: a whole digital circuit used as
// one device. Its inner circuit lives as one parenthesised text; read, it
// gives inner device models (instances) and inner nets. At each
// connectivity update of the outer circuit the inner models are put on the
// outer wires, so they run in the outer circuit's own event queue like any
// top-level model; this model only forwards reset, evaluation, re-queueing
// and wire resolution to them.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "digital/DigitalModel.h"

class CWire;
class Filter;
class PartsDatabase;

// The "Model Name" prompt of a subcircuit stored without a name: one edit
// labelled "Model Name (for database storage)".
struct ModelNamePrompt {
    std::string name;
};

class TSubcktModel : public CDigitalModel {
    Z9_DECLARE_SERIAL(TSubcktModel)
public:
    TSubcktModel();
    // The base copy, the file path, text and database name; the copy is
    // unparsed and reads its text again when needed.
    TSubcktModel(const TSubcktModel& other);
    TSubcktModel& operator=(const TSubcktModel&) = delete;
    ~TSubcktModel() override;
    // A new model of a part class 14, group 7 "Digital" part named `name`
    // over `text`, read for its interface pins only (the inner circuit is
    // read again in the circuit the part goes into, at its first update);
    // each pin keeps its place in the port list. Nobody holds it yet.
    static TSubcktModel* MakePartModel(const std::string& text, const std::string& name);

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override;
    bool IsDigitalSubcktModel() const override { return true; }
    std::string GetDeckName() const override;
    void SetDefaults() override;

    // ---- the text ----
    // Reads the text into instances, nets and interface pins; with relink
    // the interface nets are merged into the outer wires at once.
    void ParseSubcktText(bool relink);
    // Reads only the nets again, keeping the instances.
    void ReparseNets(bool relink);
    // The text generated from the structure.
    std::string WriteSubcktText();
    // This model as a nested subcircuit of another text.
    std::string WriteInstanceText(const std::string& prefix);
    std::string WriteEdifInstance(const std::string& prefix) override {
        return WriteInstanceText(prefix);
    }
    std::string WriteEdifProperties() const override { return {}; }
    void SetText(const std::string& text);
    void SetSubcktText(const std::string& text) override { SetText(text); }
    std::string GetSubcktText(int) override { return subcktText; }
    void SetInstanceName(const std::string& name) { SetPartName(name); }
    // Diagnostic dump of the structure at a nesting level.
    std::string Describe(int level) const;

    // ---- wiring ----
    // At a connectivity update, before the outer nets are made: every pin
    // goes back to the inner net the text joined it to.
    void RebuildInnerWires();
    // Merges the inner nets of the interface pins into the outer wires the
    // pins are on; true when an outer wire was replaced.
    bool LinkInterfaceNets();
    // Every net drops the pins of subcircuit models, nested ones first.
    void DetachSubcktPins();

    // ---- ownership ----
    void SetDocument(CCktDoc* doc) override;
    void SetOwnerPart(CPartBase* part) override;
    void SetParent(CBehavior* parent);

    // ---- simulation ----
    // "Set Subcircuit Properties" (SubcktPropertiesDialog.cpp).
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    // Every inner net re-resolves its value, nested ones included.
    void ResolveInnerWires();
    // After the document rebuilt its queue: the inner models' pending
    // outputs are queued again.
    void RePrimeQueue(CCktDoc* doc, DrawContext* dc);
    bool RequeueInnerOutputs(CCktDoc* doc) override {
        RePrimeQueue(doc, nullptr);
        return true;
    }
    void CancelEvents() override;

    // ---- the parts database (SubcktModelStore.cpp) ----
    bool StoreDB(PartsDatabase& parts, int mode) override;
    bool StoreDBWithNamePrompt(PartsDatabase& parts, int mode);
    bool RestoreDBByName(PartsDatabase& parts, const std::string& name);
    bool RestoreDBById(PartsDatabase& parts, int32_t id);
    bool RestoreDBWithKind(PartsDatabase& parts, int32_t id);
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override {
        return RestoreDBById(parts, id);
    }
    bool RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) override {
        return RestoreDBByName(parts, name);
    }
    // This is a fresh model; `old` the one in use. False, with `old` left
    // as it is, when the stored subcircuit is missing or its pins changed.
    bool UpdateFromDatabase(PartsDatabase& parts, TSubcktModel& old);

    // ---- structure ----
    int GetInstanceCount() const { return static_cast<int>(instances.size()); }
    CDigitalModel* GetInstance(int i) const { return instances.at(static_cast<size_t>(i)); }
    int GetNetCount() const { return static_cast<int>(nets.size()); }
    CWire* GetNet(int i) const { return nets.at(static_cast<size_t>(i)); }
    // Replaces the instance at i (taking one reference on `model`).
    void ReplaceInstance(int i, CDigitalModel* model);
    // Releases every instance and net.
    void ReleaseStructure();
    // Output pins before the others, each group in its order.
    void PutOutputPinsFirst();
    // The inner net an interface pin stands for; null when none.
    CWire* InnerNetOf(const TModelPin& pin) const;

    std::string filePath;
    std::string dbName;
    std::string subcktText;
    bool parsed = false;
    bool isProtected = false;
    bool changed = false;
    int32_t contentsRowId = -1;

private:
    // From the first [File Based Subcircuit] row `where` gives, and the
    // model row its [parentID] names.
    bool RestoreDBWhere(PartsDatabase& parts, const Filter& where);
    class TextReader;
    friend class TextReader;
    void AppendInstance(CDigitalModel* model);
    void AppendNet(CWire* net);
    void PrepareAfterReading(bool relink);
    void ReleaseNets();
    std::string HeaderName() const;
    // Every pin of the inner net but this model's own goes to the outer wire.
    void MergeNetInto(CWire* inner, CWire* outer, TModelPin* except);
    std::string WriteStructure(bool topLevel);
    // The instances of that name, without regard to case.
    const std::vector<CDigitalModel*>& InstancesNamed(const std::string& name);
    std::unordered_map<std::string, std::vector<CDigitalModel*>> m_instanceIndex;
    size_t m_indexedInstances = 0;
    bool m_linked = false;

    // Owned, one reference each; an entry may be empty.
    std::vector<CDigitalModel*> instances;
    std::vector<CWire*> nets;
    // Nets that (pin ...) items of nested blocks made, by name.
    std::map<std::string, CWire*> netNames;
};

// The subcircuit model of a digital model, or null.
TSubcktModel* AsSubcktModel(CBehavior* model);
