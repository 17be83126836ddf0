#pragma once
// The "General" dialog of a placed digital model as data: the model's names,
// type, category, manufacturer and technology, the part's designator, and
// the buttons that open the pin, initial-state, power and further property
// dialogs on the dialog's working copy. The memories' model properties add
// their "Initial Internal State" buttons to it.
#include <cstdint>
#include <string>
#include <vector>

class CBehavior;
class CCktDoc;
class CDigitalModel;
class CPartBase;
class PartsDatabase;
class TCustomDev;

// The buttons every model dialog shares, acting on a working copy; each
// opens its dialog on a further copy and takes the result on OK.
// "Edit Pin Properties...": false after the message when there is no model.
bool EditModelPinProperties(CDigitalModel* work, const char* noModelMessage);
// "Set Model Pins...".
bool SetModelPins(CDigitalModel& work);

// The catalog names a model dialog shows: the names of the model's category
// and manufacturer ids where its own names are empty; a model without a
// manufacturer (id -1) keeps an empty one. Nothing without a database.
void LookUpCatalogNames(PartsDatabase* parts, CBehavior& model);
// On OK: the ids of the model's category and manufacturer names; a name the
// database does not hold yet is added to it.
void StoreCatalogIds(PartsDatabase* parts, CBehavior& model);

class CDigModelGeneralDlgData {
public:
    CDigModelGeneralDlgData() = default;
    virtual ~CDigModelGeneralDlgData();
    CDigModelGeneralDlgData(const CDigModelGeneralDlgData&) = delete;
    CDigModelGeneralDlgData& operator=(const CDigModelGeneralDlgData&) = delete;

    // Construction and opening on a copy of `model`; the parts database
    // gives the combos' names and ids (none: empty lists).
    void Begin(const CDigitalModel& model, PartsDatabase* parts);

    // The buttons.
    bool EditPinProperties();
    bool SetModelPins();
    bool SetInitialState();
    bool EditPowerProperties();
    void EditMoreProperties();
    // OK: false after "name is empty.  can't save"; otherwise the copy takes
    // the fields, with the category and manufacturer ids looked up (new
    // names are added to the database).
    bool Accept();

    CDigitalModel* Copy() const { return copy; }

    int32_t mode = 1;
    CDigitalModel* copy = nullptr;  // the working copy, one reference held
    PartsDatabase* parts = nullptr;
    CCktDoc* doc = nullptr;
    CPartBase* part = nullptr;
    int32_t manufacturerId = 0;
    int32_t categoryId = 0;
    std::vector<std::string> technologies, manufacturers, categories;
    bool moreEnabled = false;
    std::string modelName, modelType, category, description, manufacturer, technology;
    std::string refName;  // "Part Reference Designator"
    std::string edifName;

protected:
    // "Set Initial State" takes the edited copy back through this.
    virtual void TakeInitialState(CDigitalModel& edited);
};

// The RAMs' model properties: the General dialog with the "Initial Internal
// State" group and the data file's name; no designator.
class CDigModelPropertiesDlgData : public CDigModelGeneralDlgData {
public:
    // As the General dialog's, then the model name starts from the part's
    // name before the copy's.
    void BeginMemory(const TCustomDev& model, PartsDatabase* parts);
    TCustomDev* Memory() const;

    // "Set Data File": false when the chooser was cancelled.
    bool SetDataFile();
    // "Edit Data File": the contents text edited; true after OK.
    bool EditDataFile();
    // "Reload Contents".
    void ReloadContents();

    std::string fileName;  // shown beside "File Name:"

protected:
    void TakeInitialState(CDigitalModel& edited) override;

private:
    // The RAM then starts from its contents text.
    void ContentsMode();
};
