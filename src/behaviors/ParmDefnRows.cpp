/*
 * Translates between parameter definitions in memory and their database rows. A store opens the
 * owner's rows, deletes them and adds new ones; a restore opens the same selection and turns each
 * row into an object. Rows are selected by owner id together with owner kind, since the id alone
 * does not tell the kinds apart.
 */
#include "behaviors/ParmDefnRows.h"

#include "behaviors/ParmDefn.h"
#include "partsdb/PartsRecordsets.h"

void OpenParmDefnRows(CParmDefnSet& rs, int32_t ownerId, const char* ownerKind) {
    if (rs.IsOpen()) rs.Close();
    rs.SetFilter(Filter::Equals("Model ID", FieldValue(ownerId)) &&
                 Filter::Equals("Model Type", ownerKind));
    // The fixed order also settles which row comes first when two carry the same array index.
    rs.SetSort(Sort().By("ID"));
    rs.Open();
}

void AddParmDefnRow(CParmDefnSet& rs, const CParmDefn& defn, int32_t ownerId, const char* ownerKind,
                    size_t position) {
    rs.AddNew();
    rs.m_defaultValue = defn.m_defaultValue;
    rs.m_typValue = defn.m_typValue;
    rs.m_ModelID = ownerId;
    rs.m_ModelType = ownerKind;
    rs.m_Name = defn.m_name;
    rs.m_Description = defn.m_description;
    rs.m_units = defn.m_units;
    rs.m_Type = static_cast<int32_t>(defn.m_flags);
    rs.m_isInput = defn.m_isInput != 0;
    rs.m_isOutput = defn.m_isOutput != 0;
    rs.m_isRequired = defn.m_isRequired != 0;
    // The place in the list is stored, not the definition's own m_arrayIndex, which may be out of
    // date.
    rs.m_arrayIndex = static_cast<int16_t>(position);
    rs.m_ParamID = defn.m_paramId;
}

std::unique_ptr<CParmDefn> ParmDefnFromRow(const CParmDefnSet& rs, int32_t ownerId, int slot) {
    auto defn = std::make_unique<CParmDefn>();
    defn->m_modelId = rs.m_ModelID;
    defn->m_typValue = rs.m_typValue;
    defn->m_defaultValue = rs.m_defaultValue;
    defn->m_description = rs.m_Description;
    defn->m_ownerId = ownerId;
    defn->m_modelType = rs.m_ModelType;
    defn->m_name = rs.m_Name;
    defn->m_units = rs.m_units;
    // The flags are a bit pattern kept in a signed column; the casts here and in AddParmDefnRow
    // carry the bits over unchanged.
    defn->m_flags = static_cast<uint32_t>(rs.m_Type);
    defn->m_isInput = static_cast<int16_t>(rs.m_isInput);
    defn->m_isOutput = static_cast<int16_t>(rs.m_isOutput);
    defn->m_isRequired = static_cast<int16_t>(rs.m_isRequired);
    defn->m_arrayIndex = static_cast<int16_t>(slot);
    defn->m_paramId = rs.m_ParamID;
    return defn;
}
