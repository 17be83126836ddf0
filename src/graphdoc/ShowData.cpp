/*
 * Stores and loads a SHOW result as nested owned arrays: device types hold devices, and devices
 * hold properties. One routine per class serves both directions, so the order of its calls is the
 * archive layout and must match data already stored. The closing functions tie the tree's lifetime
 * to the simulation result.
 */
#include "graphdoc/ShowData.h"

#include "results/SimulationResult.h"

Z9_IMPLEMENT_SERIAL(CShowProperty, Persistent, 0x80000011u)
Z9_IMPLEMENT_SERIAL(CDeviceData, Persistent, 0x80000011u)
Z9_IMPLEMENT_SERIAL(CDeviceTypeData, Persistent, 0x80000011u)
Z9_IMPLEMENT_SERIAL(CModelTypeData, Persistent, 0x80000011u)
Z9_IMPLEMENT_SERIAL(CShowData, Persistent, 0x80000011u)

template <class T>
void OwnedRecords<T>::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjArray(std::vector<Persistent*>(m_items.begin(), m_items.end()));
        return;
    }
    // Loading replaces the contents, so the old elements are deleted first.
    Clear();
    for (T* item : ar.ReadObjArrayAs<T>()) {
        // Null entries are dropped, so a loaded array can be shorter than the stored one.
        if (item == nullptr) continue;
        ar.Adopt(item);
        m_items.push_back(item);
    }
}

namespace {

// A flag byte other than 0 reads as 1.
void FlagByte(Archive& ar, uint8_t& flag) {
    if (ar.IsStoring()) {
        ar.WriteByte(flag);
    } else {
        flag = ar.ReadByte() != 0 ? 1 : 0;
    }
}

void Text(Archive& ar, std::string& text) {
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

}  // namespace

void CShowProperty::Serialize(Archive& ar) {
    Text(ar, m_name);
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
    Text(ar, m_text);
}

void CDeviceData::Serialize(Archive& ar) {
    m_properties.Serialize(ar);
    FlagByte(ar, m_flag);
    Text(ar, m_name);
}

void CDeviceTypeData::Serialize(Archive& ar) {
    m_devices.Serialize(ar);
    FlagByte(ar, m_flag);
    Text(ar, m_name);
}

void CModelTypeData::Serialize(Archive& ar) {
    m_records.Serialize(ar);
    Text(ar, m_name);
}

void CShowData::Serialize(Archive& ar) { m_records.Serialize(ar); }

// Deleting needs the complete CShowData, so that its destructor runs and frees the nested records.
void CSimulationResult::ShowDataDeleter::operator()(CShowData* data) const { delete data; }

void CSimulationResult::SetShowData(CShowData* data) { m_showData.reset(data); }
