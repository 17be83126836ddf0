/*
 * Loads a circuit saved in an older layout into a document. A loader registered at program start
 * reads the file's sections in their fixed order through one OldLoad: part records, turned into
 * parts from database templates, then wires, segments, vertices and comments. Elements refer to
 * one another by slot number, so empty slots are kept, and pins, wires and positions are joined up
 * once the sections are read. Positions arrive in grid steps and are multiplied by the grid
 * spacing. A No from the user sets an abort flag tested between sections, while broken data throws
 * and is caught at the top.
 */
#include "interchange/OldCircuitLoad.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digital/PortParts.h"
#include "digitalmodels/SubcktPart.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/OldCircuitOpen.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/MyObArray.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

constexpr const char* kDatabaseNotOpen =
    "The database is not open yet.  To select a part, first  Open the database using 'Select "
    "Database...' in the File menu.";

// The list counters of a section: a 16-bit size and a 16-bit live count.
// Every slot takes a marker of two bytes at least, so a size the bytes left
// cannot hold ends the load.
int ReadSizes(Archive& ar, CMyObArray& list) {
    // The two counters take four bytes together. A size of 300 needs at least 600 bytes after
    // them, which stops a damaged count before a slot is read. The size is returned, not the live
    // count, because the readers step over empty slots too.
    if (ar.Bytes().size() - ar.Position() < 4) throw OldCircuitError("no list counters");
    list.ReadOldSizes(ar);
    const int size = list.GetSizeMark();
    if (size < 0) throw OldCircuitError("negative list size");
    if (static_cast<size_t>(size) * 2 > ar.Bytes().size() - ar.Position())
        throw OldCircuitError("list longer than the file");
    return size;
}

// The pattern's "%s" replaced by the name.
std::string Formatted(const std::string& pattern, const std::string& name) {
    std::string text = pattern;
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

int16_t Marker(Archive& ar) { return ar.ReadShort(); }

// Above its limit a section asks whether the file is what it seems; No
// ends the load with what was read.
bool ConfirmLongSection(const std::string& question, OldReadContext& context) {
    // Ends nothing by itself: the reader returns early, and OldLoad::Load sees the flag before it
    // goes on.
    if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) return true;
    context.abort = true;
    return false;
}

std::string Question(const char* what) {
    return std::string("Over ") + what +
           "... are you sure that this is a Rezer 1.1 circuit? (no will abort the open operation)";
}

// Puts an element read into its slot, the list holding one reference.
void Place(CMyObArray& list, int slot, CElementInList* element, CCktDoc& doc) {
    element->SetIndex(slot);
    element->SetSelected(false);
    element->SetDocument(&doc);
    element->AddRef();
    list.SetAt(slot, element);
}

// The `size` slots of a section: each marked empty, or an element that
// `make` makes and `read` reads, then placed. An element whose reading
// fails is not kept.
template <class Make, class Read>
void ReadOldElements(Archive& ar, CCktDoc& doc, CMyObArray& list, int size, Make&& make,
                     Read&& read) {
    for (int i = 0; i < size; ++i) {
        // An empty slot is passed over without closing the gap, since moving later elements up
        // would break the links by number.
        if (Marker(ar) == -1) continue;
        // Held by unique_ptr so that an exception from `read` frees the half-read element; release
        // hands it on once it is complete.
        std::unique_ptr<std::remove_pointer_t<decltype(make())>> element(make());
        element->SetIndex(i);
        read(*element);
        Place(list, i, element.release(), doc);
    }
}

// ScaleOldPartPositions leaves these types unturned and does not sync their pins, and
// TieOldPinsToVertices ties their pins without moving part or vertex.
bool IsPortLike(uint8_t type) {
    switch (type) {
        case 7:    // clock
        case 15:   // input port
        case 16:   // output port
        case 105:  // bidirectional port
        case 108:  // marker
        case 115:  // seven-segment displays
        case 125:
        case 126:  // keypad
        case 127:  // toggle switch
        case 128:  // DIP switch
            return true;
        default:
            return false;
    }
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Links the pin to the first symbol pin of its name.
void LinkSymbolPin(CPart& part, CExtPin& pin) {
    CSymbol* symbol = part.GetSymbol();
    if (symbol == nullptr) return;
    const std::string name = pin.GetName();
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
        CPin* candidate = symbol->GetPin(i);
        if (candidate != nullptr && SameNoCase(TrimRight(candidate->GetName()), name)) {
            pin.SetSymbolPin(candidate);
            return;
        }
    }
}

// Exchanges the external pins at positions i and j; the internal pins of
// each follow it to its new position.
void ExchangeExtPins(CMyObArray& ints, CExtPin& first, int i, CExtPin& second, int j) {
    // The pin objects stay in their slots and swap contents, which needs a copy of the first
    // before it is overwritten. In the loop, the else keeps an internal pin just sent from i to j
    // from being sent straight back.
    const CExtPin kept(first);
    first.Assign(second);
    second.Assign(kept);
    for (CElementInList* element : ints) {
        auto* pin = static_cast<CIntPin*>(element);
        if (pin == nullptr) continue;
        if (pin->extPinIndex == i)
            pin->extPinIndex = static_cast<int16_t>(j);
        else if (pin->extPinIndex == j)
            pin->extPinIndex = static_cast<int16_t>(i);
    }
}

// The older program kept a part's external pins in its own order; the
// part's behavior addresses them in the order of its pin names. Each pin
// keeps its internal pins, so every pin stays on its net.
void OrderExtPinsByBehavior(CPart& part) {
    const CBehavior* behavior = part.GetBehavior();
    if (behavior == nullptr || part.GetExtPins() == nullptr || part.GetIntPins() == nullptr) return;
    CMyObArray& exts = part.GetExtPins()->Group(0);
    CMyObArray& ints = part.GetIntPins()->Group(0);
    if (exts.GetSize() != ints.GetSize()) return;
    const std::vector<CBehPin*>& names = behavior->Pins();
    const int count = exts.GetSize();
    for (int i = 0; i < count; ++i) {
        auto* pin = static_cast<CExtPin*>(exts.GetElement(i));
        if (pin == nullptr) continue;
        const std::string name = TrimRight(pin->GetName());
        // Looks for the pin's name among the behavior's later positions and exchanges it there:
        // with behavior names A, B and pins B, A, the pin B at 0 matches position 1, and one
        // exchange gives A, B.
        for (int j = i + 1; j < count && j < static_cast<int>(names.size()); ++j) {
            if (names[static_cast<size_t>(j)] == nullptr ||
                !SameNoCase(TrimRight(names[static_cast<size_t>(j)]->GetName()), name))
                continue;
            if (auto* later = static_cast<CExtPin*>(exts.GetElement(j)))
                ExchangeExtPins(ints, *pin, i, *later, j);
            break;
        }
        // Slot i may hold another pin's contents after an exchange, so its symbol pin is looked up
        // last; slot j gets its turn when the loop reaches it.
        LinkSymbolPin(part, *pin);
    }
}

// A combiner's pins are numbered one on from the converter's: each takes
// the vertex and position of the one before it, the first those of the last.
void RotateConverterPins(OldDeviceRecord& record) {
    // Vertices 5, 6, 7 become 7, 5, 6. Going from the back, each entry is copied on before it is
    // overwritten; the last one has no place to go until the end and is saved first.
    std::vector<OldExtPin>& pins = record.extPins;
    if (pins.size() < 2) return;
    const OldExtPin last = pins.back();
    for (size_t i = pins.size() - 1; i > 0; --i) {
        pins[i].vertex = pins[i - 1].vertex;
        pins[i].x = pins[i - 1].x;
        pins[i].y = pins[i - 1].y;
    }
    pins[0].vertex = last.vertex;
    pins[0].x = last.x;
    pins[0].y = last.y;
}

// One load: the records read and the parts made of them, slot by slot.
struct OldLoad {
    OldLoad(CCktDoc& document, PartsDatabase* database, bool fromOldLogic)
        : doc(document), parts(database), oldLogic(fromOldLogic) {}
    CCktDoc& doc;
    PartsDatabase* parts;
    bool oldLogic;
    OldReadContext context;
    // Indexed by file slot, with null for an empty one. A part keeps the slot of its record, so
    // both are found with the same number.
    OldObjectTable table;
    OldNameMaps maps;

    // Replaces the document's parts with those made from the records. A record that gives no part
    // leaves its slot empty, which the later passes find out through PartAt, and the other parts
    // keep their numbers.
    void MakeParts() {
        CMyObArray& list = doc.GetParts();
        list.ReleaseAll();
        list.SetSizeMark(table.size);
        list.SetLiveCount(table.count);
        list.SetSize(table.size);
        for (size_t i = 0; i < table.records.size(); ++i) {
            OldDeviceRecord* record = table.records[i].get();
            if (record == nullptr) continue;
            CPart* part = record->type == 14 ? MakeOldSubcircuitPart(doc, parts, *record, maps)
                                             : ConvertOldRecord(doc, parts, *record, maps);
            if (part == nullptr) continue;
            doc.MergePartModels(part);
            part->MakeNameAndPackageUnique(&doc);
            std::string name = part->GetInstanceName();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            part->AssignInstanceName(name, false);
            part->SetDocument(&doc);
            Place(list, static_cast<int>(i), part, doc);
        }
    }

    CPart* PartAt(size_t slot) const {
        CElementInList* e = doc.GetParts().GetElement(static_cast<int>(slot));
        return e != nullptr && e->IsKindOf(Z9_CLASS(CPart)) ? static_cast<CPart*>(e) : nullptr;
    }

    // Load calls this twice, ordinary parts first and subcircuits after the vertices are
    // normalized. The flag picks one kind per call, so no part is converted twice, which would add
    // its pins to the wires again.
    void ConvertParts(bool subcircuits) {
        for (size_t i = 0; i < table.records.size(); ++i) {
            OldDeviceRecord* record = table.records[i].get();
            CPart* part = PartAt(i);
            if (record == nullptr || part == nullptr) continue;
            if (part->IsSubcircuitPart() != subcircuits) continue;
            ConvertOldLogicPart(doc, *part, *record);
        }
    }

    void NormalizeVertices() {
        for (CElementInList* e : doc.GetVertices())
            if (e != nullptr) static_cast<CVertex*>(e)->NormalizePinRefs(&doc);
    }

    // Runs after ConvertParts, which sets positions in grid steps, and must run once: with a
    // spacing of 96, (5, 3) becomes (480, 288), and a second run would multiply again.
    void ScaleOldPartPositions() {
        const int32_t step = doc.m_gridSpacing;
        for (size_t i = 0; i < table.records.size(); ++i) {
            OldDeviceRecord* record = table.records[i].get();
            CPart* part = PartAt(i);
            if (part == nullptr) continue;
            const CPoint p = part->GetPosition();
            part->SetPosition(p.x * step, p.y * step);
            if (record == nullptr || IsPortLike(record->type)) continue;
            const int turns =
                record->orientation == 1 || record->orientation == 3 ? record->orientation : 0;
            if (CSymbol* symbol = part->GetSymbol(); symbol != nullptr && turns != 0) {
                symbol->Orient(turns, false, false);
                part->SwapExtentsOnRotate(turns, 0);
            }
            part->SyncPinsToVertices();
        }
    }

    // Drops the pin references the vertices have and builds them afresh from the vertex number
    // each pin took from its record.
    void TieOldPinsToVertices() {
        CMyObArray& vertices = doc.GetVertices();
        for (CElementInList* e : vertices)
            if (e != nullptr) static_cast<CVertex*>(e)->GetPinRefs().RemoveAll();
        for (size_t i = 0; i < table.records.size(); ++i) {
            CPart* part = PartAt(i);
            if (part == nullptr) continue;
            const OldDeviceRecord* record = table.records[i].get();
            const bool portLike = record != nullptr && IsPortLike(record->type);
            CMyObArray& pins = part->GetExtPins()->Group(0);
            bool first = true;
            for (int j = 0; j < pins.GetSize(); ++j) {
                auto* pin = static_cast<CExtPin*>(pins.GetElement(j));
                if (pin == nullptr) continue;
                CElementInList* ve = vertices.GetElement(pin->oldVertexIndex);
                if (ve == nullptr) continue;
                auto* vertex = static_cast<CVertex*>(ve);
                vertex->AddPinRef(static_cast<int>(i), 0, j, false);
                if (portLike) continue;
                const CPoint at = part->GetPosition();
                const int32_t px = at.x + pin->x, py = at.y + pin->y;
                // The first tied pin fixes the part: at (480, 288), with the pin at offset (96, 0)
                // and its vertex at (600, 288), the part moves by 24 to (504, 288). For later pins
                // the part stays and the vertex moves to the pin instead.
                if (first) {
                    first = false;
                    if (px != vertex->x || py != vertex->y)
                        part->SetPosition(at.x + vertex->x - px, at.y + vertex->y - py);
                } else if (px != vertex->x || py != vertex->y) {
                    vertex->x = px;
                    vertex->y = py;
                }
            }
        }
    }

    // Sections are read in the file's order, as each reader starts where the one before stopped.
    // An abort returns at once and leaves in the document what was read so far.
    void Load(Archive& ar) {
        context.version = FileVersionRead;
        context.abort = false;
        if (oldLogic) doc.SetCircuitMode(0);
        BuildOldPartNameMaps(maps);
        ReadOldObjectTable(ar, context, table);
        MakeParts();
        if (context.abort) return;
        ReadOldWires(ar, doc, context);
        if (context.abort) return;
        ReadOldSegments(ar, doc, context);
        if (context.abort) return;
        ReadOldVertices(ar, doc, context, oldLogic);
        if (context.abort) return;
        ReadOldComments(ar, doc, context);
        if (context.abort) return;
        // The revision tag ("Rev1" in a version 1.1 circuit) is read and
        // not used; a missing one changes nothing.
        if (ar.Bytes().size() - ar.Position() >= 2) {
            const int16_t length = ar.ReadShort();
            if (length == 4 && ar.Bytes().size() - ar.Position() >= 4) {
                char tag[4];
                ar.ReadRaw(tag, 4);
            }
        }
        // Vertices are scaled here and parts in ScaleOldPartPositions; both must be in circuit
        // units by the time TieOldPinsToVertices compares them.
        const int32_t step = doc.m_gridSpacing;
        for (CElementInList* e : doc.GetVertices()) {
            if (e == nullptr) continue;
            auto* vertex = static_cast<CVertex*>(e);
            vertex->x *= step;
            vertex->y *= step;
        }
        ConvertParts(false);
        NormalizeVertices();
        ConvertParts(true);
        ScaleOldPartPositions();
        doc.ResolveIndexLinks();
        TieOldPinsToVertices();
        // The names made unique on the way are no edits of the user's.
        doc.GetUndoList().clear();
    }
};

}  // namespace

// Model pins name a wire by its slot in this list, so JoinOldModelPin can link them only after
// this section is loaded.
void ReadOldWires(Archive& ar, CCktDoc& doc, OldReadContext& context) {
    CMyObArray& list = doc.GetWires();
    const int size = ReadSizes(ar, list);
    if (size > 1000 &&
        !ConfirmLongSection(
            "Over 1000 wires... are you sure that this is a circuit of the older logic simulator "
            "or of Rezer version 1? (no will abort the open operation)",
            context))
        return;
    ReadOldElements(
        ar, doc, list, size, [&] { return new CWire(&doc); },
        [&](CWire& wire) { wire.ReadOld(ar); });
}

void ReadOldSegments(Archive& ar, CCktDoc& doc, OldReadContext& context) {
    CMyObArray& list = doc.GetSegments();
    const int size = ReadSizes(ar, list);
    if (size > 5000 && !ConfirmLongSection(Question("5000 segments"), context)) return;
    ReadOldElements(
        ar, doc, list, size, [&] { return new CSegment(&doc); },
        [&](CSegment& segment) { segment.ReadOld(ar); });
}

void ReadOldVertices(Archive& ar, CCktDoc& doc, OldReadContext& context, bool oldLogic) {
    CMyObArray& list = doc.GetVertices();
    list.ReleaseAll();
    int size = 0;
    // Files from version 97 on hold 32-bit counters, earlier ones 16-bit. The second counter is
    // read just to move past it.
    if (FileVersionRead >= 97) {
        size = ar.ReadLong();
        ar.ReadLong();
    } else {
        size = ar.ReadShort();
        ar.ReadShort();
    }
    // The same two bytes per slot as in ReadSizes. The check must come before SetSize, or a
    // damaged count would decide how long the list becomes.
    if (size < 0 || static_cast<size_t>(size) * 2 > ar.Bytes().size() - ar.Position())
        throw OldCircuitError("vertex list longer than the file");
    list.SetSizeMark(size);
    list.SetSize(size);
    if (size > 1000 && !ConfirmLongSection(Question("1000 device models"), context)) return;
    ReadOldElements(
        ar, doc, list, size, [] { return new CVertex(); },
        [&](CVertex& vertex) {
            if (oldLogic)
                vertex.ReadOldWithPinRefs(ar);
            else
                vertex.ReadOld(ar);
            vertex.NormalizePinRefs(&doc);
        });
}

void ReadOldComments(Archive& ar, CCktDoc& doc, OldReadContext& context) {
    CMyObArray& list = doc.GetLetters();
    const int size = ReadSizes(ar, list);
    if (size > 1000 && !ConfirmLongSection(Question("1000 comments"), context)) return;
    ReadOldElements(
        ar, doc, list, size, [&] { return new CLetter(&doc); },
        [&](CLetter& letter) { letter.ReadOld(ar); });
}

// Returns null when the database is closed, the name is empty or unknown, or the template's pin
// check fails. `found` tells an unknown name from a template that was there but gave no part. With
// `messages` false a caller can try several names without a report for each.
CPart* CreatePartByName(CCktDoc& doc, PartsDatabase* parts, const std::string& name, bool& found,
                        bool messages) {
    found = false;
    if (parts == nullptr || !parts->IsDatabaseOpen()) {
        if (messages) ShowMessage(kDatabaseNotOpen);
        return nullptr;
    }
    CPartTemplate* partTemplate = nullptr;
    if (!name.empty()) {
        // The device name is a bound parameter of the query underneath.
        partTemplate = RestorePartTemplateByName(*parts, name);
        if (partTemplate == nullptr) {
            if (messages) ShowMessage(Formatted("Part %s not found in database.", name));
            return nullptr;
        }
        found = true;
    }
    if (partTemplate == nullptr) {
        if (messages)
            ShowMessage(Formatted(
                "Part %s not found in database.  Use Choose Part menu item instead.", name));
        return nullptr;
    }
    CPart* part = nullptr;
    if (partTemplate->CheckPinConsistency()) {
        part = partTemplate->CreatePart(&doc);
        if (part != nullptr && part->GetSymbol() != nullptr &&
            part->GetSymbol()->GetName() == "MOS nmos")
            part->CheckMosBulk();
    }
    partTemplate->Release();
    return part;
}

CPart* ConvertOldRecord(CCktDoc& doc, PartsDatabase* parts, OldDeviceRecord& record,
                        const OldNameMaps& maps) {
    // The names are tried in the order OldRecordNames gives them, and the first that yields a part
    // wins. The record's pins are rotated here, for the name that worked, before
    // ConvertOldPartItself reads their vertices.
    for (const OldNameTry& attempt : OldRecordNames(record, maps)) {
        bool found = false;
        CPart* part = CreatePartByName(doc, parts, attempt.name, found, attempt.messages);
        if (part == nullptr) continue;
        if (record.type == 96 && RotatesConverterPins(attempt.name)) RotateConverterPins(record);
        return part;
    }
    return nullptr;
}

// Carries the record over to the part: position, name, rotation, counts and, pin by pin, vertex
// and wires. The position stays in grid steps until ScaleOldPartPositions.
void ConvertOldPartItself(CCktDoc& doc, CPart& part, const OldDeviceRecord& record) {
    part.SetPosition(record.x, record.y);
    std::string name = record.name;
    ReplaceSpacesWithUnderscores(name);
    // Renamed quietly: a circuit of many parts would otherwise report each.
    if (!name.empty()) part.AssignInstanceName(name, false);
    part.MakeNameUnique(&doc, name.empty());
    if (record.orientation == 1 || record.orientation == 3)
        part.SetRotationCode(record.orientation);
    // The behavior's two pin-group sizes.
    if (CBehavior* behavior = part.GetBehavior()) {
        behavior->m_counter1 = record.modelPinsA;
        behavior->m_counter2 = record.extPinsA;
    }
    part.m_spareCount = record.firstCount;
    if (part.GetExtPins() == nullptr || part.GetIntPins() == nullptr) return;
    CMyObArray& exts = part.GetExtPins()->Group(0);
    for (size_t o = 0; o < record.extPins.size(); ++o) {
        const OldExtPin& entry = record.extPins[o];
        const int index = static_cast<int>(o);
        // The symbol's numbering is tried first; when it has no such pin, the pin at the same list
        // position is taken, except for index 0. An entry that matches neither is skipped together
        // with its model pins.
        CExtPin* pin = part.GetPartPinBySymbolIndex(index);
        if (pin == nullptr && index >= 1) pin = static_cast<CExtPin*>(exts.GetElement(index));
        if (pin == nullptr) continue;
        pin->oldVertexIndex = entry.vertex;
        LinkSymbolPin(part, *pin);
        for (int k = entry.firstModelPin; k < entry.firstModelPin + entry.modelPinCount; ++k)
            JoinOldModelPin(doc, part, record, k);
    }
    // Comes last, because the loop above goes by the file's pin order; an exchange beforehand
    // would give vertices and wires to the wrong pins.
    OrderExtPinsByBehavior(part);
}

// A subcircuit takes its record over by itself. Other parts go through the common conversion
// first, and ports and buses then add their own step using the record.
void ConvertOldLogicPart(CCktDoc& doc, CPart& part, const OldDeviceRecord& record) {
    if (auto* subckt = dynamic_cast<TSubCkt*>(&part)) {
        subckt->ConvertOldLogicPart(record);
        return;
    }
    ConvertOldPartItself(doc, part, record);
    if (auto* port = dynamic_cast<TPort*>(&part))
        port->ConvertOldLogicPart(record);
    else if (auto* bus = dynamic_cast<TBus*>(&part))
        bus->ConvertOldLogicPart(record);
    else
        part.ConvertOldLogicPart();
}

// Joins model pin k of the record to an internal pin, by default the one with the same number.
// Numbers out of range and a negative wire index are passed over, leaving the pin without a wire;
// a wire number whose slot is empty throws. The part must have internal pins, which
// ConvertOldPartItself checks beforehand.
void JoinOldModelPin(CCktDoc& doc, CPart& part, const OldDeviceRecord& record, int k,
                     int intPinIndex) {
    if (intPinIndex < 0) intPinIndex = k;
    CMyObArray& ints = part.GetIntPins()->Group(0);
    if (k < 0 || k >= static_cast<int>(record.modelPins.size()) || intPinIndex >= ints.GetSize())
        return;
    auto* intPin = static_cast<CIntPin*>(ints.GetElement(intPinIndex));
    const int16_t index = record.modelPins[static_cast<size_t>(k)].wire;
    if (intPin == nullptr || index < 0) return;
    CElementInList* w = doc.GetWires().GetElement(index);
    if (w == nullptr) throw OldCircuitError("a model pin names no wire");
    auto* wire = static_cast<CWire*>(w);
    intPin->SetWire(wire);
    wire->AddPin(intPin);
}

// Tells three outcomes apart: Broken for an exception, which the user is told of, Declined for a
// No to a size question, Whole otherwise. After the first two the document is left with whatever
// was read. Without a database argument the one from ChoosePartHooks is used.
OldCircuitRead LoadVersion11Circuit(Archive& ar, CCktDoc& doc, bool oldLogic,
                                    PartsDatabase* parts) {
    OldLoad load(doc, parts != nullptr ? parts : ChoosePartHooks::Get().GetParts(), oldLogic);
    try {
        load.Load(ar);
    } catch (const std::exception&) {
        ShowMessage(kOldCircuitError);
        return OldCircuitRead::Broken;
    }
    return load.context.abort ? OldCircuitRead::Declined : OldCircuitRead::Whole;
}

// Sets the hook through which OldCircuitOpen reaches this loader; a later call just sets it again.
void InstallOldCircuitLoader() {
    OldCircuitOpen::Get().load = [](Archive& ar, CCktDoc& doc, bool oldLogic) {
        return LoadVersion11Circuit(ar, doc, oldLogic);
    };
}

namespace {
// The variable exists for its initializer, which registers the loader when the program starts.
const bool g_installed = [] {
    InstallOldCircuitLoader();
    return true;
}();
}  // namespace
