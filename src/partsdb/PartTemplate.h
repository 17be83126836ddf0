#pragma once
// A part as the parts database describes it, gathered into one object
// before it is placed: its row, symbol (after the symbol-style choice),
// model and other-domain partner, package, further sections and pin map.
// Every road that puts a part into a circuit makes one, lets it make the
// placed part of the right class, and releases it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/MyObArray.h"
#include "platform/Geometry.h"

class CBehavior;
class CBehPin;
class CCktDoc;
class CPackage;
class CPart;
class CPartPackage;
class CPartPin;
class CPin;
class CSymbolTemplate;
class PartsDatabase;

// The symbol style of new parts, taken from the active circuit: 0 "USA
// (ANSI)", 1 "European (DIN) ", 2 "IEEE".
inline int SymbolStyle = 0;

// What a section match needs of an imported Eagle part.
struct EaglePartPins {
    std::vector<std::string> pinNames;
    std::string packageName;
    std::string libraryName;
};

class CPartTemplate : public CElementInList {
    Z9_DECLARE_SERIAL(CPartTemplate)
public:
    // An empty template reading through the given database.
    explicit CPartTemplate(PartsDatabase* parts = nullptr);
    // Takes the symbol template and the behavior (one reference) as they
    // are; the symbol template's owner becomes this template.
    CPartTemplate(CSymbolTemplate* symbol, CBehavior* behavior, CCktDoc* doc,
                  PartsDatabase* parts = nullptr);
    // Deep copies of symbol, models, package, sections and pins; the family
    // name, package name, value, description, prefix, group start and the
    // two pin-name maps stay empty in the copy.
    CPartTemplate(const CPartTemplate& other);
    CPartTemplate& operator=(const CPartTemplate&) = delete;
    ~CPartTemplate() override;
    // A copy holding one reference.
    CElementInList* Clone() const override;

    // Version word, element base, the seven texts, then what later versions
    // added: symbol and model names, the pins, the value.
    void Serialize(Archive& ar) override;
    int GetDatabaseID() const override { return m_dbId; }
    void SetDatabaseID(int32_t id) { m_dbId = id; }
    std::string GetDeviceName() const { return m_deviceName; }
    // The symbol's bounds; empty without a symbol.
    CRect GetSymbolRect() const;
    void ResetRestoreState();

    // ---- restoring (PartTemplate.cpp) ----
    // Fills the template from the Parts row of that id (or the row the
    // recordset stands on). False, after the message, when the row is
    // missing or could not be read whole; false without one for a part
    // without a symbol.
    bool RestoreFull(int32_t id, bool seek, bool withSections);
    // False, without a message, when no part has that device name.
    bool RestoreFullByName(const std::string& deviceName);
    // Moves pin labels of an imported Eagle part out of the pins' way.
    void AdjustEagleLabels();

    // ---- pins (PartTemplatePins.cpp) ----
    // The pin map from the [partPins] rows of the part, without repeats.
    // False, after the message, when the rows could not be read whole.
    bool RestorePartPinsDB();
    // The template or section that covers a pin group; null when none does.
    CPartTemplate* FindSection(const std::string& groupName);
    CBehPin* FindModelPinById(int32_t pinId, const std::string& groupName);
    CPin* FindSymbolPinById(int32_t pinId, const std::string& groupName);
    CPin* FindSymbolPinByName(const std::string& name) const;
    // Every active pin names a pin of its section's symbol; the first that
    // does not is told to the user.
    bool CheckPinConsistency();

    // ---- placing (PartTemplatePlace.cpp) ----
    // The placed part of the class the model calls for, with the model of
    // the circuit's domain when the template has one. The caller owns it.
    CPart* CreatePart(CCktDoc* doc);
    // The other-domain model becomes the model, and the pins' model pin
    // names follow it through the pin-name maps.
    void SwapDomainModels();
    // A device instance of the template's package; null without package.
    CPartPackage* CreatePackage(CCktDoc* doc);
    // The section an Eagle part's pins stand for; null when its pins are all
    // common (`commonOnly` set) or fit no section (after the message).
    CPartTemplate* MatchEagleSection(const EaglePartPins& eaglePart, std::string& group,
                                     bool& commonOnly);

    PartsDatabase* GetParts() const { return m_parts; }
    void SetParts(PartsDatabase* parts) { m_parts = parts; }
    CBehavior* GetBehavior() const { return m_pBehavior; }
    CBehavior* GetAltBehavior() const { return m_pAltBehavior; }
    CSymbolTemplate* GetSymbol() const { return m_pSymbol; }
    CPackage* GetPackage() const { return m_pPackage; }
    const std::vector<CPartTemplate*>& GetSections() const { return m_sections; }
    // A device of several sections, each placed as a part of its own.
    bool HasSeveralSections() const { return m_partsPerPackage > 1 || !m_sections.empty(); }
    // Takes one reference on the behavior; the old one is let go.
    void SetBehavior(CBehavior* behavior);
    void SetAltBehavior(CBehavior* behavior);
    // Takes the symbol template and becomes its owner.
    void SetSymbol(CSymbolTemplate* symbol);
    // Takes the package; the old one is let go.
    void SetPackage(CPackage* package);
    // Takes a section template (one reference).
    void AddSection(CPartTemplate* section);
    // Appends a part pin, which takes its position as its list index.
    void AddPartPin(CPartPin* pin);
    // The pins; removed ones leave empty slots.
    const CMyObArray& GetPartPins() const { return m_partPins; }
    int CountPartPins() const;

    int32_t m_isDevice = 1;
    int32_t m_groupStart = 0;
    std::string m_familyName;
    int32_t m_partsPerPackage = 0;
    std::string m_packageName;
    std::string m_value;
    std::string m_eaglePartName;
    int32_t m_categoryId = 0;
    int32_t m_manufacturerId = 0;
    std::string m_category;
    std::string m_manufacturer;
    std::string m_description;
    std::string m_deviceName;
    std::string m_schName;
    int32_t m_dbId = -1;
    std::string m_keywords;
    int32_t m_modelId = -1;
    std::string m_reservedText1;
    std::string m_reservedText2;
    std::string m_modelName;
    std::map<std::string, std::string> m_analogToDigitalPins;
    std::map<std::string, std::string> m_digitalToAnalogPins;
    int32_t m_symbolId = -1;
    std::string m_symbolName;

private:
    // The row the Parts recordset stands on, into the plain fields.
    void TakePartsRow();
    // The symbol by id, then the style's counterpart when the database has
    // one. False for a part without a symbol.
    bool RestoreSymbol(int32_t symbolId);
    void ApplySymbolStyle();
    // The model and, through [AD Model Map], its other-domain partner.
    void RestoreModels(int32_t modelId);
    void RestorePackage();
    void RestoreSections();
    void ReleaseOwned();
    // The clean-up pass after reading the pin map: empty pins and repeats
    // leave empty slots.
    void RemoveRepeatedPins();
    // The template whose symbol and behavior serve a pin group.
    CPartTemplate* TemplateForGroup(const std::string& groupName, bool ownWhenUncovered);

    PartsDatabase* m_parts = nullptr;
    std::vector<CPartTemplate*> m_sections;
    CPackage* m_pPackage = nullptr;
    CMyObArray m_partPins;
    CBehavior* m_pBehavior = nullptr;
    CBehavior* m_pAltBehavior = nullptr;
    CSymbolTemplate* m_pSymbol = nullptr;
};

// The constructor of a special part class from a template and a circuit;
// the classes register by the model group and model class (or digital
// type, for group 4) of the models they serve, -1 standing for any class.
// Whatever has no class registered is placed as a plain part.
using PartConstructor = CPart* (*)(CPartTemplate& partTemplate, CCktDoc* doc);
void RegisterPartClass(int modelGroup, int modelClass, PartConstructor make);
// The constructor registered for the model's group and class; null when
// a plain part serves.
PartConstructor FindPartClass(int modelGroup, int modelClass);

// The first template of the list whose device name is the name, ignoring
// case; null when none.
bool FindPartTemplate(const std::vector<CPartTemplate*>& list, const std::string& name,
                      CPartTemplate*& found);
// The first element whose database id is the id; null when none.
bool FindTemplateByDbId(const CMyObArray& array, int32_t id, CElementInList*& found);

// A restored template holding one reference; null when the database has no
// part of that device name.
CPartTemplate* RestorePartTemplateByName(PartsDatabase& parts, const std::string& deviceName);
// The template an Eagle part stands for, through the database's Eagle map
// when it names one; null when it maps to "NULL" or nothing fits.
CPartTemplate* FindPartTemplateForEaglePart(PartsDatabase& parts, const std::string& firstName,
                                            const std::string& secondName);
