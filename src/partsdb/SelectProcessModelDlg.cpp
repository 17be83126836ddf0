/*
 * Fills a list of process models from either the parts database or the circuit, previews the
 * selected one and turns it into the dialog's result. A change of filter or source goes through
 * ApplyFilter, which rebuilds the rows and then previews selectedName. The preview leaves what it
 * found in m_template (database) or m_candidate (circuit), and OnOk reads the one that belongs to
 * the current mode, so a preview has to come first. Either way the device class is compared before
 * the model becomes m_result, which keeps its reference until it is replaced or the dialog is
 * destroyed.
 */
#include "partsdb/SelectProcessModelDlg.h"

#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "platform/Ui.h"

namespace {

// The word "Unspecified", in any case, counts as no filter, just like an empty field.
bool IsUnset(const std::string& text) { return text.empty() || EqualsNoCase(text, "Unspecified"); }

std::string TrimLeft(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first);
}

constexpr const char* kWrongClass = "Wrong device class... can't use as the model.";

}  // namespace

CSelectProcessModelDlg::CSelectProcessModelDlg(PartsDatabase& parts, int deviceClass,
                                               const std::string& currentName, CCktDoc* doc)
    : selectedName(currentName), m_parts(parts), m_deviceClass(deviceClass), m_doc(doc) {}

CSelectProcessModelDlg::~CSelectProcessModelDlg() { SetResult(nullptr); }

void CSelectProcessModelDlg::SetResult(CPrimitiveModel* model) {
    // The new reference is taken before the old one is dropped: if the same model is passed again,
    // releasing first could destroy it.
    if (model != nullptr) model->AddRef();
    if (m_result != nullptr) m_result->Release();
    m_result = model;
}

void CSelectProcessModelDlg::OnInitDialog() {
    // The name handed in only picks the starting list; Refill then clears or replaces it.
    mode = selectedName.empty() ? kDatabase : kLocal;
    ApplyFilter();
}

Filter CSelectProcessModelDlg::BuildFilter() const {
    Filter filter;
    // The name filter matches from the start, so "NPN" becomes "NPN*", while the keyword below may
    // stand anywhere in the description.
    if (!IsUnset(modelNameFilter))
        filter = filter && Filter::Like("modelName", modelNameFilter + "*");
    if (!IsUnset(keywordFilter))
        filter = filter && Filter::Like("Description", "*" + keywordFilter + "*");
    // A negative class adds no condition. If class 3 had the type codes 7 and 8, the condition
    // would read: class is 3, or class is -1 and the model type is 7 or 8.
    if (m_deviceClass >= 0) {
        Filter ofClass = Filter::Equals("deviceClassID", m_deviceClass);
        // Rows of an older database say -1; their model type gives the class.
        std::vector<FieldValue> codes;
        for (int code : CPrimitiveModel::CodesForDeviceClass(m_deviceClass))
            codes.emplace_back(code);
        if (!codes.empty())
            ofClass = ofClass || (Filter::Equals("deviceClassID", -1) &&
                                  Filter::In("modelClassID", std::move(codes)));
        filter = filter && ofClass;
    }
    return filter;
}

void CSelectProcessModelDlg::ApplyFilter() {
    Refill();
    OnPreview();
}

void CSelectProcessModelDlg::Refill() {
    rows.clear();
    if (mode == kDatabase) {
        if (!m_parts.m_pRezerModSet) return;
        CRezerModSet& rs = *m_parts.m_pRezerModSet;
        try {
            // The recordset belongs to m_parts and is shared, so it may still be open under
            // another filter.
            if (rs.IsOpen()) rs.Close();
            rs.SetFilter(BuildFilter());
            rs.Open();
            for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(TrimLeft(rs.m_modelName));
        } catch (const DatabaseError& e) {
            ReportDaoException(e);
        }
        // Reached after a failed read too, so the shared recordset is not left open; rows read
        // before the error stay listed.
        if (rs.IsOpen()) rs.Close();
        selectedName = rows.empty() ? std::string() : rows.front();
        return;
    }
    // The local list selects nothing: the preview waits for a click.
    selectedName.clear();
    if (m_doc == nullptr) return;
    for (CElementInList* e : m_doc->GetProcessModels()) {
        const auto* model = dynamic_cast<const CPrimitiveModel*>(e);
        // Circuit models are matched by class alone; the name and keyword filters do not apply to
        // this list.
        if (model != nullptr && model->ServedDeviceClass() == m_deviceClass)
            rows.push_back(model->GetName());
    }
}

void CSelectProcessModelDlg::OnPreview() {
    if (selectedName.empty()) return;
    if (mode == kDatabase) {
        m_template.reset();
        // The template is built aside and moved into m_template only once the restore has
        // succeeded, so OnOk cannot pick up a half-read one.
        auto restored = std::make_unique<CPrimitiveModelTemplate>(&m_parts);
        if (!restored->RestoreDB(selectedName)) {
            ShowMessage("Attempt to restore process model " + selectedName + " failed.");
            return;
        }
        m_template = std::move(restored);
        m_databaseId = m_template->GetDatabaseId();
        description = m_template->GetDescription();
        content = TrimLeft(m_template->GetModelText());
        name = m_template->GetModelName();
        return;
    }
    m_candidate = nullptr;
    if (m_doc == nullptr) return;
    for (CElementInList* e : m_doc->GetProcessModels()) {
        auto* model = dynamic_cast<CPrimitiveModel*>(e);
        // The loop runs on after a match, so among models of the same name the last one becomes
        // the candidate.
        if (model != nullptr && model->GetName() == selectedName) m_candidate = model;
    }
    if (m_candidate == nullptr) return;
    description = m_candidate->m_description;
    content = m_candidate->WriteModelText();
    name = m_candidate->GetName();
}

bool CSelectProcessModelDlg::OnOk() {
    if (mode == kDatabase && m_template) {
        if (m_template->GetDeviceClass() != m_deviceClass) {
            ShowMessage(kWrongClass);
            return false;
        }
        // A database choice creates a new model from the template, whereas a local choice below
        // hands back the circuit's own object.
        auto* made = new CPrimitiveModel(*m_template);
        SetResult(made);
        made->SetDocument(m_doc);
        m_template.reset();
        return true;
    }
    if (mode == kLocal && m_candidate != nullptr) {
        m_candidate->SetDocument(m_doc);
        if (m_candidate->ServedDeviceClass() != m_deviceClass) {
            ShowMessage(kWrongClass);
            return false;
        }
        SetResult(m_candidate);
        return true;
    }
    return true;
}
