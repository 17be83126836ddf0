/*
 * Builds a circuit from a parsed design tree, either into an emptied document or in place of the
 * present circuit. Both entry points parse first, settle the extents, then call Build down the
 * tree; results come back as BuiltItem and are added by the parent. DesignImport is the state the
 * builds share: extents, sheet numbers, the current net's wire, parts by name and an index of
 * nearby wiring. Order matters: extents come before coordinates are converted, and parts must be
 * added before pin references can find them. An update also keeps a snapshot, which it puts back
 * if the build fails.
 */
#include "interchange/DesignImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktView.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoGroup.h"
#include "editor/WiringIndex.h"
#include "interchange/DesignFileReader.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/RectHelpers.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/NameCompare.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Ui.h"
#include "symbols/GraphicObject.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

constexpr const char* kBusWarning =
    "Warning:  Eagle buses are not directly supported in v9 ivova.\n"
    "The logical wiring will be OK because virtual wire connections are implemented by "
    "connecting nodes with the same names.  Use Wire Combiners and Splitters if you want to "
    "form multiple-bit wires (buses) in V9 Ivova.";
constexpr const char* kSkippedNotice =
    "The design file holds items this program does not read; they were passed over: ";

// The division drops the remainder toward zero, so nothing is rounded up: 60000 becomes 50800, and
// -60000 becomes -50800.
int32_t RoundToTenth(int32_t v) { return v / 25400 * 25400; }

// An error inside one element's build, reported by that element's kind.
struct BuildFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Casting a double outside the 32-bit range is undefined, so the value is held to the range first;
// infinities and NaN become 0.
int32_t Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

}  // namespace

// ---- the import state -------------------------------------------------------------------

DesignImport::DesignImport(CCktDoc& document, bool updating, PartsDatabase* database)
    : doc(document),
      update(updating),
      parts(database != nullptr ? database : ChoosePartHooks::Get().GetParts()) {}

// The document outlives the import, so the import's own view is detached before it is destroyed.
DesignImport::~DesignImport() {
    if (m_ownView) m_ownView->AttachDocument(nullptr);
}

void DesignImport::ResetExtents() {
    // The extents start inside out, so the first minimum or maximum taken with a real value
    // replaces them.
    maxX = maxY = -2147483647;
    minX = minY = 2147483647;
    extentsSet = false;
}

// The design's y axis is flipped: y is measured down from maxY, so the corner (minX, maxY) lands
// at 0, 0. The differences are taken as doubles because two far apart 32-bit values could
// overflow.
CPoint DesignImport::Convert(int32_t x, int32_t y) const {
    return {Trunc((static_cast<double>(x) - minX) * kDesignImportScale),
            Trunc((static_cast<double>(maxY) - y) * kDesignImportScale)};
}

CPoint DesignImport::SheetOffset(int sheet) const {
    if (sheet < 2) return {0, 0};
    constexpr double k = 1.0 / 254000;
    // Sheets are tiled ten to a row. Sheet 10 is column 9 of row 0, sheet 11 is column 0 of row 1,
    // and sheet 12 is column 1 of row 1. Sheets 0 and 1 stay at the origin.
    const int column = (sheet - 1) % 10, row = (sheet - 1) / 10;
    const double extentWidth = (static_cast<double>(maxX) - minX) * k;
    const double extentHeight = (static_cast<double>(maxY) - minY) * k;
    constexpr double kPageWidth = 8.5, kPageHeight = 11.0;
    const double usableWidth = kPageWidth - (doc.m_printLeftMargin + doc.m_printRightMargin) / 100;
    const double usableHeight =
        kPageHeight - (doc.m_printTopMargin + doc.m_printBottomMargin) / 100;
    // A tile is as big as the drawing or the page area inside the margins, whichever is larger, so
    // neighbouring sheets do not overlap even when the drawing exceeds a page.
    const double tileWidth = std::max(extentWidth, usableWidth);
    const double tileHeight = std::max(extentHeight, usableHeight);
    return {Trunc(tileWidth * 254000 * column * kDesignImportScale),
            Trunc(tileHeight * 254000 * row * kDesignImportScale)};
}

int DesignImport::SheetOf(const void* element) const {
    auto found = sheets.find(element);
    // An element without a sheet gives 0, which SheetOffset leaves unshifted.
    return found == sheets.end() ? 0 : found->second;
}

namespace {
std::string UpperName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
}  // namespace

CPart* DesignImport::FindPartByName(const std::string& name) const {
    // Keys are stored in upper case by AddBuiltToCircuit, so the lookup has to fold the name the
    // same way.
    auto found = partsByName.find(UpperName(name));
    return found == partsByName.end() ? nullptr : found->second;
}

CPart* DesignImport::FindDeletedPartByName(const std::string& name) const {
    CPart* found = nullptr;
    // Walks from the end. A selected match is returned at once; failing that, the first match met
    // is kept, which is the one nearest the end of the list.
    for (int i = deletedParts.GetSize() - 1; i >= 0; --i) {
        auto* part = dynamic_cast<CPart*>(deletedParts.GetAt(i));
        if (part == nullptr || !SameNameNoCase(part->m_instanceName, name)) continue;
        if (part->IsSelected()) return part;
        if (found == nullptr) found = part;
    }
    return found;
}

namespace {

constexpr int32_t kCell = 1024;

// Rounds down on both sides of zero: 1023 is in cell 0, -1 and -1024 are in cell -1, and -1025 is
// in cell -2. Plain division would put -1 into cell 0 and make that cell twice as wide.
int32_t CellOf(int32_t v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }

CRect SegmentArea(CSegment* s) {
    const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
    // The margin of 4 gives a straight segment an area with some thickness: one from (0, 0) to
    // (100, 0) covers -4, -4 to 104, 4.
    return CRect(std::min(a.x, b.x) - 4, std::min(a.y, b.y) - 4, std::max(a.x, b.x) + 4,
                 std::max(a.y, b.y) + 4);
}

// Whether the element still stands in its slot of the list.
bool IsLive(CMyObArray& list, CElementInList* e) {
    const int i = e->GetIndex();
    return i >= 0 && i < list.GetSize() && list.GetAt(i) == e;
}

template <class Visit>
void ForCells(const CRect& r, Visit&& visit) {
    // The right and bottom cells are visited too, so a few cells beyond the rectangle may come up.
    // Callers that need an exact answer test the elements themselves.
    for (int32_t cx = CellOf(r.left); cx <= CellOf(r.right); ++cx)
        for (int32_t cy = CellOf(r.top); cy <= CellOf(r.bottom); ++cy)
            visit(std::make_pair(cx, cy));
}

}  // namespace

void DesignImport::BuildCells() {
    // Set before the loops because RememberVertex does nothing while the flag is off.
    m_cellsBuilt = true;
    for (CElementInList* e : doc.GetSegments())
        if (auto* s = dynamic_cast<CSegment*>(e)) RememberSegment(s);
    for (CElementInList* e : doc.GetVertices())
        if (auto* v = dynamic_cast<CVertex*>(e)) RememberVertex(v);
}

void DesignImport::RememberSegment(CSegment* segment) {
    // The area needs both ends. The segment is then filed in each cell its area touches: a
    // diagonal from (0, 0) to (2000, 2000) covers cells -1 to 1 both ways, nine in total.
    if (segment->GetEnd(0) == nullptr || segment->GetEnd(1) == nullptr) return;
    ForCells(SegmentArea(segment), [&](auto cell) { m_segmentCells[cell].push_back(segment); });
}

void DesignImport::RememberVertex(CVertex* vertex) {
    // Until the index exists nothing needs filing, as BuildCells will read the whole document.
    if (!m_cellsBuilt) return;
    m_vertexCells[{CellOf(vertex->x), CellOf(vertex->y)}].push_back(vertex);
}

// Fills the document's work sets with the segments and vertices near the rectangle, looking only
// into the cells it covers instead of scanning the complete lists for each segment laid.
void DesignImport::CollectNear(const CRect& rect) {
    if (!m_cellsBuilt) BuildCells();
    std::vector<CSegment*>& segments = doc.GetSegmentWorkSet();
    std::vector<CVertex*>& vertices = doc.GetVertexWorkSet();
    segments.clear();
    vertices.clear();
    NoteVertexWorkSetArea(doc, rect);
    std::set<CElementInList*> seen;
    ForCells(rect, [&](auto cell) {
        auto s = m_segmentCells.find(cell);
        if (s != m_segmentCells.end()) {
            for (CElementInList* e : s->second) {
                // Entries are not taken out of the cells when an element leaves the document, so
                // each is checked against its list slot. The set drops an element met in several
                // cells or filed twice.
                if (!IsLive(doc.GetSegments(), e) || !seen.insert(e).second) continue;
                auto* segment = static_cast<CSegment*>(e);
                if (Touches(SegmentArea(segment), rect)) segments.push_back(segment);
            }
        }
        auto v = m_vertexCells.find(cell);
        if (v != m_vertexCells.end()) {
            for (CElementInList* e : v->second) {
                if (!IsLive(doc.GetVertices(), e) || !seen.insert(e).second) continue;
                auto* vertex = static_cast<CVertex*>(e);
                // The right and bottom edges are exclusive, so the rectangle passed in has to
                // reach beyond the points it should catch.
                if (vertex->x >= rect.left && vertex->x < rect.right && vertex->y >= rect.top &&
                    vertex->y < rect.bottom)
                    vertices.push_back(vertex);
            }
        }
    });
    // In list order, as the document's own collection gives them.
    auto byIndex = [](const CElementInList* a, const CElementInList* b) {
        return a->GetIndex() < b->GetIndex();
    };
    // The cells give the elements in order of place, which would make the outcome depend on the
    // cell grid.
    std::sort(segments.begin(), segments.end(), byIndex);
    std::sort(vertices.begin(), vertices.end(), byIndex);
}

// Called after a segment was laid, while the work sets still hold what it touched or made. An
// element already known is filed again, which CollectNear tolerates; this way one whose place
// changed is found at its new place.
void DesignImport::RememberWorkSets() {
    if (!m_cellsBuilt) return;
    for (CSegment* s : doc.GetSegmentWorkSet())
        if (s != nullptr && IsLive(doc.GetSegments(), s)) RememberSegment(s);
    for (CVertex* v : doc.GetVertexWorkSet())
        if (v != nullptr && IsLive(doc.GetVertices(), v)) RememberVertex(v);
}

CCktView& DesignImport::View() {
    if (CCktView* view = doc.GetCktView()) return *view;
    if (!m_ownView) {
        // Without a window the editor's wiring still lays the segments.
        m_ownView = std::make_unique<CCktView>();
        m_ownView->AttachDocument(&doc);
    }
    return *m_ownView;
}

DrawContext& DesignImport::Context() {
    // The import's own view may be the one the document returns once it is attached. It is told
    // apart here, and the recording context serves in its stead.
    if (CCktView* view = doc.GetCktView(); view != nullptr && view != m_ownView.get()) {
        if (DrawContext* dc = view->GetDrawContext()) return *dc;
    }
    if (!m_ownContext) m_ownContext = std::make_unique<RecordingDrawContext>(CSize(800, 600));
    return *m_ownContext;
}

// ---- properties ------------------------------------------------------------------------

namespace {

// The child's build when it is a property; null otherwise.
std::unique_ptr<CProperty> PropertyOf(CParseElement* child, DesignImport& import) {
    // The type is tested before the build, since building other children can change the document.
    if (dynamic_cast<CPropertyPE*>(child) == nullptr) return nullptr;
    return child->Build(import).property;
}

// x1, y1, x2, y2 (or their other names) of an element's properties.
struct Corners {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

}  // namespace

Corners ReadCorners(CParseElement& element, DesignImport& import, bool otherNames) {
    // A corner not given stays 0, and a repeated name lets the last value win. A property holding
    // a point has no text and reads as 0.
    Corners c;
    for (CParseElement* child = element.FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOf(child, import);
        if (!p) continue;
        const int32_t v = DesignTextToInt(p->Text());
        if (p->Is("x1") || (otherNames && p->Is("left")))
            c.x1 = v;
        else if (p->Is("y1") || (otherNames && p->Is("top")))
            c.y1 = v;
        else if (p->Is("x2") || (otherNames && p->Is("right")))
            c.x2 = v;
        else if (p->Is("y2") || (otherNames && p->Is("bottom")))
            c.y2 = v;
    }
    return c;
}

// ---- sheet, segment ------------------------------------------------------------------------

BuiltItem CSheetPE::Build(DesignImport& import) {
    // The extents apply to what is built after this element, because Convert reads them at each
    // call. A later sheet replaces them, and x1 and y1 are taken as the low side without a check.
    const Corners c = ReadCorners(*this, import, false);
    import.minX = RoundToTenth(c.x1);
    import.maxX = RoundToTenth(c.x2);
    import.minY = RoundToTenth(c.y1);
    import.maxY = RoundToTenth(c.y2);
    import.extentsSet = true;
    return {};
}

BuiltItem CSegmentPE::Build(DesignImport& import) {
    const Corners c = ReadCorners(*this, import, false);
    BuiltItem item;
    item.kind = BuiltItem::kGraphic;
    // The rectangle is just a carrier for the two ends, still in design coordinates; CWirePE
    // converts them when it lays the segment.
    auto rect = std::make_unique<TRectangle>();
    rect->SetRect(CRect(c.x1, c.y1, c.x2, c.y2));
    item.graphic = std::move(rect);
    return item;
}

// ---- nets and wires ----------------------------------------------------------------------

BuiltItem CNetPE::Build(DesignImport& import) {
    import.netWire = nullptr;
    int sheet = 0;
    bool sheetGiven = false;
    try {
        for (CParseElement* child = FirstChild(); child; child = child->Next()) {
            if (dynamic_cast<CPartPE*>(child) != nullptr) continue;
            // The wire is made at the net's first wire element and shared by the following ones,
            // so the net's pins and segments gather on a single CWire. A net without wire elements
            // makes none.
            if (dynamic_cast<CWirePE*>(child) != nullptr && import.netWire == nullptr) {
                CWire* wire = nullptr;
                import.doc.NewWire(wire);
                import.netWire = wire;
            }
            BuiltItem built = child->Build(import);
            if (built.property) {
                if (built.property->Is("sheet")) {
                    sheet = SheetNumber(*built.property);
                    sheetGiven = true;
                    if (import.netWire != nullptr) import.sheets[import.netWire] = sheet;
                }
            } else if (built.kind == BuiltItem::kWire && built.wire != nullptr && sheetGiven) {
                import.sheets[built.wire] = sheet;
            }
        }
    } catch (const std::exception&) {
        ShowMessage("Couldn't build net.");
        import.netWire = nullptr;
        return {};
    }
    BuiltItem item;
    item.kind = BuiltItem::kWire;
    item.wire = import.netWire;
    import.netWire = nullptr;
    return item;
}

namespace {

// Lays one drawn segment through the editor's wiring; a segment that would
// join differently named nets is taken back.
void LaySegment(DesignImport& import, CWire* wire, CPoint a, CPoint b) {
    CCktDoc& doc = import.doc;
    CCktView& view = import.View();
    DrawContext& dc = import.Context();
    // A straight segment's own bounds have no width or no height, and the exclusive edges in
    // CollectNear would then miss its ends. The grown area takes them in.
    const CRect area = GrowRect4(
        CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
    doc.GetRedoList().clear();
    // The group exists so that this one segment can be undone below. It has to be set before
    // AddWire for the changes to be recorded in it.
    CUndoGroup* group = doc.BeginUndoGroup("drawWire");
    doc.SetUndoGroup(group);
    import.CollectNear(area);
    const bool namesDiffer = view.AddWire(dc, a.x, a.y, b.x, b.y, false);
    import.RememberWorkSets();
    CVertex* ends[2] = {nullptr, nullptr};
    // The ends are looked up by position while the work sets are still filled; DeleteWorkingSets
    // comes right after. The first vertex at a position is taken.
    for (CVertex* v : doc.GetVertexWorkSet())
        for (int e = 0; e < 2; ++e)
            if (v != nullptr && ends[e] == nullptr && v->GetPosition() == (e == 0 ? a : b))
                ends[e] = v;
    doc.DeleteWorkingSets();
    if (namesDiffer) {
        group->Undo();
        // Undoing may remove the vertices just found, so they must not be named afterwards.
        ends[0] = ends[1] = nullptr;
    }
    doc.SetUndoGroup(nullptr);
    // The imported wiring is not on the undo list.
    auto& undo = doc.GetUndoList();
    // The group is dropped only if it is the newest entry, so other entries stay. The pointer is
    // not used after this.
    if (!undo.empty() && undo.back().get() == group) undo.pop_back();
    for (CVertex* v : ends)
        if (v != nullptr) v->name = wire->name;
}

}  // namespace

BuiltItem CWirePE::Build(DesignImport& import) {
    std::unique_ptr<CWire> loose;
    if (import.netWire == nullptr) {
        // A wire outside a net joins nothing in the circuit.
        loose = std::make_unique<CWire>(&import.doc);
        import.netWire = loose.get();
    }
    CWire* wire = import.netWire;
    try {
        // The first pass takes the name, the sheet and the pins, the second lays the segments. The
        // name and sheet offset are thus known before laying starts, wherever the file puts them
        // among the segments.
        for (CParseElement* child = FirstChild(); child; child = child->Next()) {
            if (dynamic_cast<CPartPE*>(child) != nullptr) continue;
            BuiltItem built = child->Build(import);
            if (built.property) {
                if (built.property->Is("name")) {
                    wire->SetNameAndFlag(built.property->Text(), 1);
                } else if (built.property->Is("sheet")) {
                    import.sheets[wire] = SheetNumber(*built.property);
                }
            } else if (built.kind == BuiltItem::kPlaceholder) {
                // A reference that found no part or pin is reported, and the rest of the wire is
                // still built.
                ShowMessage("wire " + wire->name + ".  Can't assign pin " + built.placeholder);
            } else if (built.kind == BuiltItem::kPin && built.pin != nullptr) {
                built.pin->nodeName = wire->name;
                built.pin->userNamed = 1;
                wire->AddPin(built.pin);
            }
        }
        const CPoint offset = import.SheetOffset(import.SheetOf(wire));
        for (CParseElement* child = FirstChild(); child; child = child->Next()) {
            if (dynamic_cast<CSegmentPE*>(child) == nullptr) continue;
            BuiltItem built = child->Build(import);
            // The cast relies on CSegmentPE::Build returning a TRectangle whenever it returns.
            const CRect r = static_cast<TRectangle*>(built.graphic.get())->GetRect();
            CPoint a = import.Convert(r.left, r.top), b = import.Convert(r.right, r.bottom);
            // The offset is already scaled to circuit units, so it is added after the conversion.
            a.Offset(offset.x, offset.y);
            b.Offset(offset.x, offset.y);
            LaySegment(import, wire, a, b);
        }
    } catch (const std::exception&) {
        ShowMessage("Couldn't build wire.");
        // The local wire is freed on return. Leaving netWire set would hand the next wire element
        // a dangling pointer.
        if (loose) import.netWire = nullptr;
        return {};
    }
    if (loose) {
        import.netWire = nullptr;
        return {};
    }
    BuiltItem item;
    item.kind = BuiltItem::kWire;
    item.wire = wire;
    return item;
}

// ---- pin references ------------------------------------------------------------------------

int ImportedPinOrdinal(CPart& part, const std::string& pinName, const std::string& padName,
                       PartsDatabase* parts);

BuiltItem CPinRefPE::Build(DesignImport& import) {
    std::string refName, gateName, pinName, padName;
    BuiltItem item;
    try {
        for (CParseElement* child = FirstChild(); child; child = child->Next()) {
            std::unique_ptr<CProperty> p = PropertyOf(child, import);
            if (!p) continue;
            if (p->Is("refName"))
                refName = p->Text();
            else if (p->Is("gateName"))
                gateName = p->Text();
            else if (p->Is("pinName"))
                pinName = p->Text();
            else if (p->Is("padName"))
                padName = p->Text();
        }
        // The lookup covers the parts added so far, so a net that stands before its part in the
        // file gets a placeholder.
        CPart* part = import.FindPartByName(refName);
        if (part == nullptr) {
            item.kind = BuiltItem::kPlaceholder;
            item.placeholder = "for part " + refName;
            return item;
        }
        const int ordinal = ImportedPinOrdinal(*part, pinName, padName, import.parts);
        // -2 is reported to the wire as a placeholder. Another negative ordinal, or one beyond the
        // pin group, gives an empty item below, which the wire ignores without a message.
        if (ordinal == -2) {
            item.kind = BuiltItem::kPlaceholder;
            item.placeholder = "for part " + refName + ", pin " + pinName + ", pad " + padName;
            return item;
        }
        CIntPins* pins = part->GetIntPins();
        if (pins == nullptr || ordinal < 0 || ordinal >= pins->Group(0).GetSize()) return {};
        item.kind = BuiltItem::kPin;
        item.pin = pins->Group(0).GetElementAs(ordinal);
        return item;
    } catch (const std::exception&) {
        ShowMessage("Couldn't build pin reference.");
        return {};
    }
}

// ---- the circuit ------------------------------------------------------------------------------

namespace {

void AddBuiltToCircuit(DesignImport& import, BuiltItem& built) {
    if (built.kind == BuiltItem::kPart && built.part != nullptr) {
        CPart* part = built.part;
        // Ownership leaves the item here, or its destructor would release a part the circuit now
        // holds. If the part is refused it goes back into the item and is discarded, after its
        // sheet entry, keyed by address, is erased. A part added later under the same name
        // replaces the earlier one in the map.
        built.part = nullptr;
        const CPoint offset = import.SheetOffset(import.SheetOf(part));
        part->Offset(offset.x, offset.y);
        if (!AddImportedPart(import, part)) {
            import.sheets.erase(part);
            if (import.currentPart == part) import.currentPart = nullptr;
            built.part = part;
            built.Discard();
            return;
        }
        import.partsByName[UpperName(part->m_instanceName)] = part;
    }
}

void MakeNamesUnique(DesignImport& import) {
    CCktDoc& doc = import.doc;
    // Counting names first spares parts with a name of their own the uniqueness check. The counts
    // are not updated on renaming, so IsPartNameUnique has the last word: of two parts named R1
    // the first is renamed, and the second keeps its name if the first no longer clashes.
    std::map<std::string, int> uses;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) ++uses[UpperName(part->m_instanceName)];
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr || part->IsMarker()) continue;
        // Only a name the parts share can fail the test below.
        if (uses[UpperName(part->m_instanceName)] < 2) continue;
        if (doc.IsPartNameUnique(part->m_instanceName, part)) continue;
        part->MakeNameAndPackageUnique(&doc);
        part->MakeNameUnique(&doc, false);
    }
    // Connecting waits for a second loop so that it runs with the final names of the whole
    // circuit.
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) ConnectPinsToWires(import, part);
}

}  // namespace

BuiltItem CCircuitPE::Build(DesignImport& import) {
    import.showNoModelMessage = true;
    // Extents already taken from the design's points are kept; otherwise they start empty for a
    // frame or sheet to set.
    if (!import.keepExtents) import.ResetExtents();
    import.currentPart = nullptr;
    // Frames are applied in a pass of their own before the builds, since placing parts and wires
    // needs the extents and margins, and a frame may stand anywhere in the file.
    for (CParseElement* child = FirstChild(); child; child = child->Next())
        if (auto* part = dynamic_cast<CPartPE*>(child)) part->ApplyFrame(import);
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        // Children are built and added in file order, so each one sees the parts that stand before
        // it.
        BuiltItem built = child->Build(import);
        AddBuiltToCircuit(import, built);
    }
    MakeNamesUnique(import);
    if (import.busesSeen) ShowMessage(kBusWarning);
    BuiltItem item;
    item.kind = BuiltItem::kDocument;
    return item;
}

namespace {

// Extents from the design's own points, for a file without frame or sheet.
void ExtentsFromPoints(CParseElement* element, DesignImport& import) {
    // An explicit stack visits the whole tree without recursion. The order does not matter for
    // minima and maxima.
    std::vector<CParseElement*> stack{element};
    while (!stack.empty()) {
        CParseElement* e = stack.back();
        stack.pop_back();
        for (CParseElement* c = e->FirstChild(); c; c = c->Next()) {
            stack.push_back(c);
            CPoint p;
            bool found = false;
            if (auto* pos = dynamic_cast<CPosPE*>(c)) {
                p = pos->Point();
                found = true;
            } else if (auto* prop = dynamic_cast<CPropertyPE*>(c)) {
                // A property keeps its point in a member and not as a child, so the walk would
                // miss it without this case.
                if (prop->point) {
                    p = prop->point->Point();
                    found = true;
                } else if (!prop->valueText.empty()) {
                    const std::string& n = prop->name;
                    const int32_t v = DesignTextToInt(prop->valueText);
                    // These names hold one coordinate each, so they widen a single axis. A point
                    // widens both.
                    const bool isX = SameNameNoCase(n, "x1") || SameNameNoCase(n, "x2");
                    const bool isY = SameNameNoCase(n, "y1") || SameNameNoCase(n, "y2");
                    if (isX) {
                        import.minX = std::min(import.minX, v);
                        import.maxX = std::max(import.maxX, v);
                    }
                    if (isY) {
                        import.minY = std::min(import.minY, v);
                        import.maxY = std::max(import.maxY, v);
                    }
                }
            }
            if (found) {
                import.minX = std::min(import.minX, p.x);
                import.maxX = std::max(import.maxX, p.x);
                import.minY = std::min(import.minY, p.y);
                import.maxY = std::max(import.maxY, p.y);
            }
        }
    }
    // A minimum still above the maximum means no value was met on that axis. It becomes 0, or the
    // differences in Convert would be taken from the inside-out limits.
    if (import.minX > import.maxX) import.minX = import.maxX = 0;
    if (import.minY > import.maxY) import.minY = import.maxY = 0;
    import.minX = RoundToTenth(import.minX);
    import.minY = RoundToTenth(import.minY);
    import.maxX = RoundToTenth(import.maxX);
    import.maxY = RoundToTenth(import.maxY);
    import.extentsSet = true;
}

bool HasFrameOrSheet(CParseElement* root) {
    // Looks at the root's direct children alone, which is also where CCircuitPE applies frames.
    for (CParseElement* c = root->FirstChild(); c; c = c->Next()) {
        if (dynamic_cast<CSheetPE*>(c) != nullptr) return true;
        if (dynamic_cast<CPartPE*>(c) == nullptr) continue;
        for (CParseElement* p = c->FirstChild(); p; p = p->Next()) {
            auto* prop = dynamic_cast<CPropertyPE*>(p);
            if (prop == nullptr || !SameNameNoCase(prop->name, "devicename")) continue;
            std::string lower = prop->valueText;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Searching backwards from position 0 can match at the start only, so this is a prefix
            // test: "DINA4_L" counts as a frame, "X-DINA4" does not.
            if (lower.rfind("dina4", 0) == 0) return true;
        }
    }
    return false;
}

// Builds the root and its siblings. False after "Couldn't build circuit.".
bool BuildCircuit(DesignImport& import, CParseTree& tree) {
    import.busesSeen = tree.BusesSeen();
    try {
        for (CParseElement* e = tree.Root(); e; e = e->Next()) {
            BuiltItem built = e->Build(import);
            // A circuit has added its own parts and returns just the document kind, which is
            // ignored here. A root that is itself a part is added by this call.
            AddBuiltToCircuit(import, built);
        }
    } catch (const std::exception&) {
        ShowMessage(kCouldntBuildCircuit);
        return false;
    }
    return true;
}

bool ParseDesign(CParseTree& tree, const std::string& text) {
    if (!tree.Read(text)) {
        ShowMessage(kNotADesignFile);
        return false;
    }
    return true;
}

void ReportSkipped(const CParseTree& tree) {
    if (!tree.SkippedNames().empty()) ShowMessage(kSkippedNotice + tree.SkippedNames());
}

void SetModeFromParts(CCktDoc& doc) {
    // The tests run in this order and the first that holds decides; a circuit that fits none of
    // them keeps mode 1.
    int mode = 1;
    if (doc.IsPureAnalog())
        mode = 1;
    else if (doc.IsPureDigital())
        mode = 0;
    else if (doc.IsSchematicOnly())
        mode = 2;
    doc.SetCircuitMode(mode);
}

void DeleteAllElements(CCktDoc& doc) {
    for (CMyObArray* list : {&doc.GetWires(), &doc.GetParts(), &doc.GetSegments(),
                             &doc.GetVertices(), &doc.GetLetters()}) {
        for (int i = 0; i < list->GetSize(); ++i) {
            CElementInList* e = list->GetAt(i);
            // The slot is cleared before the release, so the list holds no pointer to an element
            // that may be going away.
            list->SetAt(i, nullptr);
            if (e != nullptr) e->Release();
        }
        list->RemoveAll();
        list->ResetCounters();
    }
    // The selection lists are just emptied: the elements were released through the main lists, and
    // a release here would be one too many.
    for (CMyObArray* list : {&doc.GetSelectedParts(), &doc.GetSelectedSegments(),
                             &doc.GetSelectedVertices(), &doc.GetSelectedTexts()}) {
        list->RemoveAll();
        list->ResetCounters();
    }
}

// The circuit as it stood, to put back when an update fails.
std::vector<uint8_t> Snapshot(CCktDoc& doc) {
    Archive ar;
    doc.SerializeCircuit(ar, true);
    return ar.Bytes();
}

void Restore(CCktDoc& doc, const std::vector<uint8_t>& bytes) {
    // Whatever a failed build left has to go first, or the restored elements would be added to it.
    DeleteAllElements(doc);
    Archive ar(bytes);
    doc.SerializeCircuit(ar);
}

}  // namespace

// The document is emptied before the text is parsed, so a text that cannot be read leaves an empty
// circuit. UpdateFromDesignFile parses first instead.
void LoadFromDesignFile(CCktDoc& doc, const std::string& text, PartsDatabase* parts) {
    DeleteAllElements(doc);
    CParseTree tree;
    if (!ParseDesign(tree, text)) return;
    ReportSkipped(tree);
    DesignImport import(doc, false, parts);
    if (!HasFrameOrSheet(tree.Root())) {
        // Neither frame nor sheet: the extents come from the design's points.
        ExtentsFromPoints(tree.Root(), import);
        import.keepExtents = true;
    }
    BuildCircuit(import, tree);
    // The mode depends on the parts present, so it is set after the build.
    SetModeFromParts(doc);
    doc.m_printoutResolution = 80;
    doc.wiringOutOfDate = true;
    if (CCktView* view = doc.GetCktView()) view->InvalidateAll();
}

// The checks that can refuse the update, a bad text or a subcircuit open for probing, run before
// anything is deleted, so the old circuit then stays in place. A later failure is made good from
// the snapshot.
bool UpdateFromDesignFile(CCktDoc& doc, const std::string& text, PartsDatabase* parts) {
    CParseTree tree;
    if (!ParseDesign(tree, text)) return false;
    ReportSkipped(tree);
    const std::vector<uint8_t> before = Snapshot(doc);
    DesignImport import(doc, true, parts);
    CCktView& view = import.View();
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part != nullptr && part->IsDigitalSubckt() &&
            CktDocHooks::Get().IsOpenForProbing(*part)) {
            ShowMessage("Subcircuit is open for probing.  Can't delete.");
            return false;
        }
    }
    view.SelectAll();
    // The old parts and texts move into the import's lists instead of being freed, so
    // FindDeletedPartByName can still find a former part while the new circuit is built.
    view.DeleteSelection(&import.deletedParts, &import.deletedTexts);
    // The deletion cannot be undone through the undo list after this, and a failed build does not
    // bring the entries back.
    doc.GetUndoList().clear();
    // Whatever wiring the old circuit had goes with it.
    for (int i = 0; i < doc.GetWires().GetSize(); ++i) {
        CElementInList* e = doc.GetWires().GetAt(i);
        doc.GetWires().SetAt(i, nullptr);
        if (e != nullptr) e->Release();
    }
    doc.GetWires().RemoveAll();
    doc.GetWires().ResetCounters();
    if (!HasFrameOrSheet(tree.Root())) {
        // Neither frame nor sheet: the extents come from the design's points.
        ExtentsFromPoints(tree.Root(), import);
        import.keepExtents = true;
    }
    const bool built = BuildCircuit(import, tree);
    // Released after the build and on failure too, because the build may still look into these
    // lists.
    for (CMyObArray* list : {&import.deletedParts, &import.deletedTexts}) {
        for (int i = 0; i < list->GetSize(); ++i) {
            CElementInList* e = list->GetAt(i);
            list->SetAt(i, nullptr);
            if (e != nullptr) e->Release();
        }
        list->RemoveAll();
    }
    if (built) {
        doc.m_printoutResolution = 80;
        doc.wiringOutOfDate = true;
    } else {
        // The print resolution and the wiring flag are left alone on this path.
        Restore(doc, before);
    }
    // Every part and wire was taken away and made again, the old ones
    // painted over only where the deletion asked: the whole view is painted
    // again, as after Create.
    if (CCktView* shown = doc.GetCktView()) shown->InvalidateAll();
    return built;
}
