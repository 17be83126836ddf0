/*
 * Keeps an owner's specified values as database rows and puts them back into a value list built
 * beforehand. Storing deletes the old rows and adds new ones; restoring only changes values
 * already in the list and creates none. Both go through the same owner filter and close the
 * recordset at the end.
 */
#include "partsdb/ParamValueRows.h"

#include "partsdb/PartsRecordsets.h"

namespace {

void OpenOwnerRows(CParmValueSet& rs, int16_t ownerKind, int32_t ownerId) {
    // A call that threw may have left the recordset open on another owner's rows.
    if (rs.IsOpen()) rs.Close();
    rs.SetFilter(Filter::Equals("modelClass", FieldValue(ownerKind)) &&
                 Filter::Equals("ownerID", FieldValue(ownerId)));
    rs.SetSort(Sort().By("id"));
    rs.Open();
}

void TakeRow(CValue& value, const CParmValueSet& row, bool atItsPosition) {
    value.SetSpecified(row.m_bGiven != 0);
    value.SetText(row.m_stringVal);
    // A text value stays one when the row calls it a text file.
    const bool keepString =
        atItsPosition && value.GetType() == kValueString && row.m_valueType == kValueTextFile;
    // The type is settled before Parse is given the text.
    if (!keepString) value.SetType(static_cast<uint16_t>(row.m_valueType));
    value.Parse(row.m_stringVal.c_str());
}

}  // namespace

void StoreParamValueRows(CParmValueSet& rs, int16_t ownerKind, int32_t ownerId, int16_t modelType,
                         const std::vector<std::unique_ptr<CValue>>& values) {
    OpenOwnerRows(rs, ownerKind, ownerId);
    for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
    for (size_t i = 0; i < values.size(); ++i) {
        const CValue* value = values[i].get();
        // An unspecified value gets no row, so deleting the old rows above is what makes it
        // forgotten.
        if (value == nullptr || !value->IsSpecified()) continue;
        rs.AddNew();
        const uint16_t kind = value->GetKind();
        const bool whole = kind == kValueBool || kind == kValueInteger;
        rs.m_intVal = whole ? static_cast<int32_t>(value->GetInteger()) : 0;
        // An integer 5 is stored as 5 and 5.0, a real 2.5 as 0 and 2.5.
        rs.m_floatVal = whole ? static_cast<double>(value->GetInteger()) : value->GetReal();
        rs.m_stringVal = value->GetText();
        rs.m_paramID = value->GetParamNumber();
        rs.m_modelType = modelType;
        rs.m_modelClass = ownerKind;
        rs.m_ownerID = ownerId;
        rs.m_bGiven = 1;
        rs.m_bSpecified = 1;
        // The position in the list, not a row count: with value 1 unspecified, the rows carry 0
        // and 2.
        rs.m_arrayIndex = static_cast<int16_t>(i);
        rs.m_valueType = static_cast<int16_t>(value->GetType());
        rs.Update();
    }
    rs.Close();
}

void RestoreParamValueRows(CParmValueSet& rs, int16_t ownerKind, int32_t ownerId,
                           std::vector<std::unique_ptr<CValue>>& values) {
    OpenOwnerRows(rs, ownerKind, ownerId);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.m_arrayIndex < 0) continue;
        const auto at = static_cast<size_t>(rs.m_arrayIndex);
        if (at < values.size() && values[at] && values[at]->GetParamNumber() == rs.m_paramID) {
            TakeRow(*values[at], rs, true);
            continue;
        }
        // The descriptor moved the value: its parameter number still finds it.
        for (auto& value : values) {
            if (value && value->GetParamNumber() == rs.m_paramID) TakeRow(*value, rs, false);
        }
    }
    rs.Close();
}
