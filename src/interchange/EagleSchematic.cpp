// The Eagle schematic script, sheet by sheet: parts as add and invoke
// commands placed in inches on Eagle's upward y axis, nets as net commands
// along the drawn wires.
#include "interchange/EagleSchematic.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "interchange/PackageList.h"
#include "interchange/PcbExport.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Node.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "parts/PinGroups.h"
#include "platform/Geometry.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

namespace {

constexpr int kUnitsPerInch = 960;
// A tenth of an inch, as 960 units make one inch. Parts are placed on this step and sheet heights
// are rounded to it.
constexpr int kSnap = 96;
// A marker or probe whose last value equals this gets no value command.
constexpr double kNoDisplayValue = -99999.0;
// Characters that end a word of a command: names are written with "_"
// for them.
constexpr const char* kEagleWordDelimiters = "'\"; \t\r\n";

// "(x y)" with two decimals; to_chars rounds as printf's "%.2f" does,
// without its format parsing, which the point of every vertex paid.
std::string Inches(double x, double y) {
    char buffer[64];
    char* end = buffer + sizeof buffer;
    char* at = buffer;
    *at++ = '(';
    at = std::to_chars(at, end, x, std::chars_format::fixed, 2).ptr;
    *at++ = ' ';
    at = std::to_chars(at, end, y, std::chars_format::fixed, 2).ptr;
    *at++ = ')';
    return std::string(buffer, at);
}

std::string BlanksToUnderscores(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// The Eagle reference the device instance keeps of its first part.
std::string InstanceReference(const CPartPackage& package) {
    for (const CPart* part : package.m_parts)
        if (part != nullptr) return part->m_eagleReference;
    return {};
}

bool HasPackageName(const CPart& part) {
    const CPartPackage* instance = part.GetPartPackage();
    return instance != nullptr && !PackageNameOf(*instance).empty();
}

// One pin marked as common is enough; a package of a single part has nothing to share and is
// answered before its pins are looked at.
bool HasSharedPins(const CPart& part) {
    if (part.m_partsPerPackage <= 1) return false;
    for (const CElementInList* e : part.MiniPins()) {
        const auto* record = dynamic_cast<const CMiniPartPin*>(e);
        if (record != nullptr && record->common != 0) return true;
    }
    return false;
}

// Page sizes are in view pixels of eight circuit units each: with a width of 100, column 2 runs
// from 1600 to 2400. The right edge of one page equals the left edge of the next.
CRect SheetRect(const EaglePageGrid& grid, int column, int row) {
    return CRect(8 * column * grid.pageWidth, 8 * row * grid.pageHeight,
                 8 * (column + 1) * grid.pageWidth, 8 * (row + 1) * grid.pageHeight);
}

bool Contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// A gate name moved on by the section offset: letters count on as section
// letters, numbers as numbers.
std::string ShiftGate(const std::string& gate, int offset, bool& shifted) {
    // The marks before the name proper (a slash, "@", "G$") are peeled off in this order and put
    // back in front of the shifted name: "G$1" with offset 2 becomes "G$3".
    std::string prefix, rest = gate;
    shifted = false;
    if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) {
        prefix += rest[0];
        rest.erase(0, 1);
    }
    if (!rest.empty() && rest[0] == '@') {
        prefix += '@';
        rest.erase(0, 1);
    }
    if (rest.rfind("G$", 0) == 0) {
        prefix += "G$";
        rest.erase(0, 2);
    }
    if (rest.empty()) return gate;
    const auto c = static_cast<unsigned char>(rest[0]);
    shifted = true;
    if (std::isalpha(c)) {
        const int index = std::max(0, PinGroupIndex(rest)) + offset;
        return prefix + PinGroupLetters(std::min(index, kMaxPinGroups - 1));
    }
    if (std::isdigit(c)) return prefix + std::to_string(std::atoi(rest.c_str()) + offset);
    // atoi reads the sign too, so the offset is subtracted to make the number behind the hyphen
    // grow: -1 with offset 2 gives -3.
    if (c == '-' && rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest[1])))
        return prefix + std::to_string(std::atoi(rest.c_str()) - offset);
    shifted = false;
    return gate;
}

// Where the part stands on the sheet, in circuit units before the snap.
CPoint PartAnchor(const CPart& part, const CCktDoc* doc, int dx, int dy) {
    // Least x and least y are taken separately, so the corner need not be a pin: pins at (100,
    // 300) and (200, 100) give (100, 100). The flag keeps the starting zeros from winning against
    // positive coordinates.
    int32_t minX = 0, minY = 0;
    bool any = false;
    if (const CExtPins* pins = part.GetExtPins()) {
        for (const CElementInList* e : pins->Group(0)) {
            const auto* pin = dynamic_cast<const CExtPin*>(e);
            if (pin == nullptr) continue;
            // The pin's point in the circuit is its vertex; a pin off the
            // wiring stands at its offset from the part.
            const CVertex* vertex = pin->GetVertex();
            const int32_t px = vertex != nullptr ? vertex->x : part.m_x + pin->x;
            const int32_t py = vertex != nullptr ? vertex->y : part.m_y + pin->y;
            minX = any ? std::min(minX, px) : px;
            minY = any ? std::min(minY, py) : py;
            any = true;
        }
    }
    if (!any) {
        minX = part.m_x;
        minY = part.m_y;
    }
    CPoint anchor(minX + dx, minY + dy);
    if (const CSymbol* symbol = part.GetSymbol()) {
        // The body's centre leaves the text fields out and the corner reads
        // only pins, so the symbol itself answers as a copy without its
        // texts would.
        const int scale = (doc != nullptr ? doc->m_gridSpacing : kSnap) / 32;
        // Symbol units are scaled to the grid: without a document the scale is 96 / 32 = 3, so a
        // centre 12 units right of the pin corner moves the anchor by 36.
        const CPoint center = symbol->GetCenter();
        const CPoint corner = symbol->GetPinMinCorner();
        anchor.x += (center.x - corner.x) * scale;
        anchor.y += (center.y - corner.y) * scale;
    }
    return anchor;
}

// Whole-number division cuts toward zero, so 250 gives 192 and -250 gives -192; a caller that
// wants rounding adds its share first.
int Snap(int value) { return value / kSnap * kSnap; }

// The sheet height: the lowest body edge of the parts on it, to 0.1 inch.
int SheetHeight(CCktDoc& doc, bool onPage, const CRect& page) {
    // Circuit y grows downward, so the lowest edge is the largest bottom; a sheet without parts
    // has height zero. Parts and nets must be flipped with this same height, or wires would miss
    // the pins.
    int bottom = 0;
    for (CPart* part : CircuitParts(doc)) {
        const CRect body = part->GetBodyRect();
        if (onPage && !Contains(page, body)) continue;
        bottom = std::max(bottom, body.bottom);
    }
    // Adding half a step rounds to the nearest tenth of an inch: a bottom of 500 gives 548 / 96 =
    // 5 steps, which is 480.
    return (bottom + 48) / kSnap * kSnap;
}

// Starts from the part's section number and takes off what FindPin returns for the parts ahead of
// it in the package: section 5 with earlier parts giving 2 and 1 leaves 2. Without a package, or
// with a device name not among the section names, the section number stands.
int SectionOffset(const CPart& part) {
    const CPartPackage* package = part.GetPartPackage();
    int offset = part.m_section;
    if (package == nullptr) return offset;
    int k = -1;
    for (size_t i = 0; i < package->m_sectionNames.size(); ++i)
        if (EqualsNoCase(package->m_sectionNames[i], part.m_deviceName)) k = static_cast<int>(i);
    for (int j = 0; j < k && j < static_cast<int>(package->m_parts.size()); ++j)
        if (const CPart* earlier = package->m_parts[static_cast<size_t>(j)])
            offset -= package->FindPin(earlier->m_deviceName);
    return offset;
}

CVertex* PinVertex(const CIntPin* pin) {
    if (pin == nullptr || pin->GetPart() == nullptr) return nullptr;
    CExtPin* ext = pin->GetPart()->GetExtPin(pin->extPinIndex);
    return ext != nullptr ? ext->GetVertex() : nullptr;
}

// The segments that leave the point of a vertex: its own and those of the
// vertices joined to it by segments of no length, which the wiring leaves
// where a wire was drawn from a pin's own point.
std::vector<std::pair<CVertex*, CSegment*>> SegmentsAtPoint(CVertex* v) {
    // Each segment is paired with the cluster vertex it leaves, because SegmentOtherEnd needs that
    // end to find the other one, and it may not be the vertex asked about.
    std::vector<std::pair<CVertex*, CSegment*>> out;
    std::vector<CVertex*> cluster{v};
    // The cluster grows while it is walked, so the loop goes by index: push_back may move the
    // elements and would invalidate an iterator.
    for (size_t k = 0; k < cluster.size(); ++k) {
        CVertex* at = cluster[k];
        for (int i = 0; i < at->GetSegmentCount(); ++i) {
            CSegment* segment = at->GetSegment(i);
            CVertex* other = SegmentOtherEnd(at, segment);
            if (other != nullptr && other->x == v->x && other->y == v->y) {
                // Without this search a ring of zero-length segments would add the same vertices
                // again and the loop would not end.
                if (std::find(cluster.begin(), cluster.end(), other) == cluster.end())
                    cluster.push_back(other);
                continue;
            }
            out.emplace_back(at, segment);
        }
    }
    return out;
}

// Vertices already written, by position: two vertices at one point are one
// point of the drawing.
class VisitedPoints {
public:
    bool Has(const CVertex* v) const { return m_points.count({v->x, v->y}) != 0; }
    void Mark(const CVertex* v) { m_points.insert({v->x, v->y}); }
    bool HasUnvisitedNeighbour(CVertex* v) const {
        for (const auto& [at, segment] : SegmentsAtPoint(v)) {
            const CVertex* other = SegmentOtherEnd(at, segment);
            if (other != nullptr && !Has(other)) return true;
        }
        return false;
    }

private:
    std::set<std::pair<int32_t, int32_t>> m_points;
};

// The far end of a straight run of plain bends from `w`, reached from `v`
// over `arrived`; each bend passed is marked.
CVertex* FollowStraightRun(VisitedPoints& visited, const CVertex* start, CVertex* w,
                           const CSegment* arrived) {
    // A bend is plain when it has exactly two segments and no pin. With A, B, C and D in line and
    // D a pin, a run from A marks B and C and returns D, so the command gets one long line instead
    // of three short ones.
    while (w->GetSegmentCount() == 2 && w->GetPinRefs().IsEmpty()) {
        CSegment* other = w->GetSegment(0) == arrived ? w->GetSegment(1) : w->GetSegment(0);
        if (other == nullptr || !SegmentsParallel(*other, *arrived)) break;
        CVertex* far = SegmentOtherEnd(w, other);
        // Stopping before the start or a point already written keeps a closed loop from being
        // followed round for ever; the vertex reached so far is then the end of the run.
        if (far == nullptr || far == w || far == start || visited.Has(far)) break;
        visited.Mark(w);
        arrived = other;
        w = far;
    }
    return w;
}

// The path from `start`, depth first, with a stack of its own so a net of
// any length is written: each branch after the first starts a new net
// command at its junction.
void WriteWirePath(VisitedPoints& visited, const std::string& netName, CVertex* start, int height,
                   int dx, int dy, std::string& out) {
    // One level of the walk. The point is kept as text because a later branch has to begin its
    // command with it; `next` remembers which segment comes up when the walk returns, and `child`
    // the vertex it returns from.
    struct Frame {
        CVertex* vertex;
        std::string point;
        std::vector<std::pair<CVertex*, CSegment*>> segments;
        size_t next = 0;
        CVertex* child = nullptr;
    };
    // Writes the point and marks it in one step. The sheet height turns the downward y round: with
    // height 960 and no shift, a vertex at (480, 240) comes out as (0.50 0.75).
    auto enter = [&](CVertex* v) {
        std::string point = " " + Inches(static_cast<double>(v->x + dx) / kUnitsPerInch,
                                         static_cast<double>(height - (v->y + dy)) / kUnitsPerInch);
        out += point;
        visited.Mark(v);
        return Frame{v, std::move(point), SegmentsAtPoint(v)};
    };
    std::vector<Frame> stack;
    stack.push_back(enter(start));
    while (!stack.empty()) {
        Frame& frame = stack.back();
        // The walk is back from a branch, whose command ended at a far point. If segments are left
        // to draw, a new command starts at this junction: from A over junction J to B, then to C,
        // gives A J B in one command and J C in the next.
        if (frame.child != nullptr) {
            visited.Mark(frame.child);
            frame.child = nullptr;
            if (visited.HasUnvisitedNeighbour(frame.vertex))
                out += ";\nnet " + netName + frame.point;
        }
        CVertex* next = nullptr;
        while (frame.next < frame.segments.size() && next == nullptr) {
            const auto [at, segment] = frame.segments[frame.next++];
            CVertex* w = SegmentOtherEnd(at, segment);
            if (w == nullptr || visited.Has(w)) continue;
            next = FollowStraightRun(visited, at, w, segment);
        }
        if (next == nullptr) {
            stack.pop_back();
            continue;
        }
        // Set before the push, because growing the stack can move the frames and leave the
        // reference to this one dangling.
        frame.child = next;
        stack.push_back(enter(next));
    }
}

}  // namespace

// The outputs keep what the caller put in them when a piece is absent: no separator leaves both
// alone, a single one sets just the library. "Eagle:ttl:g$1" gives TTL.LBR and G$1, as the text is
// upper-cased first.
void SplitEagleDeviceName(const std::string& reference, std::string& library, std::string& gate) {
    const std::string upper = ToUpper(reference);
    size_t at = upper.find(':');
    if (at == std::string::npos) at = upper.find(';');
    if (at == std::string::npos) return;
    const std::string rest = upper.substr(at + 1);
    size_t second = rest.find(':');
    if (second == std::string::npos) second = rest.find(';');
    if (second != std::string::npos) {
        library = rest.substr(0, second) + ".LBR";
        gate = rest.substr(second + 1);
    } else {
        library = rest + ".LBR";
    }
}

// Builds the command in steps, some of which write back to the part: its library, gate and section
// suffix may change. Names are cleaned before they go into the text, since a quote or semicolon in
// them would end the word or the command.
std::string WriteEagleAddCommand(CPart& part, int sheetHeight, int sectionOffset, int dx, int dy,
                                 std::string& errors, const BoardNames* names) {
    CPartPackage* package = part.GetPartPackage();
    int g = sectionOffset;
    // 1. Eagle names.
    std::string splitGate;
    if (part.m_eagleReference.find_first_of(":;") != std::string::npos) {
        std::string library, gate;
        SplitEagleDeviceName(part.m_eagleReference, library, gate);
        if (part.m_eagleLibrary.empty()) part.m_eagleLibrary = library;
        if (!gate.empty()) part.m_eagleGate = gate;
    }
    if (part.m_eagleGate.empty() && package != nullptr) {
        std::string unusedLibrary;
        SplitEagleDeviceName(InstanceReference(*package), unusedLibrary, splitGate);
        if (!splitGate.empty()) {
            int shifted = g;
            for (const std::string& name : package->m_sectionNames)
                shifted += EqualsNoCase(name, part.m_deviceName) ? g : package->FindPin(name);
            g = shifted;
        }
    }
    // 2. Library.
    std::string library = part.m_eagleLibrary;
    if (library.empty())
        library = (HasPackageName(part) ? "qk_parts_" : "qk_parts_nopkgs_") + part.m_familyName;
    // Leading blanks go before the others become underscores, or the name would begin with them; a
    // name of blanks alone becomes empty.
    library.erase(0, library.find_first_not_of(' ') == std::string::npos
                         ? library.size()
                         : library.find_first_not_of(' '));
    library = CleanForFormat(BlanksToUnderscores(library), kEagleWordDelimiters, errors);
    // 3. Instance and device names.
    std::string instance;
    // WriteEagleSheet hands in one BoardNames for the whole sheet; a call without it builds the
    // circuit's names for this one part.
    if (package == nullptr)
        instance = "Dummy_" + part.m_instanceName;
    else if (names != nullptr)
        instance = names->Of(*package);
    else if (CCktDoc* doc = part.GetDocument())
        instance = BoardNames(*doc).Of(*package);
    else
        instance = package->GetName();
    std::string device =
        !part.m_eagleDevice.empty() && package != nullptr ? part.m_eagleDevice : part.m_deviceName;
    instance = CleanForFormat(BlanksToUnderscores(instance), kEagleWordDelimiters, errors);
    device = CleanForFormat(BlanksToUnderscores(device), kEagleWordDelimiters, errors);
    // 4. Rotation and mirror.
    const int r = part.m_rotation;
    const bool m1 = part.m_flipHorizontal != 0, m2 = part.m_flipVertical != 0;
    bool mirrored = false;
    // Quarter turns run the other way once y points up, so one turn gives (4 - 1) * 90 = 270. The
    // added 360 keeps the angle from going negative when r is above 4; the table lookup by angle /
    // 90 below needs 0 to 3.
    int angle = (((4 - r) * 90) % 360 + 360) % 360;
    // A single flip is written as a mirror: one turn gives MR90 with the horizontal flip and MR270
    // with the vertical one. Both flips together are half a turn without a mirror, so one turn
    // gives R90.
    if (m1 && !m2) {
        mirrored = true;
        angle = ((r * 90) % 360 + 360) % 360;
    } else if (m2 && !m1) {
        mirrored = true;
        angle = (((r + 2) * 90) % 360 + 360) % 360;
    } else if (m1 && m2) {
        angle = (((6 - r) * 90) % 360 + 360) % 360;
    }
    const std::string rotation = (mirrored ? "MR" : "R") + std::to_string(angle);
    // 5. Position.
    const CPoint anchor = PartAnchor(part, part.GetDocument(), dx, dy);
    static const int kNudge[4][2][2] = {
        {{2, 50}, {50, 50}}, {{2, 2}, {50, 2}}, {{50, 2}, {2, 2}}, {{50, 50}, {2, 50}}};
    // Snap cuts downward for positive values, so the amount added first decides the rounding: 50
    // goes to about the nearest step (46 becomes 96, 45 becomes 0), while 2 just makes up a small
    // shortfall (94 becomes 96, 93 becomes 0).
    const int* nudge = kNudge[angle / 90][mirrored ? 1 : 0];
    const double x = static_cast<double>(Snap(anchor.x + nudge[0])) / kUnitsPerInch;
    const double y = static_cast<double>(Snap(sheetHeight - anchor.y + nudge[1])) / kUnitsPerInch;
    // 6. Gate name.
    if (package != nullptr && InstanceReference(*package).find("Eagle") != std::string::npos) {
        const std::string gate = !part.m_eagleGate.empty() ? part.m_eagleGate : splitGate;
        bool shifted = false;
        if (!gate.empty()) {
            const std::string name = ShiftGate(gate, g, shifted);
            if (shifted) part.m_sectionSuffix = name;
        }
    } else if (g > 0 && part.IsPowerOrCommonOnly()) {
        part.m_sectionSuffix = "COM";
    }
    const std::string gate = CleanForFormat(part.m_sectionSuffix, kEagleWordDelimiters, errors);
    // 7. The command.
    std::string text;
    // The front part of a package brings the device in with add; the others are further gates of
    // it, placed with invoke. The sheet writes m_parts in order, so on a sheet holding both, the
    // add comes ahead of its invokes.
    const bool first =
        package != nullptr && !package->m_parts.empty() && package->m_parts.front() == &part;
    const std::string at = Inches(x, y);
    if (package != nullptr && !first)
        text = "invoke '" + instance + "' '" + gate + "' " + rotation + " " + at + ";\n";
    else if (first && package->FindPin("") > 1)
        text = "add '" + instance + "' '" + gate + "' " + device + "@" + library + "  " + rotation +
               " " + at + ";\n";
    else
        text =
            "add '" + instance + "' " + device + "@" + library + " " + rotation + " " + at + ";\n";
    // 8. A marker's or probe's shown value.
    if (part.GetBehavior() != nullptr && !part.IsMeter() &&
        (part.IsMarker() || part.IsDigitalProbe()) && part.m_lastValue != kNoDisplayValue) {
        char value[64];
        std::snprintf(value, sizeof value, "%.2f", part.m_lastValue);
        text += "value " + CleanForFormat(part.m_instanceName, kEagleWordDelimiters, errors) + " " +
                value + ";";
    }
    return text + "\n";
}

// Paths start at pins, and one VisitedPoints serves all wires of the node. WriteWirePath marks the
// points it passes, so a pin reached from an earlier one starts no second path.
std::string WriteEagleNet(CCktDoc&, const CNode& node, int sheetHeight, bool onPage,
                          const CRect& page, int dx, int dy) {
    std::string ignored;
    const std::string name = CleanForFormat(node.name, kEagleWordDelimiters, ignored);
    VisitedPoints visited;
    std::string text;
    for (CWire* wire : node.wires) {
        if (wire == nullptr) continue;
        if (onPage && !wire->OverlapsRect(page) && !wire->IsInsideRect(page)) continue;
        for (int i = 0; i < wire->GetPinCount(); ++i) {
            CVertex* vertex = PinVertex(wire->GetPin(i));
            if (vertex == nullptr || visited.Has(vertex)) continue;
            if (onPage && !wire->NetOverlapsRect(vertex, page) &&
                !wire->NetInsideRect(vertex, page))
                continue;
            text += "net " + name + " ";
            std::string path;
            WriteWirePath(visited, name, vertex, sheetHeight, dx, dy, path);
            visited.Mark(vertex);
            if (!path.empty()) text += path + ";\n";
        }
    }
    return text;
}

std::string WriteEagleSheet(CCktDoc& doc, const EaglePageGrid& grid, int column, int row,
                            std::string& errors) {
    // A column below zero means one sheet for the whole circuit, with no page test and no shift.
    const bool onPage = column >= 0;
    const CRect page = onPage ? SheetRect(grid, column, row) : CRect();
    const int height = SheetHeight(doc, onPage, page);
    // Moves the page's upper left corner to the origin, for parts and nets alike.
    const int dx = onPage ? -page.left : 0, dy = onPage ? -page.top : 0;
    const std::string& le = LineEndString();
    std::string text;
    const BoardNames names(doc);
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr) continue;
        for (size_t k = 0; k < package->m_parts.size(); ++k) {
            CPart* part = package->m_parts[k];
            if (part == nullptr) continue;
            if (onPage && !Contains(page, part->GetBodyRect())) continue;
            text +=
                WriteEagleAddCommand(*part, height, SectionOffset(*part), dx, dy, errors, &names);
            text += part->GetEagleValueLine();
            if (HasSharedPins(*part))
                errors += "Part " + part->m_instanceName + " (" + part->m_deviceName +
                          ") has shared pins, and those won't appear with the part in the eagle "
                          "schematic." +
                          le + "You will need to add the part " + part->m_deviceName +
                          "_COM from the library QK_" + part->m_familyName +
                          " from within eagle to include these pins." + le;
        }
    }
    std::string oldParts;
    for (CPart* part : CircuitParts(doc)) {
        if (part->GetPartPackage() != nullptr) continue;
        // Without a device name there is nothing to name in a library, so the part is left out and
        // listed in one message after the loop.
        if (part->m_deviceName.empty()) {
            oldParts += part->m_instanceName + "\n";
            continue;
        }
        if (onPage && !Contains(page, part->GetBodyRect())) continue;
        text += WriteEagleAddCommand(*part, height, 0, dx, dy, errors, &names);
        text += part->GetEagleValueLine();
    }
    if (!oldParts.empty())
        ShowMessage(
            "The following part(s) seem to be from an older database\nand lack information "
            "needed to export to Eagle.\nPlease replace them with a new part from the database "
            "and try again.\n\n" +
            oldParts);
    text += "\nset wire_bend 2;\n";
    for (CElementInList* element : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(element);
        if (node != nullptr) text += WriteEagleNet(doc, *node, height, onPage, page, dx, dy) + le;
    }
    return text;
}

std::string WriteEagleSchematicScript(CCktDoc& doc, const EaglePageGrid& grid,
                                      std::string& errors) {
    std::string text = "set auto_end_net off;\n";
    // The last column and row are exclusive, so a difference of one is a single page and no
    // question is asked.
    const bool severalPages =
        grid.lastColumn - grid.firstColumn > 1 || grid.lastRow - grid.firstRow > 1;
    if (severalPages &&
        ShowMessage("circuit goes over one page.  Would you like to place the separate v9 ivova "
                    "pages onto separate eagle sheets.?",
                    MsgButtons::YesNo) == MsgAnswer::Yes) {
        int sheet = 1;
        for (int column = grid.firstColumn; column < grid.lastColumn; ++column) {
            for (int row = grid.firstRow; row < grid.lastRow; ++row) {
                // The first page goes onto the sheet already open and needs no Edit. Two columns
                // of two rows become sheets 1 to 4, the first column holding 1 and 2.
                if (sheet > 1) text += "Edit .s" + std::to_string(sheet) + ";\n";
                text += WriteEagleSheet(doc, grid, column, row, errors);
                ++sheet;
            }
        }
    } else {
        text += WriteEagleSheet(doc, grid, -1, -1, errors);
    }
    return text + "\nuse *\n";
}

// A page size of zero or less gives the default grid too: its single page makes the script cover
// the whole circuit, so SheetRect is not asked to work with the unusable size.
EaglePageGrid PageGridOf(CCktDoc& doc) {
    EaglePageGrid grid;
    const CCktView* view = doc.GetCktView();
    if (view == nullptr) return grid;
    grid.pageWidth = view->m_pageExtentX;
    grid.pageHeight = view->m_pageExtentY;
    grid.firstColumn = view->m_firstPageCol;
    grid.firstRow = view->m_firstPageRow;
    grid.lastColumn = view->m_lastPageCol;
    grid.lastRow = view->m_lastPageRow;
    if (grid.pageWidth <= 0 || grid.pageHeight <= 0) return EaglePageGrid{};
    return grid;
}

// Nets are drawn from the node list, so connectivity is refreshed and the nodes rebuilt before the
// script is made; a refused path or a failed refresh ends the export ahead of that.
void ExportEagleSchematic(CCktDoc& doc, const std::string& path) {
    if (!CheckExportPath(path)) return;
    const std::string savedLineEnd = LineEndString();
    doc.wiringOutOfDate = true;
    if (!RefreshConnectivity(doc)) return;
    doc.RebuildNodes();
    std::string errors;
    const std::string script = WriteEagleSchematicScript(doc, PageGridOf(doc), errors);
    const bool written = WriteTextReplacing(path, ExportFileBytes(script));
    if (written && !errors.empty()) ShowExportErrors(doc, "Eagle Schematic export errors", errors);
    doc.wiringOutOfDate = true;
    LineEndString() = savedLineEnd;
}

void OnExportEagleSchematic(CCktDoc& doc) {
    FileChooserRequest request;
    request.title = " Export to Eagle Schematic";
    request.filter = "Eagle Script file (*.scr)|*.scr||";
    request.defaultExt = "txt";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    if (path) ExportEagleSchematic(doc, *path);
}
