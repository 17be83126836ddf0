// A PLD's text in the parts database ([File Based Subcircuit] under the
// model's id), its format code as a [Model Properties] row, and its EDIF
// property text.
#include <cstdio>
#include <cstdlib>

#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelTextStore.h"
#include "digitalmodels/PLDModel.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {


std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool IsBalancedPropertyText(const std::string& text) {
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty()) return true;
    if (trimmed[0] == ')') return false;
    int depth = 0;
    size_t start = 0;
    if (trimmed[0] == '(') {
        depth = 1;
        start = 1;
    }
    for (size_t i = start; i < trimmed.size(); ++i) {
        if (trimmed[i] == '(') ++depth;
        if (trimmed[i] == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

std::string TPLDmodel::WriteEdifProperties() const {
    std::string out = CDigitalModel::WriteEdifProperties();
    char line[64];
    std::snprintf(line, sizeof line, "(property PLDtype %i)\r\n", formatCode);
    out += line;
    if (IsBalancedPropertyText(text)) out += "(property Text\r\n" + text + ")\r\n";
    return out;
}

bool TPLDmodel::StoreDB(PartsDatabase& parts, int mode) {
    return StoreModelWithText(*this, parts, mode, textRowId, text, "TPLDmodel::StoreDB");
}

bool TPLDmodel::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    // A failed restore leaves the model as it found it: the restore works on
    // a copy and the model takes the copy only when it succeeded.
    TPLDmodel work(*this);
    CFileBasedSubcktSet& rows = *parts.m_pFileBasedSubcktSet;
    bool restored = false;
    try {
        work.SetModelGroup(4);
        OpenWhere(rows, Filter::Equals("parentID", FieldValue(id)));
        if (!rows.IsEOF()) {
            work.textRowId = rows.m_id;
            work.m_dbId = id;
            work.m_modelFilePath = rows.m_PathName;
            work.text = rows.m_FileContents;
        } else {
            work.SetTypeId(10);
        }
        rows.Close();
        restored = work.CDigitalModel::RestoreDB(parts, id, onRow);
    } catch (const DatabaseError&) {
        CloseWhenOpen(rows);
        ShowMessage("exception in TPLDModel::RestoreDB(long ownerID");
    }
    if (!restored) return false;
    // The database pin ids go to the compiled pins of the same name.
    std::vector<std::pair<std::string, int32_t>> storedPins;
    for (int i = 0; i < work.GetModelPinCount(); ++i) {
        if (const TModelPin* pin = work.GetModelPin(i))
            storedPins.emplace_back(pin->GetName(), pin->m_id);
    }
    CopyDevFrom(work);
    textRowId = work.textRowId;
    text = work.text;
    formatCode = work.formatCode;
    CompileText();
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        for (const auto& [name, dbId] : storedPins) {
            if (EqualsNoCase(name, pin->GetName())) {
                pin->m_id = dbId;
                break;
            }
        }
    }
    return true;
}

void TPLDmodel::StoreParams(PartsDatabase& parts, const std::string& name) {
    // Every row of the name goes, selected by a bound value, then the one
    // row of the format code.
    CDigitalModel::StoreParams(parts, name);
    CModelPropSet& rs = *parts.m_pModelPropSet;
    OpenWhere(rs, Filter::Equals("ModelName", name));
    rs.AddNew();
    rs.m_ModelName = name;
    rs.m_Name = "dataCat";
    char value[64];
    std::snprintf(value, sizeof value, "%e", static_cast<double>(formatCode));
    rs.m_Value = value;
    rs.Update();
    rs.Close();
}

void TPLDmodel::RestoreParams(PartsDatabase& parts, const std::string& name) {
    CModelPropSet& rs = *parts.m_pModelPropSet;
    OpenWhere(rs, Filter::Equals("ModelName", name));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.m_Name == "dataCat")
            formatCode = static_cast<int32_t>(std::strtol(rs.m_Value.c_str(), nullptr, 10));
    }
    rs.Close();
}
