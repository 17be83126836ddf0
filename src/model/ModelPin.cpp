#include "model/ModelPin.h"

#include <algorithm>

#include "model/Wire.h"

CModelPin::~CModelPin() {
    ModelPinsChanged();
    for (const auto& link : m_wires) {
        if (CWire* wire = link.Get()) wire->ForgetModelPin(this);
    }
    if (CWire* wire = m_currentWire.Get()) wire->ForgetModelPin(this);
}

bool CModelPin::IsActiveDigital() const {
    return IsDigitalModelPin() && GetModel() != nullptr && !GetModel()->IsMarker();
}

bool CModelPin::CarriesDigital() const {
    if (IsDigitalModelPin() && (GetModel() == nullptr || !GetModel()->IsMarker())) return true;
    return IsDigital();
}

bool CModelPin::IsOnWire(const CWire* wire) const {
    return std::any_of(m_wires.begin(), m_wires.end(),
                       [wire](const LiveLink<CWire>& link) { return link.Is(wire); });
}

CWire* CModelPin::GetFirstWire() const {
    for (const auto& link : m_wires) {
        if (CWire* wire = link.Get()) return wire;
    }
    return nullptr;
}

void CModelPin::AddWire(CWire* wire) {
    if (wire == nullptr || IsOnWire(wire)) return;
    m_wires.emplace_back(wire);
    ModelPinsChanged();
}

void CModelPin::RemoveWire(CWire* wire) {
    std::erase_if(m_wires, [wire](const LiveLink<CWire>& link) { return link.Raw() == wire; });
    if (m_currentWire.Raw() == wire) m_currentWire = nullptr;
    ModelPinsChanged();
}

void CModelPin::DetachAllWires() {
    std::vector<LiveLink<CWire>> wires;
    wires.swap(m_wires);
    ModelPinsChanged();
    for (const auto& link : wires) {
        CWire* wire = link.Get();
        if (wire != nullptr && wire->HasModelPin(this)) wire->ForgetModelPin(this);
    }
}

void CModelPin::ConnectWire(CWire* wire) {
    if (wire == nullptr) {
        DetachAllWires();
        SetCurrentWire(nullptr);
        return;
    }
    // The digital kernel and the deck read the current wire of a pin its
    // loader or the pin rebuild connected; it is the one wire the pin is on.
    SetCurrentWire(wire);
    if (IsOnWire(wire)) return;
    if (!m_wires.empty()) DetachAllWires();
    m_wires.emplace_back(wire);
    ModelPinsChanged();
    if (!wire->HasModelPin(this)) wire->AddModelPinOneWay(this);
}

bool CModelPin::LinksBackTo(const CWire* wire) const {
    return IsOnWire(wire) || (wire != nullptr && m_currentWire.Is(wire));
}

std::vector<CWire*> CModelPin::GetWires() const {
    std::vector<CWire*> wires;
    for (const auto& link : m_wires) {
        if (CWire* wire = link.Get()) wires.push_back(wire);
    }
    return wires;
}

void CModelPin::SetCurrentWire(CWire* wire) {
    m_currentWire = wire;
    ModelPinsChanged();
}
