#pragma once
// "Select Package": a package picked by name from the parts database's
// package names in the current PCB language.
#include <string>
#include <vector>

class PartsDatabase;

class CSelectPackageDlg {
public:
    explicit CSelectPackageDlg(PartsDatabase& parts) : m_parts(parts) {}

    // Loads the application's package names when it has none yet, then
    // lists them sorted.
    void OnInitDialog();
    // The selected row becomes the chosen name (empty without one).
    void OnOk();

    std::vector<std::string> rows;
    int selectedRow = -1;
    std::string chosenName;
    std::string language;

private:
    PartsDatabase& m_parts;
};
