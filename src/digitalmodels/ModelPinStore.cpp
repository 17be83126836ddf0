// A digital model pin as a row of [DigitalModelPins]. The custom and actual
// delays, the delay mode and the initial and defect values stay with the
// circuit file; the database keeps what a device type defines.
#include "digitalmodels/DigitalModelPin.h"
#include "partsdb/PartsRecordsets.h"

void TModelPin::StoreDB(CDigModelPinSet& rs, const std::string& modelName) const {
    rs.m_modelName = modelName;
    rs.m_PinName = m_name;
    rs.m_number = static_cast<int16_t>(m_number);
    rs.m_IsDynamic = isDynamic != 0;
    rs.m_IsTriState = isTriState != 0;
    rs.m_IsInverted = isInverted != 0;
    rs.m_IsOpenCollector = isOpenCollector != 0;
    rs.m_Direction = static_cast<uint8_t>(m_direction);
    rs.m_tphlmax = tphlMax.GetText();
    rs.m_tphlmin = tphlMin.GetText();
    rs.m_tphltyp = tphlTyp.GetText();
    rs.m_tplhmax = tplhMax.GetText();
    rs.m_tplhmin = tplhMin.GetText();
    rs.m_tplhtyp = tplhTyp.GetText();
    rs.Update();
}

void TModelPin::TakeRowKeepingName(const CDigModelPinSet& rs) {
    m_id = rs.m_ID;
    m_number = rs.m_number;
    m_position = rs.m_number;
    isDynamic = rs.m_IsDynamic != 0 ? 1 : 0;
    isTriState = rs.m_IsTriState != 0 ? 1 : 0;
    isInverted = rs.m_IsInverted != 0 ? 1 : 0;
    isOpenCollector = rs.m_IsOpenCollector != 0 ? 1 : 0;
    m_direction = rs.m_Direction;
    tphlMax.ParseRealUnlessMinusOne(rs.m_tphlmax);
    tphlMin.ParseRealUnlessMinusOne(rs.m_tphlmin);
    tphlTyp.ParseRealUnlessMinusOne(rs.m_tphltyp);
    tplhMax.ParseRealUnlessMinusOne(rs.m_tplhmax);
    tplhMin.ParseRealUnlessMinusOne(rs.m_tplhmin);
    tplhTyp.ParseRealUnlessMinusOne(rs.m_tplhtyp);
}

void TModelPin::RestoreDB(const CDigModelPinSet& rs) {
    TakeRowKeepingName(rs);
    m_name = rs.m_PinName;
    m_alias = rs.m_PinName;
}
