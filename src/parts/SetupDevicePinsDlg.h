#pragma once
// "Set up Device Pins": the symbol pins of a device's sections connected to
// the pads of its package, that is, the pin map of a device instance. The
// dialog works on a copy of the instance holding copies of its parts; the
// caller takes the copy's pin map after OK.
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CCktDoc;
class CPackagePin;
class CPart;
class CPartPackage;
class CSymbolTemplate;
class DrawContext;
class PartsDatabase;

// A copy of a device instance (one reference) with an unselected copy of
// each of its parts at the part's slot.
CPartPackage* MakeDeviceWorkingCopy(const CPartPackage& device);
// The part copies taken out of the copy and deleted, then the copy itself,
// whatever its count.
void DeleteDeviceWorkingCopy(CPartPackage* copy);

class CSetupDevicePinsDlg {
public:
    CSetupDevicePinsDlg();
    ~CSetupDevicePinsDlg();
    CSetupDevicePinsDlg(const CSetupDevicePinsDlg&) = delete;
    CSetupDevicePinsDlg& operator=(const CSetupDevicePinsDlg&) = delete;

    // Takes the working copy (see MakeDeviceWorkingCopy); the dialog deletes it.
    void SetDevice(CPartPackage* device) { m_device = device; }
    CPartPackage* GetDevice() const { return m_device; }
    CPart* GetActivePart() const { return m_activePart; }

    // "01" .. "09", then plain decimal.
    static std::string NumberText(int n);
    // The sum of the sections of all groups of the device.
    int CountPartSlots() const;

    // ---- what the controls do ----
    void OnInitDialog();
    void OnSelectActivePart(int group);
    void OnPartsPerPkgChanged(int value);
    void OnShowMatched();
    void OnShowAll();
    void OnToggleOrder();
    // The row selections: a connection row, a part-pin row text, a
    // package-pin row text.
    void OnSelectConnection(int row);
    void OnSelectPartPin(const std::string& rowText);
    void OnSelectPackagePin(const std::string& rowText);
    // "==>": false, after the message, when the connection is refused.
    bool OnConnect();
    void OnDisconnect();
    // The selected connection replaced by the boxes' one, only when that
    // passes the checks.
    bool OnAcceptChange();
    void OnAddSpecialPin();
    // The active part's symbol and the package's symbol, each 5 units inside
    // its frame and clipped to it.
    void DrawActivePart(DrawContext& dc, const CRect& frame) const;
    void DrawPackage(DrawContext& dc, const CRect& frame);

    std::string FormatConnection(const CPackagePin& entry) const;
    void FillPackagePins();
    void FillConnections();
    void FillPartPins();
    void FillAllPartPins();

    // ---- control values ----
    std::vector<std::string> groupNames;
    int activeGroup = -1;
    int partsPerPkg = 0;
    std::string packageName;
    std::string deviceName;
    std::vector<std::string> partPinRows;
    std::vector<std::string> packagePinRows;
    std::vector<std::string> connectionRows;
    int selectedConnection = -1;
    std::string partPinSelection;
    std::string packagePinSelection;
    bool symbolFirst = false;
    std::string orderButtonText = "Package Pin / Symbol Pin";
    int showMatched = 0;
    int showAll = 0;
    std::string group;
    std::string part;
    std::string symbolPinName;
    std::string packagePinNumber;
    std::string devicePinName;
    // The parts database for the package symbol and for templates; the
    // application's when not set.
    PartsDatabase* parts = nullptr;

private:
    int PadCount() const;
    PartsDatabase* Parts() const;
    void RefillPartPins();
    // The checks of a new connection; `skip` is an entry left out of them
    // (the one a change replaces).
    bool CheckConnection(const CPackagePin* skip) const;
    void AppendConnection();
    CPackagePin* EntryOfRow(int row) const;
    int PositionOfRow(int row) const;
    std::vector<std::string> BuildKeyTable();
    void AddPartRows(const CPart& rep, const std::string& letters, bool single, bool allForm,
                     bool active, const std::vector<std::string>& keys,
                     std::vector<std::string>& added);
    void SelectRowsForSelections();

    CPartPackage* m_device = nullptr;
    CPart* m_activePart = nullptr;
    std::unique_ptr<CSymbolTemplate> m_packageSymbol;
    bool m_packageSymbolRead = false;
    // The pin-map position behind each connection row.
    std::vector<int> m_rowPositions;
};
