#include "model/ModelPin.h"

#include <algorithm>

#include "model/Wire.h"

Z9_IMPLEMENT_DYNAMIC(CModelPin, Persistent)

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

namespace {
// A list this long is asked through its positions.
constexpr size_t kIndexedWires = 32;
}  // namespace

const std::unordered_map<const CWire*, size_t>& CModelPin::WirePositions() const {
    if (!m_wirePositionsCurrent) {
        m_wirePositions.clear();
        // A later link of one address is the live one: an earlier link of
        // that address outlived its wire.
        for (size_t i = 0; i < m_wires.size(); ++i)
            if (m_wires[i].Raw() != nullptr) m_wirePositions[m_wires[i].Raw()] = i;
        m_wirePositionsCurrent = true;
    }
    return m_wirePositions;
}

void CModelPin::CompactWires() {
    std::erase_if(m_wires, [](const LiveLink<CWire>& link) { return link.Get() == nullptr; });
    m_droppedWires = 0;
    m_wirePositionsCurrent = false;
}

bool CModelPin::IsOnWire(const CWire* wire) const {
    if (wire == nullptr) return false;
    if (m_wires.size() >= kIndexedWires) {
        const auto& positions = WirePositions();
        const auto found = positions.find(wire);
        return found != positions.end() && m_wires[found->second].Is(wire);
    }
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
    if (m_wirePositionsCurrent) m_wirePositions[wire] = m_wires.size() - 1;
    ModelPinsChanged();
}

void CModelPin::RemoveWire(CWire* wire) {
    if (m_wires.size() >= kIndexedWires) {
        // Earlier links of the address are dead and read as no wire.
        WirePositions();
        const auto found = m_wirePositions.find(wire);
        if (found != m_wirePositions.end()) {
            m_wires[found->second] = LiveLink<CWire>();
            m_wirePositions.erase(found);
            if (++m_droppedWires * 2 > m_wires.size()) CompactWires();
        }
    } else {
        std::erase_if(m_wires, [wire](const LiveLink<CWire>& link) { return link.Raw() == wire; });
    }
    if (m_currentWire.Raw() == wire) m_currentWire = nullptr;
    ModelPinsChanged();
}

void CModelPin::DetachAllWires() {
    std::vector<LiveLink<CWire>> wires;
    wires.swap(m_wires);
    m_droppedWires = 0;
    m_wirePositionsCurrent = false;
    ModelPinsChanged();
    for (const auto& link : wires) {
        CWire* wire = link.Get();
        if (wire != nullptr && wire->HasModelPin(this)) wire->ForgetModelPin(this);
    }
    // The list keeps its room for the wire the pin goes on next.
    wires.clear();
    if (m_wires.empty()) m_wires.swap(wires);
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
    m_wirePositionsCurrent = false;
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
