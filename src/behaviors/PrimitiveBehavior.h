#pragma once
// The behavior of a primitive engine element: a device with a descriptor,
// one instance value per settable descriptor row, and an optional shared
// process model whose card the deck writes elsewhere. It writes the tail
// of the element line (model name and instance parameters), the default
// texts of the three passive devices, and the texts shown with the part.
#include <cstdint>
#include <string>

#include "behaviors/Behavior.h"

class CMyObArray;
class PartsDatabase;
class CPrimitiveBehaviorTemplate;
class CPrimitiveModel;

// The "Change Model Name" prompt: the new name typed (at most
// kNameLimit characters) beside the model's present name, shown read-only.
struct CChangeModelNameData {
    static constexpr size_t kNameLimit = 30;
    std::string name;
    std::string oldName;
};
// TRUE and the new name when accepted; FALSE and `newName` untouched when
// cancelled.
bool PromptChangeModelName(const std::string& name, std::string& newName);

// The "Select Process Model" dialog: the device kind and present model it
// opens on; after OK the model chosen (none: null). A chosen model the
// circuit does not hold yet has a count of 0.
struct CSelectProcessModelData {
    ModelClass modelClass = 0;
    std::string currentName;
    CCktDoc* doc = nullptr;
    CPrimitiveModel* chosen = nullptr;
};

// Whether a passive device's principal value carries a tolerance of its
// own (kind 0 resistor, 1 capacitor, 2 inductor): its tolerance card is
// then written and the element line names it.
bool OwnsToleranceCard(const CValue& value, int kind);

class CPrimitiveBehavior : public CBehavior {
    Z9_DECLARE_SERIAL(CPrimitiveBehavior)

public:
    CPrimitiveBehavior() = default;
    // The base's template construction, then the template's values,
    // descriptor and class, and a process model made from its process
    // template.
    explicit CPrimitiveBehavior(const CPrimitiveBehaviorTemplate& source);
    // Values deep-copied; the other's process model shared with one more
    // reference.
    CPrimitiveBehavior(const CPrimitiveBehavior& other);
    CPrimitiveBehavior& operator=(const CPrimitiveBehavior&) = delete;
    // Releases the process model.
    ~CPrimitiveBehavior() override;

    void Serialize(Archive& ar) override;
    void SetDocument(CCktDoc* doc) override;
    CElementInList* Clone() const override { return new CPrimitiveBehavior(*this); }

    bool IsPrimitive() const override { return true; }
    // The digital value a probing model shows: its pins' wire levels as
    // bits, pin 0 lowest, and the strongest drive; other models show none.
    virtual void GetDigitalValue(int64_t& value, int16_t& strength) {}
    void OrderPinsByTerminals() override;
    CPrimitiveModel* GetProcessModel() const override { return m_processModel; }
    // Sets descriptor and model flags from the code; an unknown code leaves
    // the descriptor as it is.
    void InitDevInfo(ModelClass code) override;
    void Assign(const CBehavior& other) override;
    int DiffersFrom(const CBehavior& other) const override;
    int DiffersFromTemplate(const CBehaviorTemplate& source) const override;
    // One unspecified value per settable row, typed by the row, with the
    // row's default text when it has one.
    void InitParams() override;
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    // "Simulation Model Properties" on a copy; OK takes the copy back. The
    // device families with dialogs of their own override it again.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // Replaces the process model: the new one gains a reference, the old one
    // loses one.
    void SetProcessModel(CPrimitiveModel* model);
    // The model's index in the circuit's list when read from a file.
    int32_t GetProcessModelRef() const { return m_processModelRef; }
    void SetProcessModelRef(int32_t ref) { m_processModelRef = ref; }

    // --- the parts database (BehaviorStore.cpp) ---------------------------------------
    // The base rows, the process model, the detail row and the values as
    // one transaction.
    bool StoreDB(PartsDatabase& parts, int mode) override;
    void StoreParams(PartsDatabase& parts);
    bool RestoreDB(PartsDatabase& parts, const std::string& name, bool onRow);
    bool RestoreDBWithOwner(PartsDatabase& parts, int32_t simModelId, bool onRow);
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override {
        return RestoreDBWithOwner(parts, id, onRow);
    }
    bool RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) override {
        return RestoreDB(parts, name, onRow);
    }
    void RestoreParams(PartsDatabase& parts, int32_t detailId);
    void RestoreProcess(PartsDatabase& parts, bool reread);

    // --- parameters by id ----------------------------------------------------------
    // Row index of the n-th settable row; -1 when none.
    int ParamListIndexToDevInfoIndex(int listIndex) const;
    // The value of the settable row with that id; null when none.
    CValue* FindSettableParam(int32_t id) const;
    void BindParamToDevInfo(CValue& value, int32_t id) const;
    void SetParamValue(int32_t id, const CValue& value);
    void SetParamText(int32_t id, const std::string& text);
    void GetParamValue(int32_t id, CValue& out) const;
    // As GetParamValue, with a number's expression text evaluated over the
    // circuit's parameters.
    void GetParamValueEvaluated(int32_t id, CValue& out) const;
    std::string GetParamText(int32_t id) const;

    // --- texts -----------------------------------------------------------------------
    virtual void CopyFrom(const CPrimitiveBehavior& other);
    using CBehavior::CopyFrom;
    virtual bool WriteDefaultResistorText(std::string& out, const ModelCardCircuit* circuit,
                                          bool evaluate, bool report);
    virtual bool WriteDefaultCapacitorText(std::string& out, const ModelCardCircuit* circuit,
                                           bool evaluate, bool report);
    virtual bool WriteDefaultInductorText(std::string& out, const ModelCardCircuit* circuit,
                                          bool evaluate, bool report);
    // The value text shown with the part.
    virtual std::string GetInstanceParamText(const ModelCardCircuit* circuit);
    // The older character-buffer form of the whole line, appended to the
    // buffer: the model name, the node number of each of the owning part's
    // internal pins (both groups), the model name again and every specified
    // value in the parameter form.
    virtual void WriteElementTextToBuffer(std::string& buffer, const ModelCardCircuit* circuit);
    // Model name, terminals, process model and instance parameters; empty
    // (after telling the user) without a descriptor.
    virtual std::string GetDescriptionText(const ModelCardCircuit* circuit);

    // --- process-model sharing ------------------------------------------------------------
    // Gives this behavior's part its own copy of a shared process model,
    // under a name the user chooses, added to the circuit's list. The copy,
    // or null when nothing changed. The caller makes it the behavior's model.
    CPrimitiveModel* MakeModelUnique(CMyObArray& processModels);
    // Lets the user choose a process model from the circuit or the parts
    // database; the chosen model joins the circuit's models through its
    // merge, so a taken name is shared or settled with the user.
    void SelectProcessModel();

    // The owning part's instance name, else the behavior's copy of it.
    std::string OwnerPartName() const;

    int32_t m_externalModel = 0;
    CPrimitiveBehaviorTemplate* m_primitiveTemplate = nullptr;

protected:
    // Parameter forms of the default passive texts.
    enum class PassiveKind { Resistor, Capacitor, Inductor };
    bool WriteDefaultPassiveText(PassiveKind kind, std::string& out,
                                 const ModelCardCircuit* circuit, bool evaluate, bool report);
    // Writes the value of a row: bare for principal rows (flag rows by
    // keyword), else in the parameter form.
    std::string BareText(const CValue& value, const ParamRow& row, bool evaluate) const;
    std::string ParamText(const CValue& value, const ParamRow& row, bool evaluate) const;
    const ParamRow* RowOfListIndex(int listIndex) const;
    const ParamRow* RowOfValue(const CValue& value) const;

    int32_t m_processModelRef = -1;

private:
    // What copying and assignment both take: owner, descriptor, names, kind,
    // document, deep copies of the values, the process model (one more
    // reference) and the model flags.
    void TakePrimitiveFields(const CPrimitiveBehavior& other);
};
