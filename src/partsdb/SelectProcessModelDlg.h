#pragma once
// "Select Process Model": the process models of the circuit ("Local
// models") or of the parts database ("Database models"), filtered by model
// name, keyword and the device class the behavior serves, with the chosen
// model's text previewed. The answer is a process model for the circuit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Filter.h"

class CCktDoc;
class CPrimitiveModel;
class CPrimitiveModelTemplate;
class PartsDatabase;

class CSelectProcessModelDlg {
public:
    CSelectProcessModelDlg(PartsDatabase& parts, int deviceClass, const std::string& currentName,
                           CCktDoc* doc);
    ~CSelectProcessModelDlg();
    CSelectProcessModelDlg(const CSelectProcessModelDlg&) = delete;
    CSelectProcessModelDlg& operator=(const CSelectProcessModelDlg&) = delete;

    enum Mode { kLocal = 0, kDatabase = 1 };

    // ---- what the controls do ----
    void OnInitDialog();
    // "Apply Filter" and either radio button (the controls already read).
    void ApplyFilter();
    // The list selection changed (selectedName already read).
    void OnPreview();
    // "Select" or a double click: false, after the message, while the
    // dialog stays open.
    bool OnOk();

    Filter BuildFilter() const;

    // The chosen model, or null; the dialog holds one reference, which the
    // caller adds its own to.
    CPrimitiveModel* GetResult() const { return m_result; }

    // ---- control values ----
    std::vector<std::string> rows;
    std::string selectedName;
    std::string content;
    std::string description;
    std::string modelNameFilter;
    std::string manufacturer;
    std::string keywordFilter;
    std::string name;
    int mode = kDatabase;

private:
    void Refill();
    void SetResult(CPrimitiveModel* model);

    PartsDatabase& m_parts;
    int m_deviceClass;
    CCktDoc* m_doc;
    int32_t m_databaseId = -1;
    std::unique_ptr<CPrimitiveModelTemplate> m_template;
    CPrimitiveModel* m_candidate = nullptr;
    CPrimitiveModel* m_result = nullptr;
};
