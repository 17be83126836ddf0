#pragma once
// "Select Simulation Model": a simulation model picked from the SimModels
// table, narrowed by name, category, manufacturer and keyword, with the
// chosen model's description and text previewed. The caller takes the chosen
// name and a clone of the previewed model after OK.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Filter.h"

class CBehavior;
class PartsDatabase;

class CSelectSimModelDlg {
public:
    CSelectSimModelDlg(PartsDatabase& parts, int32_t preselectId, int mode);
    ~CSelectSimModelDlg();
    CSelectSimModelDlg(const CSelectSimModelDlg&) = delete;
    CSelectSimModelDlg& operator=(const CSelectSimModelDlg&) = delete;

    // Names are listed cut to this many characters.
    static constexpr size_t kListedNameLength = 49;

    // ---- what the controls do ----
    void OnInitDialog();
    // "Apply Filter" (the controls already read).
    void ApplyFilter();
    // The list selection moved to `row` (-1: none); the preview follows.
    void OnSelectModel(int row);
    // Whether "Select" may be pressed: a model is previewed.
    bool CanSelect() const { return m_preview != nullptr; }

    Filter BuildFilter();
    void FillModelList(const Filter& filter);

    // The model the preview shows (owned by the dialog); null when none.
    CBehavior* GetPreview() const { return m_preview; }
    // The full name of the chosen model (a listed name may be cut).
    const std::string& GetSelectedName() const { return m_selectedFullName; }
    int32_t GetPreselectId() const { return m_preselectId; }

    // ---- control values ----
    std::string title;
    std::string category;
    std::string keyword;
    std::string modelText;
    std::string nameFilter;
    std::string manufacturer;
    std::string description;
    // The list's rows, as shown, and the row selected.
    std::vector<std::string> rows;
    int selectedRow = -1;
    std::vector<std::string> manufacturers;
    std::vector<std::string> categories;
    // 0 pure digital, 1 mixed, 2 schematic only: which internal types list.
    int circuitMode = 1;

private:
    void DeletePreview();

    PartsDatabase& m_parts;
    int32_t m_preselectId;
    int m_mode;
    CBehavior* m_preview = nullptr;
    // The full name behind each row.
    std::vector<std::string> m_fullNames;
    std::string m_selectedFullName;
};

// The circuit mode of the active circuit, kept for the model choosers.
int& ActiveCircuitModeForModels();
