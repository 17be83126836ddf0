#pragma once
// A part made from a restored template as a user places it: listed in the
// document at the given column, its models added, named, and its pins on
// the given nodes in pin order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"

inline CPart* PlaceOnNodes(CCktDoc& doc, CPartTemplate& t, const std::string& device,
                           const std::string& name, const std::vector<std::string>& nodes,
                           int column) {
    EXPECT_TRUE(t.CheckPinConsistency()) << device;
    CPart* part = t.CreatePart(&doc);
    if (part == nullptr) {
        ADD_FAILURE() << device << " not made";
        return nullptr;
    }
    part->SetDocument(&doc);
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->SetPosition(960 * column, 480);
    part->CreatePinVertices(&doc);
    doc.AddPartModels(part);
    part->CheckPinOrder(0);
    part->AssignInstanceName(name, false);
    const int pins = part->GetIntPins()->Group(0).GetSize();
    EXPECT_EQ(static_cast<size_t>(pins), nodes.size()) << device;
    for (int k = 0; k < pins && k < static_cast<int>(nodes.size()); ++k) {
        CIntPin* pin = part->GetIntPin(k);
        pin->nodeName = nodes[static_cast<size_t>(k)];
        pin->userNamed = 1;
    }
    return part;
}
