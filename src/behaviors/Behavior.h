#pragma once
// A behavior: the simulation model hung on a placed part. It names the
// model, carries its device kind and descriptor, its pins with their
// domains and wires, and, in the subclasses, instance values, a process
// model or subcircuit text. It writes the tail of the part's element line.
// Behaviors are reference counted: a part holds one reference, the
// document's shared model lists one more each.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "model/ElementInList.h"
#include "model/ModelPin.h"
#include "model/Value.h"

class CBehPin;
class CBehaviorTemplate;
class CMyObArray;
class CPartBase;
class CPrimitiveModel;
class PartsDatabase;
class TSignal;
struct ModelCardCircuit;

class CBehavior : public CElementInList, public CModelLink {
    Z9_DECLARE_SERIAL(CBehavior)

public:
    CBehavior();
    // A new, unshared behavior with clones of the other's pins; no process
    // model; count 0.
    CBehavior(const CBehavior& other);
    // From a parts-database template: its names, group, model flags and a
    // copy of each pin; no document, descriptor or process model.
    explicit CBehavior(const CBehaviorTemplate& source);
    CBehavior& operator=(const CBehavior&) = delete;
    // Releases every pin and deletes the values.
    ~CBehavior() override;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CBehavior(*this); }

    // --- kinds ----------------------------------------------------------------
    virtual bool RenameSubcktInText(const std::string& oldName, const std::string& newName) {
        return false;
    }
    // The value shown with the part; empty unless a device has one.
    virtual std::string GetValueText() const { return {}; }
    virtual bool IsCurrentSwitch() const { return false; }
    virtual bool IsDiode() const { return false; }
    virtual bool IsVoltageSwitch() const { return false; }
    virtual bool IsBJT() const { return false; }
    virtual int HasTableDefinition() const { return 0; }
    virtual bool IsSubcktPort() const { return false; }
    // False for a model that the circuit file never holds.
    virtual bool IsStoredWithCircuit() const { return true; }
    virtual bool IsInductor() const { return false; }
    virtual bool IsResistor() const { return false; }
    virtual bool IsCapacitor() const { return false; }
    virtual bool IsPrimitive() const { return false; }
    virtual bool IsMacro() const { return false; }
    virtual bool IsParamMacroModel() const { return false; }
    virtual bool IsParamSubckt() const { return false; }
    virtual bool IsDigitalSource() const { return false; }
    virtual bool UsesXRezer() const { return false; }
    virtual bool IsDigitalProbe() const { return false; }
    virtual bool IsDigitalStimulus() const { return false; }
    virtual bool HasAcSource() const { return false; }
    virtual bool IsDigitalModel() const { return false; }
    virtual bool AllPinsDigital() const { return false; }
    virtual bool AllPinsAnalog() const { return false; }
    virtual bool IsAnalogModel() const { return true; }
    virtual bool IsGround() const { return false; }
    bool IsMarker() const override { return false; }
    // The two name texts of a node marker (its net name, and "0" once it
    // sits on ground); null for every other kind.
    virtual std::string* MarkerNameText() { return nullptr; }
    virtual std::string* MarkerSecondNameText() { return nullptr; }
    virtual bool IsAmmeter() const { return false; }
    virtual bool IsVoltmeter() const { return false; }
    virtual bool IsMeter() const { return false; }
    virtual bool IsCurrentSource() const { return false; }
    virtual bool IsVoltageSource() const { return false; }
    virtual bool IsTwoPort() const { return false; }
    // TRUE: the part writes the element name and nodes before the text.
    virtual bool WritesNameAndNodes() const { return true; }
    virtual bool IsPLD() const { return false; }
    virtual bool IsClock() const { return false; }
    // A code-model device whose pins are all of the second kind (of the
    // first kind).
    virtual bool IsXRezerKind2Only() const { return false; }
    virtual bool IsXRezerKind1Only() const { return false; }
    // The model reports its pin directions reversed: inputs read as outputs.
    virtual bool ReportsPinsReversed() const { return false; }

    // --- owner and names --------------------------------------------------------
    virtual std::string Dump(int level) const;
    virtual void SetOwnerPart(CPartBase* part) { m_ownerPart = part; }
    // The owner part of this behavior, else of the nearest parent with one.
    CPartBase* GetOwnerPart() const override;
    std::string GetRefName() const override { return m_partName; }
    std::string GetTitle() const override { return m_modelName; }
    // Sets both copies of the owning part's name.
    virtual void SetPartName(const std::string& name);
    virtual void SetModelName(const std::string& name);
    const std::string& GetModelName() const { return m_modelName; }
    // The model name with every blank made an underscore.
    virtual std::string GetDeckName() const;
    virtual void Rename(const std::string& newName) {}
    virtual void MakeUniqueName(const std::string& prefix, CCktDoc* doc) {}
    virtual void SetSubcktText(const std::string& text) {}
    virtual std::string GetSubcktText(int flag) { return {}; }
    virtual std::string GetModelText() const { return {}; }

    // --- parameters ---------------------------------------------------------------
    // Every instance value whose keyword is the name (ignoring case) parses
    // the text, then every process-model value of that name does.
    virtual void SetParamByName(const std::string& name, const std::string& text);
    // The text of the first instance value of that name, else of the
    // process model's; empty when none.
    virtual std::string GetParamByName(const std::string& name) const;
    virtual void InitParams() {}
    // The first instance value whose keyword is the name (ignoring case),
    // else the process model's value of that name; null when none.
    virtual CValue* FindParam(const std::string& name) const;

    // --- pins ---------------------------------------------------------------------
    virtual int GetPinCount() const { return static_cast<int>(m_pins.size()); }
    CBehPin* GetPin(int i) const;
    // The pin's name; beyond the pins the descriptor's terminal name; else
    // empty. Trailing blanks cut.
    virtual std::string GetPinName(int i) const;
    virtual std::string GetPinAlias(int i) const;
    CBehPin* FindPin(const std::string& name) const;
    CBehPin* FindPinByNumberText(const std::string& text) const;
    int CountActivePins() const;
    bool PinNamesMatch(const std::vector<std::string>& names) const;
    bool PinsDiffer(const std::vector<CBehPin*>& pins) const;
    void CollectPinAliases();
    void ClearPinWires();
    // Takes one reference on the pin and makes this behavior its owner.
    void AdoptPin(CBehPin* pin);
    // Adopts every pin of the list, in order, after the present ones.
    virtual void AdoptPins(const std::vector<CBehPin*>& pins);
    // Releases every pin and empties the list.
    void ReleasePins();
    // After a copy: every pin names this behavior as its owner again.
    virtual void RelinkPins();
    void AddConverterPins(CBehPin* pinA, CBehPin* pinB);
    virtual void SetDefaultPinDomains();
    virtual void MakeUniquePinNames();
    virtual void OrderPinsByTerminals() {}
    virtual void RebuildPins() {}
    // Gives the pins the names and aliases that the model's own description
    // now yields; the pins stay the same objects.
    void RefreshPinNames();
    // Pins parsed from a subcircuit behavior's text; null elsewhere.
    virtual std::unique_ptr<std::vector<CBehPin*>> ParseSubcktPins() { return nullptr; }
    const std::vector<CBehPin*>& Pins() const { return m_pins; }
    // Older wire records address model pins through the model.
    int GetPinsPerGroup() const override { return GetPinCount(); }
    CModelPin* GetPinAt(int index) const override;

    // --- shared models ----------------------------------------------------------------
    // The first behavior in the list (null entries skipped) whose deck name
    // equals this one's ignoring case, through `found`; answers 1 or 0.
    virtual int FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const;
    virtual int FindOtherSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const;
    // The behavior of the first part of the list, other than the excepted
    // one, that uses this behavior or one of the same subcircuit name
    // (ignoring case), through `found`; answers 1 or 0.
    int FindPartUsingSame(const CPartBase* exceptPart, const CMyObArray& parts,
                          CBehavior*& found) const;
    bool IsMarkedInUse() const { return m_inUse != 0; }
    void SetInUse(bool inUse) { m_inUse = inUse ? 1 : 0; }

    // --- kind, descriptor and model -------------------------------------------------------
    virtual CPrimitiveModel* GetProcessModel() const { return nullptr; }
    // Whether every part of this kind must hold a process model of its own
    // rather than share one of the same name.
    virtual bool NeedsOwnProcessModel() const { return false; }
    CBehaviorTemplate* GetTemplate() const { return m_template; }
    virtual ModelGroup GetModelGroup() const { return static_cast<ModelGroup>(m_group); }
    virtual ModelClass GetModelClass() const { return m_modelClass; }
    void SetModelClass(ModelClass code) { m_modelClass = code; }
    void SetModelGroup(int16_t group) { m_group = group; }
    // The base clears the descriptor and both model flags.
    virtual void InitDevInfo(ModelClass code);
    void UpdateDevInfo() { InitDevInfo(m_modelClass); }
    const DevInfo* GetDevInfo() const { return m_devInfo; }
    // For the factory: descriptor and model flags as its table gives them.
    void AttachDevInfo(const DevInfo* info, int32_t allowed, int32_t required);
    bool IsModelAllowed() const { return m_modelAllowed != 0; }
    bool IsModelRequired() const { return m_modelRequired != 0; }

    // --- copying ---------------------------------------------------------------------------
    // Assignment from another behavior; the count becomes 0.
    virtual void CopyFrom(const CBehavior& other);
    virtual void Assign(const CBehavior& other) { CopyFrom(other); }
    using CElementInList::CopyFrom;
    virtual int DiffersFrom(const CBehavior& other) const { return 0; }
    virtual int DiffersFromTemplate(const CBehaviorTemplate& source) const { return 0; }

    // --- deck text -----------------------------------------------------------------------------
    // The element line after the element name and nodes. The circuit gives
    // its Monte Carlo defaults (null: none); evaluate asks for parameter
    // expressions to be evaluated; report asks for messages. False when an
    // error stopped the text and the deck must not run.
    virtual bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                                  bool report);
    // Letters the part puts before its deck name on the element line, for
    // a device the engine builds from another element kind.
    virtual std::string DeckNamePrefix() const { return {}; }
    // May rewrite or extend the node list the part wrote into the buffer.
    virtual void FinishNodeList(std::string& buffer, int value) {}
    virtual void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) {}
    // False for a model with nothing to edit: a double-click on its part
    // opens the part's own properties instead.
    virtual bool HasPropertiesDialog() const { return true; }
    // The pins' defects and "Use Defects", behind the circuit's contents
    // password (DeviceDefects.cpp).
    virtual void EditDefects();

    // --- circuit-file extras --------------------------------------------------------------------
    // Each pin's extra flag as a 16-bit word, in pin order.
    virtual void ReadPinExtraFlags(Archive& ar);
    virtual void WritePinExtraFlags(Archive& ar) const;
    // Two trailer records of the circuit file, written for every part.
    virtual void WriteTrailer1(Archive& ar) const {}
    virtual void ReadTrailer1(Archive& ar) {}
    virtual void WriteTrailer2(Archive& ar) const {}
    virtual void ReadTrailer2(Archive& ar) {}

    // --- displayed values ------------------------------------------------------------------------
    virtual void UpdateDisplayedValue(int run) {}
    virtual int GetDisplayedSignal() const { return 0; }
    virtual void SetDisplayedSignal(int signal) {}
    virtual double GetDisplayedValue() const { return -99999.0; }
    virtual void SetDisplayedValue(double value) {}
    virtual bool SkipPinRestore() const { return false; }
    // Meters, markers and voltage sources keep the expression text of the
    // result signal that shows them and a link to it; others ignore both.
    virtual void SetSignalExpressionText(const std::string& text) {}
    virtual std::string GetSignalExpressionText() const { return {}; }
    virtual void LinkSignal(TSignal* signal) {}
    virtual TSignal* GetLinkedSignal() const { return nullptr; }
    // A marker's active flag; false for every other kind.
    virtual bool IsActiveMarker() const { return false; }

    // --- the parts database (BehaviorStore.cpp) ---------------------------------------------
    // The SimModels row and the pins as one transaction; true when stored.
    virtual bool StoreDB(PartsDatabase& parts, int mode);
    bool Store(PartsDatabase& parts, int mode) { return StoreDB(parts, mode); }
    // Writes the pins under the SimModels id; a failure is thrown.
    void StorePins(PartsDatabase& parts, int32_t id);
    void LookUpDatabaseId(PartsDatabase& parts);
    // From the SimModels row of that id or name (or the row the recordset
    // stands on); false when there is none or reading it failed.
    bool RestoreDBWithId(PartsDatabase& parts, int32_t id, bool onRow);
    bool RestoreDBWithName(PartsDatabase& parts, const std::string& name, bool onRow);
    virtual bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow);
    virtual bool RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow);
    // Reads the pins of the parent id; `rebuild` says the rows are of the
    // older kind without aliases. Database failures are thrown.
    void RestorePins(PartsDatabase& parts, int32_t parentId, bool& rebuild);
    void RestorePinsByModelName(PartsDatabase& parts, const std::string& name);
    // New pins from the descriptor, keeping what the old pins of the same
    // name (or number) carried.
    virtual void RebuildPinsFromText();

    // The instance values, one per settable descriptor row.
    int GetParamCount() const { return static_cast<int>(m_params.size()); }
    CValue* GetParam(int listIndex) const;

    CPartBase* m_ownerPart = nullptr;
    CBehavior* m_parent = nullptr;
    int32_t m_edited = 0;
    int32_t m_versionFlag = 1;
    uint8_t m_defectsEnabled = 0;
    uint8_t m_secondFlag = 0;
    int32_t m_auxValue = 0;
    std::vector<std::string> m_pinTexts;
    std::string m_categoryName;
    int32_t m_categoryId = 0;
    std::string m_manufacturerName;
    int32_t m_manufacturerId = 0;
    std::string m_description;
    int32_t m_detailId = 0;
    int32_t m_dbId = -1;
    CBehaviorTemplate* m_template = nullptr;
    std::string m_modelName;
    std::string m_savedModelName;
    std::string m_partName;
    std::string m_partName2;
    std::string m_text3;
    std::string m_subcktName;
    std::string m_modelFilePath;
    std::vector<std::unique_ptr<CValue>> m_params;
    int32_t m_counter1 = 0;
    int32_t m_counter2 = 0;
    ModelClass m_modelClass = 0;
    CPrimitiveModel* m_processModel = nullptr;
    int32_t m_processFromDb = 0;
    int16_t m_group = 0;
    int16_t m_auxCode = 0;
    const DevInfo* m_devInfo = nullptr;
    int32_t m_inUse = 0;
    std::vector<std::string> m_portNames;
    int32_t m_modelRequired = 0;
    int32_t m_modelAllowed = 0;
    int16_t m_origin = 1;

protected:
    // Marks the owning circuit modified: an edit changed what it saves.
    void MarkDocumentModified() const;

    std::vector<CBehPin*> m_pins;

private:
    void SerializeBody(Archive& ar);
    void StorePins(Archive& ar) const;
    void LoadPins(Archive& ar);
    void SerializeValues(Archive& ar);
};
