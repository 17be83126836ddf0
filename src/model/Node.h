#pragma once
// A node: the wires that share one node number, for the netlist writers.
#include <cstdint>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/Value.h"

class CWire;

class CNode : public CElementInList {
    Z9_DECLARE_SERIAL(CNode)
public:
    CNode() = default;
    explicit CNode(CCktDoc* doc) { m_pDoc = doc; }
    // Copies document, name, node number, flag and both values; not the wires.
    CNode(const CNode& other);

    CElementInList* Clone() const override { return new CNode(*this); }
    // A node goes with its last release whatever its count.
    int Release() override {
        Delete();
        return 0;
    }
    void Serialize(Archive& ar) override;

    std::vector<CWire*> wires;
    std::vector<uint16_t> oldPinList;
    std::string name;
    int16_t nodeNumber = -1;
    uint8_t flag = 0;
    CValue values[2];
};
