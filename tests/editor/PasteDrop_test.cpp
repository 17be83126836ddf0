// A pasted copy of a wired circuit dropped onto, beside and away from the
// wiring it came from: the circuit file after the drop, and after its undo,
// stays the same byte for byte as before (Z9_UPDATE_GOLDEN=1 prints the
// sizes and digests anew).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/CircuitDefaults.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/Clipboard.h"
#include "editor/editor_support.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

using PasteBytes = std::vector<uint8_t>;

// Rows of resistors joined pin to pin, each row's end bent down to the
// next row's start; a zero-length wire and a lone vertex among them.
void BuildRows(CCktDoc& doc) {
    circuitfile::Builder b(doc);
    CPart* previous = nullptr;
    for (int k = 0; k < 18; ++k) {
        CPart* part =
            b.Place(circuitfile::FactoryModel(kClassResistor), "R" + std::to_string(k + 1),
                    960 + 384 * (k % 6), 960 + 384 * (k / 6));
        if (previous != nullptr) b.Join(previous, 1, part, 0);
        previous = part;
    }
    CVertex* a = nullptr;
    CVertex* z = nullptr;
    doc.AddVertexAt(1600, 1500, a, false, -1);
    doc.AddVertexAt(1600, 1500, z, false, -1);
    CSegment* dot = nullptr;
    doc.CreateSegment(dot, a, z, false, -1);
    CVertex* lone = nullptr;
    doc.AddVertexAt(2200, 1100, lone, false, -1);
    doc.UpdateWires(false, true, false);
}

PasteBytes Concat(PasteBytes a, const PasteBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// How many pins joined pin to pin in the original rows and in the copy's
// no longer share their node.
int PartedJoins(CCktDoc& doc) {
    const auto pinOf = [&](int part, int pin) {
        auto* p = dynamic_cast<CPart*>(doc.GetParts().GetAt(part));
        return static_cast<CIntPin*>(p->GetIntPins()->Group(0).GetAt(pin));
    };
    int parted = 0;
    for (int first : {0, 18})
        for (int k = first; k + 1 < first + 18; ++k)
            parted += pinOf(k, 1)->nodeName != pinOf(k + 1, 0)->nodeName ? 1 : 0;
    return parted;
}

// The file after the drop followed by the file after its undo.
PasteBytes DropCopy(CPoint offset, bool snap) {
    // A new circuit takes its colours from the profile's record: the
    // program's own defaults here, whatever ran before.
    struct DefaultProfile {
        DefaultProfile() : saved(ProfileCircuitDefaults) {
            ProfileCircuitDefaults = CircuitDefaults();
        }
        ~DefaultProfile() { ProfileCircuitDefaults = saved; }
        CircuitDefaults saved;
    } profile;
    ScriptedUi ui;
    ScopedManualTimers timers;
    CCktDoc doc;
    doc.m_snapToGrid = snap ? 1 : 0;
    BuildRows(doc);
    ViewOn on(doc);
    on.window.client = CSize(8000, 8000);
    on.view.SetScale(1.0);
    on.view.EndEditUpdate(true);
    CPart* first = dynamic_cast<CPart*>(doc.FindPartByName("R1"));
    const CPoint home = first->GetPosition();
    on.view.OnCommand(40047);  // Select All
    on.view.OnCommand(57634);  // Copy
    on.view.EndEditUpdate(false);
    on.view.OnCommand(57637);  // Paste
    const CPoint base(300, 300);
    on.view.OnMouseMove(0, base);
    // The copy of R1 is the first part after the originals.
    auto* copy = dynamic_cast<CPart*>(doc.GetParts().GetAt(18));
    EXPECT_NE(copy, nullptr);
    if (copy == nullptr) return {};
    const CPoint floated = copy->GetPosition();
    const CPoint at(base.x + home.x - floated.x + offset.x, base.y + home.y - floated.y + offset.y);
    on.view.OnMouseMove(0, at);
    on.view.OnLButtonDown(0, at);
    on.view.OnLButtonUp(0, at);
    on.view.EndEditUpdate(true);
    EXPECT_EQ(doc.GetParts().GetSize(), 36);
    const PasteBytes dropped = circuitfile::Save(doc);
    EXPECT_EQ(PartedJoins(doc), 0) << "the drop parted pins that were joined";
    on.view.UndoStep();
    on.view.EndEditUpdate(true);
    const PasteBytes undone = circuitfile::Save(doc);
    SchematicClipboard::Get().Clear();
    return Concat(dropped, undone);
}

// FNV-1a, enough to tell two files apart.
uint64_t Digest(const PasteBytes& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(PasteDrop, ADroppedCopyJoinsTheWiringAsBefore) {
    // The sizes and digests were taken from the files the drop gave when
    // every pin looked through all the wiring under the selection, and a
    // pin joined to the next by a zero-length wire kept that wire.
    struct Case {
        const char* name;
        CPoint offset;
        bool snap;
        size_t size;
        uint64_t digest;
    } cases[] = {
        // pins on pins, wires on wires
        {"onto_itself", {0, 0}, false, 134915, 0xe22256d65679a989ull},
        // pins inside wires, wires overlapping
        {"along_the_wires", {128, 0}, false, 136527, 0x7aa62985166b7211ull},
        // beside the wiring
        {"half_a_row_down", {0, 192}, false, 136868, 0xc64de1dcbd8ebe9aull},
        // shares all but the ends
        {"one_part_over", {384, 0}, false, 135291, 0x50d4775d489e1357ull},
        // snapped to the grid
        {"row_down_snapped", {384, 384}, true, 135779, 0x1dc4dca52af078b7ull},
        // pins onto the next part's pins
        {"pin_onto_pin", {64, 0}, false, 136527, 0xdacc6fe914e36054ull},
        // back along the wires
        {"back_along", {-128, 0}, false, 136321, 0x3b7cdddad67aba2aull},
        // between the rows, on the bends
        {"between_rows", {320, 192}, false, 136893, 0x959680a31c43a729ull},
        // a row down, snapped from off the grid
        {"row_down_off_grid", {130, 390}, true, 136728, 0x2e6bd4c220d8e221ull},
        // touches nothing
        {"far_away", {5000, 5000}, false, 136909, 0x08c2ecbfd815e11bull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteBytes bytes = DropCopy(c.offset, c.snap);
        if (std::getenv("Z9_UPDATE_GOLDEN") != nullptr)
            std::printf("%s %zu 0x%016llxull\n", c.name, bytes.size(),
                        static_cast<unsigned long long>(Digest(bytes)));
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Digest(bytes), c.digest);
    }
}

}  // namespace
