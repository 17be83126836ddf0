#pragma once
// The program's own clipboard: copies of parts, wire runs and free text
// items that Paste rebuilds in any open circuit. One for the whole program;
// the main frame empties it when it goes.
#include <memory>
#include <string>
#include <vector>

#include "model/LiveLink.h"
#include "model/Segment.h"

class CCktDoc;
class CLetter;
class CPart;

class SchematicClipboard {
public:
    static SchematicClipboard& Get();

    struct BufferedPart {
        // One reference held; null keeps an empty slot of the selection.
        CPart* part = nullptr;
        // The circuit it came from, read only while that circuit lives.
        CCktDoc* source = nullptr;
        LifeWatch sourceLife;
        // The source circuit when it is still open, else null.
        CCktDoc* LiveSource() const { return sourceLife.expired() ? nullptr : source; }
    };

    bool HasContents() const { return !parts.empty() || !wires.empty() || !texts.empty(); }
    void ClearParts();
    void ClearWires() { wires.clear(); }
    void ClearTexts() { texts.clear(); }
    void Clear() {
        ClearParts();
        ClearWires();
        ClearTexts();
    }
    // Takes one reference on the part.
    void AddPart(CPart* part, CCktDoc* source);

    std::vector<BufferedPart> parts;
    std::vector<CSegmentSnapshot> wires;
    std::vector<std::unique_ptr<CLetter>> texts;

private:
    SchematicClipboard() = default;
};

// A buffered part by instance name, last to first; null when none.
CPart* FindClipboardPartByName(const std::string& name);
