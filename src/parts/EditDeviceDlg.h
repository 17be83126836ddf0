#pragma once
// "Edit Device": a device instance as a whole (its instance name, title,
// description, category, manufacturer, family name, package, the names of
// its sub-parts and, through "Set up Device Pins", its pin map). The dialog
// works on a copy of the instance holding copies of its parts; the caller
// reads the copy, the instance name and the sub-part names after OK.
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CPart;
class CPartPackage;
class CSymbolTemplate;
class DrawContext;
class PartsDatabase;

class CEditDeviceDlg {
public:
    // Mode 2 starts a new device; otherwise the part's device instance is
    // copied. `parts` null: the application's database.
    CEditDeviceDlg(int mode, CPart* part, PartsDatabase* parts = nullptr);
    ~CEditDeviceDlg();
    CEditDeviceDlg(const CEditDeviceDlg&) = delete;
    CEditDeviceDlg& operator=(const CEditDeviceDlg&) = delete;

    // ---- what the controls do ----
    void OnInitDialog();
    void OnSelectSubPart(int row);
    void OnInstanceNameChanged(const std::string& text);
    void OnPartsPerPkgChanged(int value);
    void OnChangeSubPartNames();
    // Package "...": runs "Select Package" and takes the chosen package.
    void OnSelectPackage();
    // The package named as "Select Package" gave it, looked up as the
    // language asks.
    void TakeChosenPackage(const std::string& chosen);
    // "Connect Part Pins to Package Pins".
    void OnConnectPins();
    void OnOk();
    // The active sub-part's symbol and the package's, 5 units inside their
    // frames and clipped to them.
    void DrawActivePart(DrawContext& dc, const CRect& frame) const;
    void DrawPackage(DrawContext& dc, const CRect& frame);

    CPartPackage* GetWorkingInstance() const { return m_working; }
    CPart* GetActivePart() const { return m_activePart; }

    // ---- control values ----
    std::string instanceName;
    std::string description;
    std::string category;
    std::string manufacturer;
    std::string deviceTitle;
    std::string familyName;
    int partsPerPkg = 0;
    std::vector<std::string> subPartNames;
    // The rows of the sub-part list: name, and the part's device title.
    std::vector<std::string> subPartRows;
    int selectedRow = -1;
    std::string activeText;
    std::string packageText;
    std::string packageDescription;

private:
    PartsDatabase* Parts() const;
    void FillSubParts();
    void ShowPackage();
    // The recordset row the package is filled from; false when none.
    bool RestorePackageByName(const std::string& name);
    bool RestorePackageByAlias(const std::string& alias, const std::string& language);

    CPartPackage* m_working = nullptr;
    CPart* m_activePart = nullptr;
    PartsDatabase* m_parts = nullptr;
    std::unique_ptr<CSymbolTemplate> m_packageSymbol;
    bool m_packageSymbolRead = false;
};
