#pragma once
// The device page of an older device's property sheet: the parameter list
// with one row per settable parameter, the fields of the selected row and
// the device's name. It edits a working copy of the parameters; OK hands
// name and values to the device. The window binds its controls to this.
#include <memory>
#include <string>
#include <vector>

#include "model/Value.h"

class CDevice;

class CDevProp {
public:
    // Edit limits of the page's fields (device name, 2248 and units).
    static constexpr size_t kDeviceNameFieldLimit = 20;
    static constexpr size_t kField2248Limit = 25;
    static constexpr size_t kUnitsFieldLimit = 100;
    // At most this many characters of the value field are parsed.
    static constexpr size_t kValueParseLimit = 20;
    // List box tab stops, in dialog units.
    static constexpr int kTabStops[2] = {75, 200};

    explicit CDevProp(CDevice& device);

    // Fills the list and shows the first row.
    void OnInitDialog();
    // The list box rows: name, tab, description, tab, value text.
    const std::vector<std::string>& GetRows() const { return m_rows; }
    int GetSelection() const { return m_selection; }
    // Selecting a row (list box 2009) fills the fields from its parameter.
    void SelectRow(int row);
    // Leaving the value field (2071) parses it into the selected parameter.
    void OnValueFieldLeft();
    // The Accept button (2019); false, after the message, without a selection.
    bool OnAccept();
    // OK: the device takes the name field and copies of the page's values.
    void OnOK();

    // The working copy of the device's parameters, one per list row.
    const std::vector<std::unique_ptr<CValue>>& GetParams() const { return m_params; }

    // The row's text as the list shows it.
    std::string RowText(int row) const;

    // Edit fields: description (2015), name (2012), value (2071), the
    // boolean "T"/"F" field, the device name (2081) and units (2243).
    std::string description;
    std::string paramName;
    std::string valueText;
    std::string boolText;
    std::string deviceName;
    std::string units;

private:
    // The descriptor row a list row stands for, -1 when none.
    int DescriptorRow(int row) const;
    CValue* ParamAt(int row) const;

    CDevice& m_device;
    std::vector<std::unique_ptr<CValue>> m_params;
    std::vector<std::string> m_rows;
    int m_selection = -1;
};

// A description as the parameter list shows it: its first 25 characters and
// "..." when it is longer than 30.
std::string ShortParamDescription(const std::string& text);
