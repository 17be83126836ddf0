// The width passes of the connectivity update: how many bits each drawn net
// carries, how a plain bus shares its main end's bits among its taps, and
// how many pins a marker needs.
#include <algorithm>
#include <cassert>

#include "document/CktDoc.h"
#include "model/ConnectivityState.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

int SlotCount(const CVertex* vertex) {
    return vertex != nullptr ? static_cast<int>(vertex->wireSlots.size()) : 0;
}

std::string UpperName(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The width spread keeps its own stack for the same reason as the flood:
// one frame per segment would exhaust the call stack on a long net.
struct WidthFrame {
    int partIndex;
    CSegment* fromSegment;
    int bit;
    CVertex* vertex;
    int phase = 0;
    int segment = 0;
    int ref = 0;
    int member = 0;
};

}  // namespace

bool CCktDoc::PropagateBusWidth(int partIndex, CSegment* fromSegment, int bit, CVertex* vertex,
                                MarkerMap& markers, BusWidthState& state) {
    bool changed = false;
    // Kept between calls: the passes call this once per pin, and the
    // allocation would cost more than the walk of a small net.
    static std::vector<WidthFrame> stack;
    stack.clear();
    state.reached.clear();
    state.metMarker = false;
    state.metBus = false;
    if (vertex != nullptr) stack.push_back({partIndex, fromSegment, bit, vertex});
    while (!stack.empty()) {
        WidthFrame& f = stack.back();
        CVertex* v = f.vertex;
        if (f.phase == 0) {
            state.reached.push_back(v);
            if (f.bit >= SlotCount(v)) {
                v->wireSlots.push_back(-2);
                changed = true;
            }
            f.phase = 1;
            continue;
        }
        if (f.phase == 1) {
            if (f.segment >= v->GetSegmentCount()) {
                f.phase = 2;
                continue;
            }
            CSegment* s = v->GetSegment(f.segment++);
            if (s == nullptr || s == f.fromSegment) continue;
            CVertex* q = s->GetEnd(0) == v ? s->GetEnd(1) : s->GetEnd(0);
            if (q == nullptr || !state.visited.Visit(*s, f.bit)) continue;
            if (v->widthFixed != 0 && q->widthFixed == 0) {
                q->widthFixed = 1;
                q->SetWireSlotCount(SlotCount(v));
            }
            const WidthFrame child{f.partIndex, s, f.bit, q};
            stack.push_back(child);
            continue;
        }
        if (f.ref >= v->GetPinRefs().GetSize()) {
            stack.pop_back();
            continue;
        }
        const PinRef ref = v->GetPinRefs()[f.ref];
        const PartKindTable::Entry kinds = KindsOfSlot(&state.kinds, m_parts, ref.partIndex);
        CPartBase* base = kinds.base;
        if (base == nullptr) {
            ++f.ref;
            continue;
        }
        if (kinds.marker) state.metMarker = true;
        if (kinds.isBus) state.metBus = true;
        if (kinds.marker) {
            auto it = markers.find(UpperName(base->GetInstanceName()));
            const int own = base->GetIndex();
            if (it == markers.end() ||
                static_cast<size_t>(f.member) >= it->second->markers.size() || own == f.partIndex) {
                ++f.ref;
                f.member = 0;
                continue;
            }
            CPart* other = it->second->markers[f.member++].second;
            if (other == base || other->GetIndex() == f.partIndex) continue;
            if (!state.visitedMarkers.insert(other->GetIndex()).second) continue;
            CExtPin* first = other->GetExtPin(0);
            CVertex* w = first != nullptr ? first->GetVertex() : nullptr;
            if (w == nullptr) continue;
            w->widthFixed = v->widthFixed;
            const WidthFrame child{other->GetIndex(), nullptr, f.bit, w};
            stack.push_back(child);
            continue;
        }
        // Only a bus needs its pin: other parts' pins are not read, which on
        // a large circuit saves a cache miss at every pin.
        if (kinds.isBus && v->widthFixed != 0) {
            CExtPin* ext = base->GetExtPin(ref.pinIndex);
            if (ext != nullptr && SlotCount(v) != ext->width) {
                if (TBus* bus = kinds.bus) state.AddBus(bus);
            }
        }
        ++f.ref;
    }
    return changed;
}

namespace {

int VertexSlot(const CMyObArray& vertices, CVertex* vertex) {
    const int slot = vertex->GetIndex();
    return vertices.GetElement(slot) == vertex ? slot : -1;
}

bool IsSettled(const CMyObArray& vertices, CVertex* vertex, const BusWidthState& state) {
    const int slot = VertexSlot(vertices, vertex);
    return slot >= 0 && static_cast<size_t>(slot) < state.settledRound.size() &&
           state.settledRound[static_cast<size_t>(slot)] == state.round;
}

// After a spread of the net widths: the vertices it reached are settled for
// bit 0 when all are fixed with a slot for it, no marker or bus pin was met
// and no segment lies over another; a spread that met a marker may have
// changed other nets, so then nothing counts as settled any more. A bus pin
// only lists the bus, whose widths change between passes: its own net is
// left unsettled, the others keep what they were.
void NoteSettled(const CMyObArray& vertices, const SegmentIds* segments, BusWidthState& state) {
    if (state.metMarker) {
        state.NewRound();
        return;
    }
    const bool settled =
        !state.metBus && segments != nullptr && !segments->SawOverlap() &&
        std::all_of(state.reached.begin(), state.reached.end(),
                    [](const CVertex* v) { return v->widthFixed != 0 && SlotCount(v) > 0; });
    bool unsettled = false;
    for (CVertex* v : state.reached) {
        const int slot = VertexSlot(vertices, v);
        if (slot < 0) continue;
        if (state.settledRound.size() <= static_cast<size_t>(slot))
            state.settledRound.resize(static_cast<size_t>(vertices.GetSize()), 0);
        uint32_t& mark = state.settledRound[static_cast<size_t>(slot)];
        if (!settled && mark == state.round) unsettled = true;
        mark = settled ? state.round : 0;
    }
    // A net found settled earlier in the round is not any more (a pin that
    // does not fix widths stands on it): the parts passed as settled may
    // stand on it too, so none counts as settled now.
    if (unsettled) state.NewRound();
}

}  // namespace

bool CCktDoc::SettleNetWidths(MarkerMap& markers, BusWidthState& state) {
    for (int pass = 0;;) {
        if (state.abort) return false;
        ++pass;
        // A net stays settled into the next pass: the bus and marker widths
        // between passes change only nets with a bus or marker pin, which
        // never count as settled, so spreading it again would change nothing.
        if (pass == 1) state.NewRound();
        bool stable = true;
        bool changed = false;
        if (state.partSettledRound.size() < static_cast<size_t>(m_parts.GetSize()))
            state.partSettledRound.resize(static_cast<size_t>(m_parts.GetSize()), 0);
        for (int p = 0; p < m_parts.GetSize(); ++p) {
            uint32_t& partMark = state.partSettledRound[static_cast<size_t>(p)];
            if (partMark == state.round) {
                // Each of its pins would find its net settled and pass.
                changed = false;
                continue;
            }
            const PartKindTable::Entry kinds = KindsOfSlot(&state.kinds, m_parts, p);
            CPartBase* base = kinds.base;
            if (base == nullptr || kinds.isBus || base->GetIntPins() == nullptr) continue;
            const uint8_t fixing = kinds.fixesWidth ? 1 : 0;
            const uint32_t roundAtStart = state.round;
            bool anyPin = false;
            bool allSettled = true;
            for (int g = 0; g < 2; ++g) {
                for (CElementInList* x : base->GetExtPins()->Group(g)) {
                    auto* ext = static_cast<CExtPin*>(x);
                    if (ext == nullptr) continue;
                    ext->widthFixing = fixing;
                    if (ext->firstIntPin < 0) continue;
                    const CIntPinArray& ints = base->GetIntPins()->Group(g);
                    CVertex* v = ext->GetVertex();
                    if (v == nullptr) continue;
                    for (int k = ext->firstIntPin; k < ext->firstIntPin + ext->width; ++k) {
                        // Every pin left its wire when the nets were reset,
                        // so the pin itself is not read: on a large circuit
                        // that saves a cache miss at each pin, every pass.
                        if (ints.GetElement(k) == nullptr) continue;
                        assert(ints.GetElementAs(k)->GetWire() == nullptr);
                        v->widthFixed = ext->widthFixing;
                        const int bit = k - ext->firstIntPin;
                        // Every pin of a net spreads over the whole net; on a
                        // net already settled that would change nothing, and
                        // a net of many pins would cost their number times
                        // its size.
                        anyPin = true;
                        if (bit == 0 && ext->widthFixing != 0 && IsSettled(m_vertices, v, state)) {
                            changed = false;
                            continue;
                        }
                        changed =
                            PropagateBusWidth(base->GetIndex(), nullptr, bit, v, markers, state);
                        state.ClearVisited();
                        if (changed) stable = false;
                        NoteSettled(m_vertices, state.visited.segmentIds, state);
                        if (bit != 0 || ext->widthFixing == 0 || !IsSettled(m_vertices, v, state))
                            allSettled = false;
                    }
                }
            }
            if (anyPin && allSettled && state.round == roundAtStart) partMark = state.round;
        }
        if (!SchematicAbortFlag) {
            const bool buses = SettleBusWidths(markers, state);
            const bool grown = SettleMarkerWidths(markers, state);
            changed = changed || buses || grown;
        }
        if ((stable && !changed) || pass >= 100) return true;
    }
}

bool CCktDoc::SettleBusWidths(MarkerMap& markers, BusWidthState& state) {
    bool changed = false;
    std::vector<TBus*>& buses = state.buses;
    buses.clear();
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        if (TBus* bus = KindsOfSlot(&state.kinds, m_parts, p).bus) buses.push_back(bus);
    }
    for (TBus* bus : buses) {
        if (bus->m_plainMode != 0) continue;
        bus->RebuildPinsFromTokens();
        bus->RebuildConnectionLists();
        const CIntPinArray& ints = bus->GetIntPins()->Group(0);
        for (int i = 0; i < ints.GetSize(); ++i) {
            CIntPin* pin = ints.GetElementAs(i);
            CExtPin* ext = pin != nullptr ? bus->GetExtPin(pin->extPinIndex) : nullptr;
            if (ext == nullptr || ext->GetVertex() == nullptr) continue;
            const int bit = bus->GetBitOfPin(i >= bus->m_mainBitCount, i, pin->extPinIndex);
            if (PropagateBusWidth(bus->GetIndex(), nullptr, bit, ext->GetVertex(), markers, state))
                changed = true;
            state.ClearVisited();
        }
    }
    for (int counter = 0;;) {
        state.ClearBusList();
        for (TBus* bus : buses) {
            if (bus->m_plainMode == 0) continue;
            DistributeBusWidths(bus, state);
            const CIntPinArray& ints = bus->GetIntPins()->Group(0);
            if (ints.GetSize() > TBus::kMaxBits) state.abort = true;
            if (state.abort || SchematicAbortFlag || state.busList.empty()) continue;
            for (int k = 0; k < ints.GetSize(); ++k) {
                CIntPin* pin = ints.GetElementAs(k);
                CExtPin* ext = pin != nullptr ? bus->GetExtPin(pin->extPinIndex) : nullptr;
                CVertex* v = ext != nullptr ? ext->GetVertex() : nullptr;
                if (v == nullptr) continue;
                if (ext->widthFixing != 0 && v->widthFixed == 0) {
                    v->widthFixed = 1;
                    if (SlotCount(v) != ext->width) v->SetWireSlotCount(ext->width);
                }
                if (PropagateBusWidth(bus->GetIndex(), nullptr, k - ext->firstIntPin, v, markers,
                                      state))
                    changed = true;
                state.ClearVisited();
            }
        }
        if (++counter > 10) state.abort = true;
        const bool listed = !state.busList.empty();
        if (changed || listed) {
            changed = true;
            if (listed && !state.abort) continue;
            if (state.abort) {
                ShowMessage("Possible illegal cycle of bus connections.");
                ResetNets();
            }
            return changed;
        }
        if (state.abort) {
            ShowMessage("Possible illegal cycle of bus connections.");
            ResetNets();
            return true;
        }
        return false;
    }
}

void CCktDoc::DistributeBusWidths(TBus* bus, BusWidthState& state) {
    CExtPinArray& exts = bus->GetExtPins()->Group(0);
    const int pinsBefore = bus->GetIntPins()->Group(0).GetSize();
    const int taps = exts.GetSize() - 1;
    CExtPin* main = bus->GetExtPin(0);
    if (main == nullptr || taps < 1) return;
    bool widthChanged = false;
    auto settle = [&widthChanged](CExtPin* ext) {
        CVertex* v = ext->GetVertex();
        if (v == nullptr) return;
        if (v->widthFixed != 0 && ext->widthFixing == 0) {
            ext->widthFixing = 1;
            if (ext->width != SlotCount(v)) widthChanged = true;
        }
        ext->width = static_cast<int16_t>(SlotCount(v));
    };
    settle(main);
    const int b = main->width;
    int c = 0;
    std::vector<CExtPin*> tapPins;
    for (int i = 1; i <= taps; ++i) {
        CExtPin* tap = bus->GetExtPin(i);
        if (tap == nullptr) return;
        settle(tap);
        c += tap->width;
        tapPins.push_back(tap);
    }
    int fixed = main->widthFixing != 0 ? 1 : 0;
    int free = main->widthFixing != 0 ? -1 : 0;
    int sumFixed = 0;
    int tapsFixed = 0;
    for (int i = 0; i < taps; ++i) {
        if (tapPins[i]->widthFixing != 0) {
            ++fixed;
            ++tapsFixed;
            sumFixed += tapPins[i]->width;
        } else {
            free = i + 1;
        }
    }
    auto tapSum = [&tapPins](const CExtPin* except) {
        int sum = 0;
        for (const CExtPin* tap : tapPins) {
            if (tap != except) sum += tap->width;
        }
        return sum;
    };
    if (fixed == taps + 1) {
        if (widthChanged) bus->RebuildIntPins();
        return;
    }
    if (fixed == taps) {
        CExtPin* s = bus->GetExtPin(free);
        if (free == 0) {
            main->width = static_cast<int16_t>(c);
        } else {
            const int sum = tapSum(s);
            s->width = static_cast<int16_t>(sum < b ? b - sum : 0);
        }
        bus->RebuildIntPins();
        s->widthFixing = 1;
        if (pinsBefore < main->width + tapSum(nullptr)) state.AddBus(bus);
        return;
    }
    if (b == c && pinsBefore > 0) return;
    CVertex* v0 = main->GetVertex();
    if (b < c) {
        main->width = static_cast<int16_t>(main->widthFixing != 0 ? SlotCount(v0) : c);
        int e = main->width - sumFixed;
        int f = taps - tapsFixed;
        for (CExtPin* tap : tapPins) {
            const int w = SlotCount(tap->GetVertex());
            if (tap->widthFixing != 0) {
                tap->width = static_cast<int16_t>(w);
                continue;
            }
            int share = f > 0 ? e / f : 0;
            if (w > share && e >= w) share = w;
            tap->width = static_cast<int16_t>(share);
            --f;
            e -= share;
        }
    } else {
        if (b == tapPins.back()->width && pinsBefore == 2 * b && pinsBefore != 0) return;
        const int g = main->widthFixing != 0 ? SlotCount(v0)
                                             : (b < (pinsBefore + 1) / 2 ? pinsBefore - b : b);
        main->width = static_cast<int16_t>(g);
        int t = g - sumFixed;
        int left = taps - tapsFixed;
        int h = left > 0 ? t / left : pinsBefore / taps;
        for (auto it = tapPins.rbegin(); it != tapPins.rend(); ++it) {
            CExtPin* tap = *it;
            if (tap->widthFixing != 0) {
                tap->width = static_cast<int16_t>(SlotCount(tap->GetVertex()));
                continue;
            }
            tap->width = static_cast<int16_t>(h);
            t -= h;
            --left;
            if (left >= 2) h = t / left;
        }
        for (CExtPin* tap : tapPins) {
            if (CVertex* v = tap->GetVertex()) tap->widthFixing = v->widthFixed;
        }
        const int v = tapSum(nullptr);
        if (v < g) main->width = static_cast<int16_t>(v);
    }
    bus->RebuildIntPins();
    if (pinsBefore < bus->GetIntPins()->Group(0).GetSize()) state.AddBus(bus);
}

bool CCktDoc::SettleMarkerWidths(MarkerMap& markers, BusWidthState& state) {
    bool grown = false;
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(&state.kinds, m_parts, p);
        CPart* part = kinds.part;
        if (part == nullptr || !kinds.marker) continue;
        CExtPin* ext = part->GetExtPin(0);
        CVertex* v = ext != nullptr ? ext->GetVertex() : nullptr;
        if (v == nullptr) continue;
        const int d = ext->width;
        const int w = SlotCount(v);
        if (d < w) {
            for (int bit = d; bit < w; ++bit) part->AddPinForExtPin(ext, bit);
            ext->width = static_cast<int16_t>(w);
            grown = true;
        } else if (d == 0 && w == 0) {
            v->wireSlots.push_back(-2);
            part->AddPinForExtPin(ext, 0);
        }
    }
    if (state.abort) {
        ShowMessage("Possible illegal cycle of marker connections.");
        ResetNets();
        grown = true;
    }
    return grown;
}
