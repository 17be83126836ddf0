/*
 * Sets the defaults of a subcircuit text model and stores its pin names and two texts after the
 * base record, in one fixed order for both directions.
 */
#include "behaviors/SubTextModel.h"

Z9_IMPLEMENT_SERIAL(CSubTextModel, CDevModel, ClassRecord::kVersionable | 0)

CSubTextModel::CSubTextModel() { InitDefaults(); }

void CSubTextModel::InitDefaults() {
    params.clear();
    descriptor = nullptr;
    linkKind = 0;
    deviceKind = 17;
    secondCode = 35;
    name = "SUBCKT";
}

void CSubTextModel::Serialize(Archive& ar) {
    CDevModel::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_pinNames.size()));
        for (const std::string& pin : m_pinNames) ar.WriteString(pin);
        ar.WriteString(m_subcktText);
        ar.WriteString(m_secondText);
        return;
    }
    // Emptied first, because the loop appends: loading into a used object would otherwise keep its
    // old pins.
    m_pinNames.clear();
    const uint32_t count = ar.ReadCount();
    for (uint32_t i = 0; i < count; ++i) m_pinNames.push_back(ar.ReadString());
    m_subcktText = ar.ReadString();
    m_secondText = ar.ReadString();
}
