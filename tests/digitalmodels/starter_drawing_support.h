#pragma once
// Circuits drawn as a user draws them: each part made from the starter
// parts database's template (the database the build makes), placed on the
// grid with its pins on vertices; wires are drawn between pins by name.
#include <gtest/gtest.h>

#include <string>

#include "PartsDb_support.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "model/ExtPin.h"
#include "model/Vertex.h"
#include "model/segment_support.h"
#include "partsdb/PartTemplate.h"

class StarterDrawingTest : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        OpenBuiltStarterCopy();
    }

    // The device's part made from its template as a placement makes it, at
    // (x, y), its pins on vertices.
    CPart* Place(CCktDoc& doc, const std::string& device, const std::string& name, int32_t x,
                 int32_t y) {
        CPartTemplate* t = RestorePartTemplateByName(parts, device);
        if (t == nullptr) {
            ADD_FAILURE() << device << " not restored";
            return nullptr;
        }
        CPart* part = t->CreatePart(&doc);
        t->Release();
        if (part == nullptr) {
            ADD_FAILURE() << device << " not made";
            return nullptr;
        }
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        Put(doc, part, x, y);
        part->AssignInstanceName(name, false);
        return part;
    }

    // A part already in the document put at (x, y) with its pins on vertices.
    static void Put(CCktDoc& doc, CPart* part, int32_t x, int32_t y) {
        part->SetPosition(x, y);
        part->CreatePinVertices(&doc);
        doc.AddPartModels(part);
        part->CheckPinOrder(0);
    }

    // The index of the part's pin of that name.
    static int Pin(CPart* part, const std::string& name) {
        const CExtPinArray& pins = part->GetExtPins()->Group(0);
        for (int k = 0; k < pins.GetSize(); ++k)
            if (const CExtPin* pin = pins.GetElementAs(k); pin != nullptr && pin->GetName() == name)
                return k;
        std::string names;
        for (int k = 0; k < pins.GetSize(); ++k) names += " " + pins.GetElementAs(k)->GetName();
        ADD_FAILURE() << part->GetInstanceName() << " has no pin " << name << ":" << names;
        return 0;
    }
    static std::string FirstPin(CPart* part) {
        return part->GetExtPins()->Group(0).GetElementAs(0)->GetName();
    }

    // A part put in the next row of the drawing (at most 64 rows): rows
    // are far enough apart that no two parts have pins on one line.
    CPart* PlaceInRow(CCktDoc& doc, const std::string& device, const std::string& name) {
        return Place(doc, device, name, 0, kRowHeight * m_rows++);
    }
    void PutInRow(CCktDoc& doc, CPart* part) { Put(doc, part, 0, kRowHeight * m_rows++); }

    // A wire drawn from one pin to another that touches nothing else: each
    // end runs out sideways, away from its part, to a channel of its own,
    // the two channels meet on a row of their own below every part.
    void Join(CCktDoc& doc, CPart* a, const std::string& pa, CPart* b, const std::string& pb) {
        const int32_t g = 96;
        const int c = m_wires++;
        const int32_t row = kRowHeight * kMostRows + c * g;
        CVertex* ends[2] = {};
        int32_t i = 0;
        for (const auto& [part, pin] : {std::pair{a, pa}, std::pair{b, pb}}) {
            CVertex* at = part->GetExtPin(Pin(part, pin))->GetVertex();
            const CRect body = part->GetFullRect();
            const bool left = at->x < (body.left + body.right) / 2;
            const int32_t channel = left ? -kChannels - (2 * c + i) * g : kChannels + (2 * c + i) * g;
            CVertex* side = Vertex(doc, channel, at->y);
            AddSegmentBetween(doc, at, side);
            ends[i] = Vertex(doc, channel, row);
            AddSegmentBetween(doc, side, ends[i]);
            ++i;
        }
        AddSegmentBetween(doc, ends[0], ends[1]);
    }

private:
    static constexpr int32_t kRowHeight = 96 * 24;
    static constexpr int32_t kMostRows = 64;
    static constexpr int32_t kChannels = 96 * 40;
    static CVertex* Vertex(CCktDoc& doc, int32_t x, int32_t y) {
        CVertex* v = nullptr;
        doc.AddVertexAt(x, y, v, false, -1);
        return v;
    }
    int m_rows = 0;
    int m_wires = 0;
};
