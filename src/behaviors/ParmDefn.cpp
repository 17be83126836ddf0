/*
 * Compares parameter definitions and moves them to and from circuit files, where the version of
 * the file decides whether the required flag is present.
 */
#include "behaviors/ParmDefn.h"

#include "model/TextUtil.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CParmDefn, Persistent, 0x80000000u)

namespace {
// Files from this version on carry the required flag.
constexpr uint16_t kVersionIsRequired = 52;
}  // namespace

bool CParmDefn::DiffersFrom(const CParmDefn& other) const {
    // The typical value, the units, the output flag and the ids are left out, so definitions that
    // differ only there count as equal. The input flag is compared as yes or no: 1 and -1 are the
    // same.
    return m_defaultValue != other.m_defaultValue ||
           !EqualsNoCase(m_description, other.m_description) ||
           !EqualsNoCase(m_modelType, other.m_modelType) || !EqualsNoCase(m_name, other.m_name) ||
           m_flags != other.m_flags || m_arrayIndex != other.m_arrayIndex ||
           (m_isInput == 0) != (other.m_isInput == 0) || m_isRequired != other.m_isRequired;
}

void CParmDefn::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_modelId << m_typValue << m_defaultValue << m_description << m_ownerId << m_modelType
           << m_name << m_units << m_flags << m_isInput << m_isOutput << m_arrayIndex << m_paramId;
        if (FileVersionWritten >= kVersionIsRequired) ar << m_isRequired;
    } else {
        ar >> m_modelId >> m_typValue >> m_defaultValue >> m_description >> m_ownerId >>
            m_modelType >> m_name >> m_units >> m_flags >> m_isInput >> m_isOutput >>
            m_arrayIndex >> m_paramId;
        // Older files lack the field, so it is cleared first: version 51 leaves 0, version 52
        // reads the stored value.
        m_isRequired = 0;
        if (FileVersionRead >= kVersionIsRequired) ar >> m_isRequired;
    }
}
