#pragma once
// The circuit document opened on the inner circuit of a subcircuit part.
// Opened for probing, its wires and its parts' models are the very inner
// nets and inner models of the part's model that the outer circuit runs:
// it draws the states the outer simulation drives.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/CktDoc.h"

class CIntPin;
class CPart;
class TModelPin;
class TSubCkt;

class CSubcktDoc : public CCktDoc {
    Z9_DECLARE_SERIAL(CSubcktDoc)

public:
    CSubcktDoc() = default;
    // The probed part forgets it; what it borrowed from the part's model
    // goes back untouched.
    ~CSubcktDoc() override;

    // The circuit's own archive.
    void Serialize(Archive& ar) override { CCktDoc::Serialize(ar); }
    // Releases its parts as a subcircuit document does when it closes.
    bool IsSubcircuitDocument() const override { return true; }
    CWire* ProbedInnerWire(int index) const override;

    // The part whose inner circuit this shows; null until the opener sets it.
    CPart* m_subcktPart = nullptr;
    // The circuit the part is placed in.
    CCktDoc* m_outerDoc = nullptr;
    int32_t m_reserved = 0;

    // ---- what probing borrowed (src/digitalmodels/SubcktProbe.cpp) ----
    // The file's own wires by position (one reference each), put aside
    // while the list shows the probed nets, so the document can be matched
    // again after the outer circuit's nets were rebuilt and closes on its
    // own wiring.
    std::vector<CWire*> m_fileWires;
    // Each part pin that shows a probed net, and the file wire it had.
    std::vector<std::pair<CIntPin*, CWire*>> m_pinFileWires;
    // Parts whose model is an inner model of the probed part's model.
    std::vector<CPart*> m_borrowingParts;
    // Each pin of an interface port part that reads an outer wire, with the
    // file's wiring and settings it had.
    struct PortPinFile {
        TModelPin* pin;
        std::vector<CWire*> wires;
        CWire* current;
        std::string nodeName;
        int32_t nodeIndex;
        int32_t kind;
    };
    std::vector<PortPinFile> m_portPinFiles;
    // The level each wire of the list was last shown at, by position, so
    // the outer run repaints only what moved.
    std::vector<int32_t> m_shownLevels;
    bool m_matched = false;
};
