/*
 * Sets up a circuit document with its defaults, edits the drawn wiring, numbers wires into nodes,
 * finds free names and links loaded elements. Lists keep elements by slot, and the slot number
 * serves as an element's index in links and undo records. Unlinking can free an element, so the
 * edits hold or watch what they still need. An edit records undo steps when asked to and an undo
 * group is open. NumberNodes gives wires the numbers that RebuildNodes uses as node slots. After a
 * load, LinkOldIndexes turns stored indexes into pointers before CheckPinIndexes tests the pins.
 */
#include "document/CktDoc.h"

#include <algorithm>

#include "document/Autosave.h"
#include "document/ElementHold.h"
#include "document/TitleBlock.h"
#include "editor/UndoGroup.h"
#include "engine/SimIF.h"
#include "model/DevModel.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/ModelPin.h"
#include "model/Node.h"
#include "model/PartBase.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

// A watch does not keep its element alive, so the question has to be asked again after a call that
// may drop a reference.
bool IsAlive(const LifeWatch& token) { return !token.expired(); }

}  // namespace

Z9_IMPLEMENT_SERIAL(CCktDoc, CDocument, ClassRecord::kVersionable | 3)

CCktDoc::CCktDoc() {
    // Each list refuses, while reading, an element of another class: every
    // later step casts what a list holds.
    m_parts.SetElementClass(Z9_CLASS(CPartBase));
    m_wires.SetElementClass(Z9_CLASS(CWire));
    m_vertices.SetElementClass(Z9_CLASS(CVertex));
    m_segments.SetElementClass(Z9_CLASS(CSegment));
    m_letters.SetElementClass(Z9_CLASS(CLetter));
    m_nodes.SetElementClass(Z9_CLASS(CNode));
    m_devModels.SetElementClass(Z9_CLASS(CDevModel));
    m_partPackages.SetElementClass(Z9_CLASS(CPartPackage));
    // This comes before InitDefaults, which replaces a font just where the settings hold one. The
    // pin name, pin label, node and part label fonts are not set there and keep this default.
    textFont = pinNameFont = pinLabelFont = nodeFont = partLabelFont = nodeNameFont =
        DefaultTextFont();
    InitDefaults(ProfileCircuitDefaults);
    RegisterStateDisplayCommands();
    RegisterDigitalRunCommands();
    RegisterTraceWindowCommands();
    // Comes last, when the defaults have set the title box's scale and position.
    CreateTitleBox(*this);
}

// Without an engine interface the circuit counts as mode 2, schematic only.
int CCktDoc::GetCircuitMode() const { return m_pSimIF != nullptr ? m_pSimIF->m_circuitMode : 2; }

// Stores the mode, and has the parts swap models when it really changes to 0 or 1. Going from 1 to
// 0 swaps; going from 1 to 2 leaves the models as they are. The flags of SetModeFlags are not
// touched here.
void CCktDoc::SetCircuitMode(int mode) {
    if (m_pSimIF == nullptr) return;
    const bool changed = mode != m_pSimIF->m_circuitMode;
    m_pSimIF->m_circuitMode = mode;
    if (!changed || (mode != 0 && mode != 1)) return;
    for (CElementInList* element : m_parts) {
        // The list may hold part bases that are not CPart, and empty slots; the cast gives null
        // for both.
        if (auto* part = dynamic_cast<CPart*>(element)) part->SwapModelForMode(mode);
    }
}

// Mode 0 is pure digital and mode 1 has analog parts; another mode, such as 2, leaves the three
// flags false.
void CCktDoc::SetModeFlags(int mode) {
    m_canSimulate = mode == 0 || mode == 1;
    m_pureDigital = mode == 0;
    m_hasAnalog = mode == 1;
}

// Can run again on a document in use: settings and view state are set anew, while the engine
// interface and the digital results are made just when missing.
void CCktDoc::InitDefaults(const CircuitDefaults& settings) {
    SetModeFlags(settings.SimulationMode);

    m_ssStale = m_ssRunNeeded = m_ssCurrentStale = 1;
    m_ssPending = false;
    m_nodeNamesShown = m_currentTextShown = m_voltageTextShown = false;
    m_currentsShown = m_voltagesShown = m_powerTextShown = m_powerShown = false;
    m_voltageMin = m_currentMin = kEmptyRangeMin;
    m_voltageMax = m_currentMax = -kEmptyRangeMin;
    m_hitFlag = 1;
    m_autosaveDue = false;
    m_autosaveSerializing = false;
    m_loading = 0;

    m_useLogForVoltageNodeSize = settings.m_useLogForVoltageNodeSize;
    m_useLogForVoltageNodeColor = settings.m_useLogForVoltageNodeColor;
    m_useLogForBranchCurrentSize = settings.m_useLogForBranchCurrentSize;
    m_useLogForBranchCurrentColor = settings.m_useLogForBranchCurrentColor;
    m_use_x_for_noModelPins = settings.m_use_x_for_noModelPins;
    m_tiePartNamesToDevices = settings.TiePartNamesToDevices;
    m_showAllPartsInMenu = settings.ShowAllPartsInMenu;
    m_showPinVertex = settings.ShowPinVertex;
    m_printTopMargin = settings.PrintTopMargin;
    m_printLeftMargin = settings.PrintLeftMargin;
    m_printBottomMargin = settings.PrintBottomMargin;
    m_printRightMargin = settings.PrintRightMargin;
    m_printoutResolution = settings.PrintoutResolution;
    overrideDelays = settings.OverrideDevicePropagationDelays;
    overrideInitialConditions = settings.OverrideDeviceInitialConditions;
    useHL = settings.USE_HL;
    m_symbolClass = settings.SYMBOL_CLASS;
    m_zoomFactor = settings.ZoomFactor;
    // The setting is a percentage: 75 becomes a scale of 0.75. The divisor 100.0 keeps the
    // fraction when the setting is a whole number.
    m_titleBoxScale = settings.TitleBoxScale / 100.0;
    m_snapToGrid = settings.SnapToGrid;
    m_gravityPixels = settings.GravityPixels;
    m_gridSpacing = settings.Gridspacing;
    m_showGrid = settings.ShowGrid;
    m_showBorder = settings.ShowBorder;
    m_showTitleBox = settings.ShowTitleBox;
    m_showPageBoundaries = settings.ShowPageBoundaries;
    m_titleBoxPosition = settings.PositionOfTitleBox;
    m_showDeviceNames = settings.ShowDeviceNames;
    m_showTitles = settings.ShowTitles;
    m_showPartText = settings.ShowPartText;
    m_showPartValues = settings.ShowPartValues;
    m_showPinNames = settings.ShowPinNames;
    m_showPadNames = settings.ShowPadNames;

    initialConditionMode = 2;
    conflictAfterViolation = 1;
    alertViolations = 1;
    showHighZAsHigh = false;
    delayMode = 1;
    stepInterval = CValue("200", kValueInteger, -1);
    m_showAllPartsInBrowser = 1;
    m_showSymbolInBrowser = 1;
    m_browseForPart = 0;
    m_scale = 1.0;
    m_placementSource = -1;
    editorState = 4;
    // The node names the user last chose to see (Options or the menu).
    m_showNodeNames = settings.ShowNodeNumbers != 0 ? 1 : 0;
    m_showVoltageText = m_showCurrentText = m_showVoltages = 0;
    m_showCurrents = m_showPowerText = m_showPower = 0;
    m_capTolerance = CValue();
    m_resTolerance = CValue();
    m_spareTolerance = CValue();
    m_capSharedModel = m_resSharedModel = m_spareSharedModel = m_indSharedModel = false;
    m_analysisDefaults[0] = "0";
    m_analysisDefaults[1] = "10000";
    m_analysisDefaults[2] = ".001";
    m_analysisDefaults[3] = ".001";

    // With the counter at 3 the title is untitled_3; the counter is not advanced here.
    m_defaultTitle = "untitled_" + std::to_string(DocumentCounter);

    // A second run of the defaults keeps the interface with its set-ups.
    if (m_pSimIF == nullptr) {
        m_pSimIF = new CSimIF;
        m_pSimIF->AddRef();
        m_pSimIF->SetCircuit(this);
    }
    m_pSimIF->m_circuitMode = settings.SimulationMode;
    // A schematic-only circuit has no models to list by.
    m_onlyWithModels = settings.SimulationMode == 2 ? 0 : 1;
    // At most one of these two filters is on: mode 0 lists digital, mode 1 analog, and mode 2 sets
    // neither.
    m_digitalOnly = settings.SimulationMode == 0 ? 1 : 0;
    m_analogOnly = settings.SimulationMode == 1 ? 1 : 0;
    m_onlyWithPackages = 0;
    m_pSimIF->m_probeDeep = settings.ProbeDeep;
    m_pSimIF->m_probeWide = settings.ProbeWide;
    m_pSimIF->m_generateCurrents = settings.GenerateCurrents;
    m_pSimIF->m_replaceResults = settings.ReplaceResults ? 1 : 0;
    m_pSimIF->m_simRunning = 0;

    // A font is optional in the settings; where there is none, the document keeps the font it had
    // before this call.
    if (settings.FREETEXT_FONT) textFont = *settings.FREETEXT_FONT;
    if (settings.REFNAME_FONT) m_refNameFont = *settings.REFNAME_FONT;
    if (settings.VALUE_FONT) m_valueFont = *settings.VALUE_FONT;
    if (settings.PART_STATIC_FONT) m_partStaticFont = *settings.PART_STATIC_FONT;
    if (settings.DEVTITLE_FONT) m_devTitleFont = *settings.DEVTITLE_FONT;
    if (settings.NODE_NAME_FONT) nodeNameFont = *settings.NODE_NAME_FONT;
    nodeNameColor = settings.NODE_NAME_COLOR;
    m_circuitFontFace = settings.FONT;
    m_circuitFontSize = settings.POINT_SIZE;
    m_segmentColor = settings.SEGMENT;
    m_vertexColor = settings.VERTEX;
    m_refNameColor = settings.REFNAME_COLOR;
    m_freeTextColor = settings.FREETEXT_COLOR;
    m_partStaticColor = settings.PART_STATIC_COLOR;
    m_valueColor = settings.VALUE_COLOR;
    m_devTitleColor = settings.DEVTITLE_COLOR;
    lowWireColor = settings.LOW_LOGIC_WIRE;
    highWireColor = settings.HIGH_LOGIC_WIRE;
    wireColor = 0x00FF00;
    undrivenWireColor = 0x7D7D7D;
    colorWiresByValue = settings.UseWireColoring;
    // A second run of the defaults keeps the results and their settings.
    if (GetDigitalResults() == nullptr) CreateDigitalResults();
}

// The list stays with the engine interface, so the pointer must not outlive it and is null when
// there is no interface.
std::vector<SimRun*>* CCktDoc::GetRunList() const {
    return m_pSimIF != nullptr ? &m_pSimIF->GetRunList() : nullptr;
}

// Keeps the order of first arrival. No reference is added here, so an object must stay alive as
// long as its entry is used.
void CCktDoc::AddUnique(CElementInList* object) {
    if (std::find(m_pendingObjects.begin(), m_pendingObjects.end(), object) ==
        m_pendingObjects.end())
        m_pendingObjects.push_back(object);
}

// ---- drawn wiring edits ---------------------------------------------------------

void CCktDoc::AddVertexAt(int32_t x, int32_t y, CVertex*& vertex, bool recordUndo, int slot) {
    const int sizeBefore = m_vertices.GetSize();
    vertex = new CVertex(x, y);
    vertex->SetDocument(this);
    if (slot < 0 || slot >= m_vertices.GetSize() || m_vertices.GetAt(slot) != nullptr) {
        vertex->AddToList(m_vertices);
    } else {
        m_vertices.SetAt(slot, vertex);
        // Filling a slot directly bypasses AddToList, so the live count and the vertex's index are
        // brought up to date by hand.
        m_vertices.SetLiveCount(m_vertices.GetLiveCount() + 1);
        vertex->SetIndex(slot);
    }
    vertex->AddRef();
    vertex->SetDocument(this);
    if (recordUndo && m_undoGroup != nullptr) {
        auto action = std::make_unique<CAddVertexAction>(this);
        action->x = x;
        action->y = y;
        action->vertexIndex = vertex->GetIndex();
        // Tells a vertex that made the list longer from one that filled a gap: growth from 5 to 6
        // gives true, a reused slot 2 gives false.
        action->appended = m_vertices.GetSize() > sizeBefore;
        m_undoGroup->Append(std::move(action));
    }
}

// Undoes the link from both sides, vertex to segment and segment to vertex, but leaves the segment
// in the document's list. A segment with either of its first two flags set is left linked.
void CCktDoc::DetachSegment(CSegment* segment, bool recordUndo) {
    if (segment == nullptr || segment->flags[0] != 0 || segment->flags[1] != 0) return;
    for (int e = 0; e < 2; ++e) {
        CVertex* end = segment->GetEnd(e);
        if (end == nullptr) continue;
        // The segment's link may be what keeps the vertex alive, so it is held until both sides
        // are undone.
        ElementHold<CVertex> hold(end);
        end->RemoveSegment(segment, recordUndo);
        segment->ClearEnd(e, recordUndo);
    }
}

// Turns two segments that meet at a joint into one: A to J and J to B become A to B. The kept
// segment takes over the far end of the removed one, then the removed segment and the joint go.
// Further segments at the joint would lose that end without an undo step, because RemoveVertex
// unlinks quietly.
void CCktDoc::MergeSegments(CSegment* kept, CSegment* removed, CVertex* joint) {
    if (kept == nullptr || removed == nullptr || joint == nullptr) return;
    ElementHold<CVertex> holdJoint(joint);
    CVertex* far = SegmentOtherEnd(joint, removed);
    ElementHold<CVertex> holdFar(far);
    joint->RemoveSegment(kept, true);
    if (far != nullptr) far->AddSegment(kept, true);
    // If end 0 is not the joint, end 1 is taken to be. For a kept segment from A to J this is end
    // 1, which moves to B.
    kept->SetEnd(kept->GetEnd(0) == joint ? 0 : 1, far, true);

    {
        ElementHold<CSegment> holdRemoved(removed);
        DetachSegment(removed, true);
        RemoveSegment(removed, true);
    }

    // The vertex has to leave the selection while it still exists. Both the flag and the list are
    // asked, so a vertex not in this list is not deselected from it.
    if (joint->IsSelected() && m_selectedVertices.FindElement(joint) >= 0) DeselectVertex(joint);
    RemoveVertex(joint, true);
}

// Deletes the segment, then an end that has neither segments nor pins left. The order matters:
// redraw while the ends are known, unlink with undo, remove, and look at the ends last.
void CCktDoc::DeleteSegment(int drawArg, CSegment* segment, bool clearNames) {
    if (segment == nullptr) return;
    CVertex* ends[2] = {segment->GetEnd(0), segment->GetEnd(1)};
    ElementHold<CVertex> hold0(ends[0]);
    // When both ends are the same vertex it is held once, so the last loop does not meet it a
    // second time after removing it.
    ElementHold<CVertex> hold1(ends[1] != ends[0] ? ends[1] : nullptr);
    const auto segmentAlive = segment->GetLifeToken().Watch();
    ElementHold<CSegment> holdSegment(segment);

    if (clearNames && ends[0] != nullptr) ends[0]->ClearNetNameFlags();
    segment->Invalidate(GetCktView(), nullptr, drawArg, 1);

    for (CVertex* end : ends) {
        if (end != nullptr) end->RemoveSegment(segment, true);
    }
    segment->ClearEnd(0, true);
    segment->ClearEnd(1, true);
    // Put the ends back quietly so the removal's undo record names them.
    segment->SetEnd(0, ends[0], false);
    segment->SetEnd(1, ends[1], false);
    RemoveSegment(segment, true);
    // RemoveSegment finishes with Delete, so the pointer may be dead here. A surviving segment
    // must drop the ends lent to it, since the vertices no longer list it.
    if (IsAlive(segmentAlive)) {
        segment->ClearEnd(0, false);
        segment->ClearEnd(1, false);
    }

    CVertex* alive[2] = {hold0.Get(), hold1.Get()};
    for (CVertex* end : alive) {
        // Deleting A to B where B also leads to C removes a free A and keeps B.
        if (end != nullptr && end->GetSegmentCount() == 0 && end->GetPinRefs().IsEmpty()) {
            RemoveVertex(end, true);
        }
    }
}

// Takes the segment from the list and deletes it. The end vertices are not told, so the caller
// unlinks them first. The undo record is the same action that adds a segment, marked inverse, and
// is made first while index and ends can still be read.
void CCktDoc::RemoveSegment(CSegment* segment, bool recordUndo) {
    if (segment == nullptr) return;
    if (recordUndo && m_undoGroup != nullptr) {
        auto action = std::make_unique<CAddSegmentAction>(this);
        action->inverse = 1;
        action->segmentIndex = segment->GetIndex();
        action->end0 = segment->GetEndPosition(0);
        action->end1 = segment->GetEndPosition(1);
        action->end0Index = segment->GetEnd(0) != nullptr ? segment->GetEnd(0)->GetIndex() : -1;
        action->end1Index = segment->GetEnd(1) != nullptr ? segment->GetEnd(1)->GetIndex() : -1;
        m_undoGroup->Append(std::move(action));
    }
    // The slot is compared with the segment itself, so a stale index cannot take another element
    // out of the list.
    if (m_segments.GetElement(segment->GetIndex()) == segment) segment->RemoveFromList(m_segments);
    segment->Delete();
}

// Removes the vertex and leaves its segments and pins in place with that link empty. These unlinks
// are not recorded, so a caller that needs them undone has to record them beforehand.
void CCktDoc::RemoveVertex(CVertex* vertex, bool recordUndo) {
    if (vertex == nullptr) return;
    if (recordUndo && m_undoGroup != nullptr) {
        auto action = std::make_unique<CAddVertexAction>(this);
        action->inverse = 1;
        action->x = vertex->x;
        action->y = vertex->y;
        action->vertexIndex = vertex->GetIndex();
        m_undoGroup->Append(std::move(action));
    }
    // Taken before the vertex leaves the list, as that step too may drop its last reference.
    const auto alive = vertex->GetLifeToken().Watch();
    if (m_vertices.GetElement(vertex->GetIndex()) == vertex) vertex->RemoveFromList(m_vertices);
    // Each link let go may be the vertex's last holder.
    while (IsAlive(alive) && vertex->GetSegmentCount() > 0) {
        CSegment* segment = vertex->GetSegment(0);
        vertex->RemoveSegment(segment, false);
        // Both ends are tested because a segment can start and end at this vertex. The watch is
        // asked again between them, since clearing the first may free the vertex.
        for (int e = 0; e < 2 && IsAlive(alive); ++e) {
            if (segment->GetEnd(e) == vertex) segment->ClearEnd(e, false);
        }
    }
    while (IsAlive(alive) && !vertex->GetPinRefs().IsEmpty()) {
        // The entry is copied and its pin looked up before the entry is removed. Removing entry 0
        // on each pass ends the loop even when a reference leads to no pin.
        const PinRef ref = vertex->GetPinRefs()[0];
        CExtPin* pin = vertex->ResolvePinRef(ref);
        vertex->RemovePinRefAt(0, false);
        // A pin that has moved to another vertex keeps that link.
        if (pin != nullptr && pin->GetVertex() == vertex) pin->DetachFromVertex(false);
    }
    if (IsAlive(alive)) vertex->Delete();
}

// Follows the slot rule of AddVertexAt: an empty slot inside the list is filled, and other indexes
// go to AddToList. The reference added is the list's.
void CCktDoc::InsertSegment(CSegment* segment, int index) {
    if (segment == nullptr) return;
    if (index < 0 || index >= m_segments.GetSize() || m_segments.GetAt(index) != nullptr) {
        segment->AddToList(m_segments);
    } else {
        m_segments.SetAt(index, segment);
        m_segments.SetLiveCount(m_segments.GetLiveCount() + 1);
        segment->SetIndex(index);
    }
    segment->AddRef();
    segment->SetDocument(this);
}

// Either end may be null; its undo record then holds kNoPoint and index -1. The segment enters the
// list before it is recorded, because the record needs its index, and the ends are linked
// afterwards so that their own undo steps follow the creation.
void CCktDoc::CreateSegment(CSegment*& segment, CVertex* a, CVertex* b, bool recordUndo,
                            int index) {
    const int sizeBefore = m_segments.GetSize();
    segment = new CSegment(this);
    InsertSegment(segment, index);
    if (recordUndo && m_undoGroup != nullptr) {
        auto action = std::make_unique<CAddSegmentAction>(this);
        action->segmentIndex = segment->GetIndex();
        action->end0 = a != nullptr ? a->GetPosition() : kNoPoint;
        action->end1 = b != nullptr ? b->GetPosition() : kNoPoint;
        action->end0Index = a != nullptr ? a->GetIndex() : -1;
        action->end1Index = b != nullptr ? b->GetIndex() : -1;
        action->appended = m_segments.GetSize() > sizeBefore;
        m_undoGroup->Append(std::move(action));
    }
    segment->SetEnd(0, a, recordUndo);
    segment->SetEnd(1, b, recordUndo);
    if (a != nullptr) a->AddSegment(segment, recordUndo);
    if (b != nullptr) b->AddSegment(segment, recordUndo);
}

// Moves the ends to the given vertices and asks for undo records. An end already in place is
// skipped, and null leaves an end open. With ends A and B and wanted A and C, just end 1 changes.
void ReattachSegmentEnds(CSegment* segment, CVertex* end0, CVertex* end1) {
    if (segment == nullptr) return;
    CVertex* wanted[2] = {end0, end1};
    for (int e = 0; e < 2; ++e) {
        CVertex* old = segment->GetEnd(e);
        if (old == wanted[e]) continue;
        // ClearEnd may drop the old vertex's last reference, and the vertex is still needed for
        // the call after it.
        ElementHold<CVertex> hold(old);
        if (old != nullptr) {
            segment->ClearEnd(e, true);
            old->RemoveSegment(segment, true);
        }
        if (wanted[e] != nullptr) {
            wanted[e]->AddSegment(segment, true);
            segment->SetEnd(e, wanted[e], true);
        }
    }
}

// ---- wires, nodes and names -------------------------------------------------------

void CCktDoc::NewWire(CWire*& wire) {
    wire = new CWire;
    wire->SetDocument(this);
    wire->AddToList(m_wires);
    wire->AddRef();
}

// Makes the node list anew from the wires' numbers, with node n in slot n. Wires of equal number
// share a node, named after the first of them in the list. Numbers 0, 1 and 1 give two nodes; 0
// and 3 give four slots with two in use. A wire with a negative number gets no node.
int CCktDoc::RebuildNodes() {
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        auto* node = static_cast<CNode*>(m_nodes.GetAt(i));
        if (node == nullptr) continue;
        // The slot is emptied before the release, so the list does not point at a node that is
        // gone.
        m_nodes.SetAt(i, nullptr);
        node->wires.clear();
        node->Release();
    }
    m_nodes.RemoveAll();
    m_nodes.ResetCounters();
    int live = 0;
    for (CElementInList* element : m_wires) {
        auto* wire = static_cast<CWire*>(element);
        if (wire == nullptr) continue;
        const int n = wire->nodeNumber;
        if (n < 0) continue;
        if (n >= m_nodes.GetSize()) m_nodes.SetSize(n + 1);
        if (auto* node = static_cast<CNode*>(m_nodes.GetAt(n))) {
            node->wires.push_back(wire);
            continue;
        }
        auto* node = new CNode(this);
        node->nodeNumber = static_cast<int16_t>(n);
        node->name = wire->name;
        node->SetIndex(n);
        node->wires.push_back(wire);
        m_nodes.SetAt(n, node);
        ++live;
    }
    // SetSize and SetAt were used directly, so the list's counters are set by hand.
    m_nodes.SetSizeMark(m_nodes.GetSize());
    m_nodes.SetLiveCount(live);
    return 1;
}

// The wire in slot 0 is ground and gets node 0; the rest count up from 1 in list order, passing
// empty slots. Wires in slots 0, 1 and 3 get 0, 1 and 2, and the next free number is 3. Numbers
// are stored in 16 bits. Nodes built earlier are out of step until RebuildNodes runs.
void CCktDoc::NumberNodes() {
    if (m_wires.GetSize() > 0) {
        if (auto* ground = static_cast<CWire*>(m_wires.GetAt(0))) ground->nodeNumber = 0;
    }
    int counter = 1;
    for (int i = 1; i < m_wires.GetSize(); ++i) {
        auto* wire = static_cast<CWire*>(m_wires.GetAt(i));
        if (wire == nullptr) continue;
        wire->nodeNumber = static_cast<int16_t>(counter);
        ++counter;
    }
    nextFreeNodeNumber = counter;
    // Every pin takes the number of the wire it is on; pins on no wire have none.
    for (CElementInList* element : m_parts) {
        if (element == nullptr || !element->IsKindOf(Z9_CLASS(CPartBase))) continue;
        auto* part = static_cast<CPartBase*>(element);
        if (part->GetIntPins() == nullptr) continue;
        for (int g = 0; g < 2; ++g) {
            for (CElementInList* p : part->GetIntPins()->Group(g)) {
                auto* pin = static_cast<CIntPin*>(p);
                if (pin == nullptr) continue;
                CWire* wire = pin->GetWire();
                pin->nodeNumber = wire != nullptr ? wire->nodeNumber : int16_t{-1};
            }
        }
    }
}

// Asks the wires, not the node list, so a number counts as taken as soon as a wire has it.
bool CCktDoc::IsNodeNumberFree(int n) const {
    for (CElementInList* element : m_wires) {
        auto* wire = static_cast<CWire*>(element);
        if (wire != nullptr && wire->nodeNumber == static_cast<int16_t>(n)) return false;
    }
    return true;
}

// Returns start itself when it is free. With 0, 1 and 3 in use, a start of 1 gives 2. The number
// is not reserved.
int CCktDoc::NextFreeNodeNumber(int start) const {
    int n = start;
    while (!IsNodeNumberFree(n)) ++n;
    return n;
}

// The exempted wire may keep its own name, as in a renaming. That exemption covers the wires
// alone: a name found in either map is taken whichever wire asks.
bool CCktDoc::IsWireNameFree(const std::string& name, const CWire* exceptWire) const {
    for (CElementInList* element : m_wires) {
        auto* wire = static_cast<CWire*>(element);
        if (wire != nullptr && wire != exceptWire && EqualsNoCase(wire->name, name)) return false;
    }
    // Probe nodes of the last deck stay taken, so results still name them.
    return netNameMap.find(name) == netNameMap.end() &&
           m_nodeToProbe.find(name) == m_nodeToProbe.end();
}

// Counts up from start to the first free number. The text 0 is passed over even if no wire has it,
// as node 0 is ground. Nothing is reserved, so a second call returns the same name until a wire
// takes it.
std::string CCktDoc::MakeUniqueName(int start) const {
    for (int n = start;; ++n) {
        std::string text = std::to_string(n);
        if (text != "0" && IsWireNameFree(text, nullptr)) return text;
    }
}

// Returns the base when it is free, otherwise adds a counter to the unchanged base: with OUT and
// OUT_1 taken the result is OUT_2. A base of 0 goes straight to the numbered forms, starting at
// 0_1.
std::string CCktDoc::MakeUniqueNameFrom(const std::string& base) const {
    if (base != "0" && IsWireNameFree(base, nullptr)) return base;
    for (int n = 1;; ++n) {
        std::string text = base + "_" + std::to_string(n);
        if (IsWireNameFree(text, nullptr)) return text;
    }
}

// Empty slots do not count against the result, so a circuit without wires gives true.
bool CCktDoc::AllWiresOwned() const {
    for (CElementInList* element : m_wires) {
        if (element != nullptr && element->GetDocument() != this) return false;
    }
    return true;
}

// Ignores case. If two wires share a name, the one in the higher slot is returned; null means
// there is none.
CWire* CCktDoc::FindWireByName(const std::string& name) const {
    // Last slot first, as every lookup of the document scans.
    for (int i = m_wires.GetSize() - 1; i >= 0; --i) {
        auto* wire = static_cast<CWire*>(m_wires.GetAt(i));
        if (wire != nullptr && EqualsNoCase(wire->name, name)) return wire;
    }
    return nullptr;
}

// Returns a copy in list order, so changing it leaves the document's list alone. The links
// themselves are shared.
std::vector<CModelLink*> CCktDoc::GetEvalList() const {
    std::vector<CModelLink*> links;
    for (const EvalEntry& entry : m_evalList) links.push_back(entry.link);
    return links;
}

// ---- after loading ------------------------------------------------------------------

namespace {

// Turns an index stored in a file into a typed pointer. The class is tested before the cast, so an
// empty slot or an element of another class ends the load with an exception.
template <class T>
T* ElementAt(CMyObArray& list, int index, const ClassRecord* expected, const char* what) {
    CElementInList* element = list.GetElement(index);
    if (element == nullptr || !element->IsKindOf(expected)) {
        throw ArchiveError(std::string(what) + " index " + std::to_string(index) +
                           " names no element of a list of " + std::to_string(list.GetSize()));
    }
    return static_cast<T*>(element);
}

// Passes over empty slots and elements of other classes, so a visitor gets a real part.
template <class Visit>
void ForEachPart(CMyObArray& parts, Visit&& visit) {
    for (CElementInList* element : parts) {
        if (element != nullptr && element->IsKindOf(Z9_CLASS(CPartBase))) {
            visit(*static_cast<CPartBase*>(element));
        }
    }
}

}  // namespace

// Gives loaded elements the reference their list holds and their document. It belongs once after a
// read, as another pass would add references again. Letters, nodes and device models are not
// handled here.
void CCktDoc::AdoptLoadedElements() {
    for (CMyObArray* list : {&m_parts, &m_wires, &m_vertices, &m_segments, &m_partPackages}) {
        for (CElementInList* element : *list) {
            if (element == nullptr) continue;
            // A vertex the load counted already holds the list's reference.
            if (!element->TakeLoadCount()) element->AddRef();
            element->SetDocument(this);
        }
    }
}

// Replaces stored indexes by pointers: segments of vertices, ends of segments, then vertices and
// wires of pins. A negative index means no link, and an end or pin that already has its link keeps
// it. An index that names nothing throws. No undo steps are recorded.
void CCktDoc::LinkOldIndexes() {
    for (CElementInList* element : m_vertices) {
        auto* vertex = static_cast<CVertex*>(element);
        if (vertex == nullptr) continue;
        for (int32_t index : vertex->oldSegmentIndexes) {
            if (index < 0) continue;
            vertex->AddSegment(
                ElementAt<CSegment>(m_segments, index, Z9_CLASS(CSegment), "segment"), false);
        }
        // Emptied so that another pass does not add the same segments again; ends and pins are
        // guarded by their null tests.
        vertex->oldSegmentIndexes.clear();
    }
    for (CElementInList* element : m_segments) {
        auto* segment = static_cast<CSegment*>(element);
        if (segment == nullptr) continue;
        for (int e = 0; e < 2; ++e) {
            if (segment->oldEnd[e] < 0 || segment->GetEnd(e) != nullptr) continue;
            segment->SetEnd(
                e, ElementAt<CVertex>(m_vertices, segment->oldEnd[e], Z9_CLASS(CVertex), "vertex"),
                false);
        }
    }
    ForEachPart(m_parts, [this](CPartBase& part) {
        for (int g = 0; g < 2; ++g) {
            for (CElementInList* e : part.GetExtPins()->Group(g)) {
                auto* pin = static_cast<CExtPin*>(e);
                if (pin == nullptr || pin->oldVertexIndex < 0 || pin->GetVertex() != nullptr)
                    continue;
                CVertex* vertex = ElementAt<CVertex>(m_vertices, pin->oldVertexIndex,
                                                     Z9_CLASS(CVertex), "vertex");
                // This is the pin's reference, added before AdoptVertex takes the vertex over.
                vertex->AddRef();
                pin->AdoptVertex(vertex);
            }
            for (CElementInList* e : part.GetIntPins()->Group(g)) {
                auto* pin = static_cast<CIntPin*>(e);
                if (pin == nullptr || pin->oldWireIndex < 0 || pin->GetWire() != nullptr) continue;
                pin->SetWire(ElementAt<CWire>(m_wires, pin->oldWireIndex, Z9_CLASS(CWire), "wire"));
            }
        }
    });
}

// Changes nothing and throws on the first index outside its group. Internal and external pins
// refer to each other within the same group of one part.
void CCktDoc::CheckPinIndexes() {
    ForEachPart(m_parts, [](CPartBase& part) {
        for (int g = 0; g < 2; ++g) {
            const CMyObArray& ints = part.GetIntPins()->Group(g);
            const CMyObArray& exts = part.GetExtPins()->Group(g);
            for (CElementInList* e : exts) {
                auto* pin = static_cast<CExtPin*>(e);
                if (pin == nullptr || pin->width <= 0) continue;
                // The whole run must fit: a first pin of 4 and a width of 8 cover pins 4 to 11 and
                // need at least 12 internal pins.
                if (pin->width < 0 || pin->firstIntPin < 0 ||
                    pin->firstIntPin + pin->width > ints.GetSize()) {
                    throw ArchiveError("external pin carries internal pins " +
                                       std::to_string(pin->firstIntPin) + " to " +
                                       std::to_string(pin->firstIntPin + pin->width - 1) + " of " +
                                       std::to_string(ints.GetSize()));
                }
            }
            for (CElementInList* e : ints) {
                auto* pin = static_cast<CIntPin*>(e);
                // The value -1 stands for no external pin and passes. With three external pins, -1
                // to 2 are accepted.
                if (pin != nullptr &&
                    (pin->extPinIndex < -1 || pin->extPinIndex >= exts.GetSize())) {
                    throw ArchiveError("internal pin names external pin " +
                                       std::to_string(pin->extPinIndex) + " of " +
                                       std::to_string(exts.GetSize()));
                }
            }
        }
    });
    for (CElementInList* element : m_vertices) {
        auto* vertex = static_cast<CVertex*>(element);
        if (vertex == nullptr) continue;
        const PinRefArray& refs = vertex->GetPinRefs();
        for (int i = 0; i < refs.GetSize(); ++i) {
            // References to parts that are gone are left to the walks, which skip them.
            CPartBase* part = vertex->ResolvePart(refs[i].partIndex);
            if (part == nullptr) continue;
            // An odd group number falls back to 0 just to have a count for the message; the test
            // below still rejects the stored value.
            const int group = refs[i].group == 1 ? 1 : 0;
            const int count = part->GetExtPins()->Group(group).GetSize();
            if (refs[i].group < 0 || refs[i].group > 1 || refs[i].pinIndex < 0 ||
                refs[i].pinIndex >= count) {
                throw ArchiveError("vertex refers to pin " + std::to_string(refs[i].pinIndex) +
                                   " of group " + std::to_string(refs[i].group) +
                                   " of a part with " + std::to_string(count));
            }
        }
    }
}
