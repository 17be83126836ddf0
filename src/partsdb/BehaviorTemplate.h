#pragma once
// A simulation model as the parts database or a model file holds it: its
// names, kind, pins, values, process model and, for a subcircuit, its text
// and what the text needs. A behavior is made from it for a placed part or
// a deck section, and the template is then let go.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelClass.h"
#include "model/ElementInList.h"
#include "model/Value.h"

class CBehavior;
class CBehPin;
class CPrimitiveModelTemplate;
class PartsDatabase;
struct DevInfo;

class CBehaviorTemplate : public CElementInList {
    Z9_DECLARE_SERIAL(CBehaviorTemplate)
public:
    explicit CBehaviorTemplate(PartsDatabase* parts = nullptr);
    // Pins, values and dependencies copied; an empty process template in
    // place of the source's; the reserved first text, the pin names and the
    // text list stay behind.
    CBehaviorTemplate(const CBehaviorTemplate& other);
    CBehaviorTemplate& operator=(const CBehaviorTemplate&) = delete;
    ~CBehaviorTemplate() override;
    CElementInList* Clone() const override { return new CBehaviorTemplate(*this); }

    void Serialize(Archive& ar) override;
    int GetDatabaseID() const override { return m_modelId; }

    // ---- the family's operations ----
    virtual void ReorderPins() {}
    virtual int GetPinCount() const { return static_cast<int>(m_pins.size()); }
    virtual std::string GetPinName(int i) const;
    virtual std::string GetPinAlias(int i) const;
    virtual int32_t GetModelId() const { return -1; }
    virtual void SetModelId(int32_t id) {}
    virtual ModelClass GetModelClass() const { return m_modelClass; }
    virtual void SetModelClass(ModelClass code) { m_modelClass = code; }
    // A new behavior (count 0) made from the template; null in the base.
    virtual CBehavior* CreateBehavior() const { return nullptr; }
    virtual void SetSubcktText(const std::string& text) {}
    virtual void SetDevInfo(const DevInfo* info) { m_pDevInfo = info; }
    virtual bool RestoreByName(const std::string& name, bool useCurrentRow) {
        return RestoreDB(name, useCurrentRow);
    }
    virtual bool RestoreByParent(int32_t id, bool useCurrentRow) {
        return RestoreDB(id, useCurrentRow);
    }
    // From the SimModels row of that name or id (or the row the recordset
    // stands on). False, after the message, when there is none or it could
    // not be read whole.
    virtual bool RestoreDB(const std::string& name, bool useCurrentRow);
    virtual bool RestoreDB(int32_t id, bool useCurrentRow);
    // Reads the template's own archive from the file; false when the file
    // cannot be opened or read.
    virtual bool LoadFromFile(const std::string& path);
    virtual void RestoreDependencies(const std::string& subcktName) {}
    virtual void SetModelName(const std::string& name) { m_modelName = name; }
    // The model name, "***_" before it in the MESFET form.
    virtual std::string GetModelNameText(int form) const;
    virtual void FillPinNames() {}
    virtual void SetDefaultParams() {}
    // The model line appended to the caller's text.
    virtual void WriteModelLine(std::string& out) const;
    virtual std::string GetModelLineText(int form) const { return GetModelNameText(form); }
    virtual void Init() { m_enabledWord = 1; }
    virtual bool AppendModelRow() { return false; }

    ModelGroup GetModelGroup() const { return ModelClassToGroup(m_modelClass); }
    // Descriptor and process-model rule of the model class.
    void InitDevInfo();
    const std::vector<CBehPin*>& GetPins() const { return m_pins; }
    // Takes one reference on the pin.
    void AdoptPin(CBehPin* pin);
    const DevInfo* GetDevInfo() const { return m_pDevInfo; }
    CPrimitiveModelTemplate* GetProcessTemplate() const { return m_pProcessModel.get(); }
    void SetProcessTemplate(std::unique_ptr<CPrimitiveModelTemplate> process);
    PartsDatabase* GetParts() const { return m_parts; }

    std::string m_sourcePath;
    std::string m_modelName;
    std::string m_secondName;
    int32_t m_kindWord = 0;
    std::vector<std::unique_ptr<CValue>> m_params;
    ModelClass m_modelClass = 0;
    int32_t m_rowId = -1;
    int32_t m_modelId = -1;
    int16_t m_modelGroup = 0;
    int16_t m_enabledWord = 1;
    const DevInfo* m_pDevInfo = nullptr;
    int32_t m_loadFlag = 0;
    std::vector<std::string> m_pinNames;
    std::string m_reservedText1;
    int32_t m_processRequired = 0;
    int32_t m_processAllowed = 0;
    int16_t m_levelWord = 0;
    std::string m_category;
    std::string m_manufacturer;
    int32_t m_categoryId = 0;
    int32_t m_manufacturerId = 0;
    std::string m_description;
    std::string m_keywords;
    std::string m_processName;
    std::string m_reservedText2;
    int32_t m_processModelId = -1;
    std::vector<std::string> m_textList;
    DependencyList m_dependencies;
    std::string m_subcktText;
    std::string m_reservedText3;
    int32_t m_processRestored = 0;

protected:
    // The Pins rows of the model; `rebuild` says they are of the older kind
    // without aliases. A row whose place is out of range or taken goes
    // after the others.
    void RestorePins(int32_t modelId, bool& rebuild);
    // Fresh pins from the subcircuit text or the descriptor, keeping what
    // the old pins of the same name (or number) carried.
    void RebuildPins();
    void ReleasePins();
    // The pins of the first ".subckt" line; the text's subcircuit name
    // becomes the second name.
    std::vector<CBehPin*> PinsFromSubcktText();
    // The SimModels fields of the current row.
    void TakeModelRow(bool withDetails);

    PartsDatabase* m_parts = nullptr;
    std::vector<CBehPin*> m_pins;
    std::unique_ptr<CPrimitiveModelTemplate> m_pProcessModel;
};

class CPrimitiveBehaviorTemplate : public CBehaviorTemplate {
    Z9_DECLARE_SERIAL(CPrimitiveBehaviorTemplate)
public:
    explicit CPrimitiveBehaviorTemplate(PartsDatabase* parts = nullptr)
        : CBehaviorTemplate(parts) {}
    CPrimitiveBehaviorTemplate(const CPrimitiveBehaviorTemplate& other);
    CElementInList* Clone() const override { return new CPrimitiveBehaviorTemplate(*this); }

    // The base record, then from version 16 the process model's name.
    void Serialize(Archive& ar) override;

    void ReorderPins() override;
    std::string GetPinName(int i) const override;
    int32_t GetModelId() const override { return m_modelId; }
    void SetModelId(int32_t id) override { m_modelId = id; }
    // The behavior class the model class calls for; a plain primitive
    // behavior for a class none is registered for.
    CBehavior* CreateBehavior() const override;
    using CBehaviorTemplate::RestoreDB;
    // By the PrimSimModels row of that model name.
    bool RestoreDB(const std::string& name, bool useCurrentRow) override;
    // The PrimSimModels row of the SimModels owner, its values and its
    // process model.
    bool RestoreByOwner(int32_t ownerId, bool queryAgain);
    void RestoreParams(int32_t rowId);
    void RestoreProcess();
    bool LoadFromFile(const std::string& path) override;
    void FillPinNames() override;
    void SetDefaultParams() override;
    void WriteModelLine(std::string& out) const override;
    std::string GetModelLineText(int form) const override;
    bool AppendModelRow() override;

private:
    // Every specified value in its model-parameter form.
    std::string ParamsText() const;
};

class CMacroBehaviorTemplate : public CBehaviorTemplate {
public:
    explicit CMacroBehaviorTemplate(PartsDatabase* parts = nullptr);
    CMacroBehaviorTemplate(const CMacroBehaviorTemplate& other) = default;
    CElementInList* Clone() const override { return new CMacroBehaviorTemplate(*this); }

    void Init() override;
    CBehavior* CreateBehavior() const override;
    void SetSubcktText(const std::string& text) override { m_subcktText = text; }
    void SetModelName(const std::string& name) override { m_secondName = name; }
    // By the SubCktText row of that model name; false, without a message,
    // when there is none.
    bool RestoreByModelName(const std::string& name, bool queryAgain);
    bool RestoreByOwner(int32_t ownerId, bool queryAgain);
    // The stored subcircuits and process models this subcircuit needs.
    void RestoreDependencies(const std::string& subcktName) override;
    void FillPinNames() override;
    void WriteModelLine(std::string& out) const override;
};

// The constructor of a behavior class from a template, registered by the
// model class it serves; classes join as they come.
using BehaviorConstructor = CBehavior* (*)(const CBehaviorTemplate& source);
void RegisterBehaviorClass(ModelClass code, BehaviorConstructor make);
BehaviorConstructor FindBehaviorClass(ModelClass code);
