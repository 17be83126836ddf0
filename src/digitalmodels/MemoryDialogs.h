#pragma once
// The ROM's "ROM properties" dialog as data (the RAMs' model properties are
// the General dialog's, ModelGeneralDialog.h). It works on a working copy of
// the model; its buttons act on that copy.
#include <cstdint>
#include <string>
#include <vector>

class CPart;
class TCustomDev;

struct CMemoryDlgData {
    TCustomDev* model = nullptr;  // the working copy, not owned
    std::string modelName;
    std::string description;
    std::string category;
    std::string manufacturer;
    std::string technology;
    std::string edifName;
    // The data file's name shown beside "File Name:".
    std::string fileName;

    // "Set Data File": a text file chosen, kept as the data file and read;
    // false when the chooser was cancelled.
    bool SetDataFile();
    // "Edit Data File": the edited text applied and kept.
    void EditDataFile(const std::string& text);
    // "Reload Contents": the kept text applied again.
    void ReloadContents();

protected:
    // A RAM starts from its contents text after any of the three.
    virtual void AfterContents() {}
};

// "ROM properties" (IDD 3099).
struct CRomPropertiesDlgData : CMemoryDlgData {
    std::string refName;  // "Part Reference Name"
    // The application's lists for the Category and Manufacturer combos.
    std::vector<std::string> categories;
    std::vector<std::string> manufacturers;
    // The part the ROM belongs to, for its current title; may be null.
    CPart* part = nullptr;

    // "Set Data File": as the memories do, then the reference name shows the
    // part's current title again (a name typed but not applied is dropped).
    bool ChooseDataFile();
    // "Edit Data File": the contents text in "Edit Text Field"; on OK the
    // model takes and keeps the edited text. True after OK.
    bool EditContentsText();
    // "Edit Pin Properties...", "Set Model Pins..." and "Edit Power
    // properties..." on the working copy; true after OK.
    bool EditPinProperties();
    bool SetModelPins();
    bool EditPowerProperties();
};
