// The circuit's state shown on the schematic: result values copied into
// wires, pins and parts, the three display layers (voltage, current,
// power) kept in step with what is asked for, and the node-name labels.
#include <algorithm>
#include <cmath>

#include "analysis/Simulation.h"
#include "app/CommandIds.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/SimIF.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// RedrawLayer treats whatever is not voltage or current as power through its default cases, so a
// further layer needs cases of its own there.
enum Layer { kVoltageLayer, kCurrentLayer, kPowerLayer };

// Visits the elements of type T and passes over the others. The size is read again at each step,
// but a visitor that removes an element would make the loop skip the next one; the deleting loops
// below therefore run backwards by index.
template <class T, class Visit>
void ForEachOf(CMyObArray& list, Visit&& visit) {
    for (int i = 0; i < list.GetSize(); ++i) {
        if (auto* element = dynamic_cast<T*>(list.GetAt(i))) visit(*element);
    }
}

// The value of a signal at the point index: the magnitude for an AC result.
double ValueAt(TSignal& signal, int32_t index, bool magnitude) {
    const int32_t count = signal.GetCount();
    // An index of -1 means the caller found no point count to go by. A signal with exactly one
    // value can still be read then; anything else out of range gives the unset value.
    if (index == -1 && count == 1) index = 0;
    if (index < 0 || index >= count) return kUnsetValue;
    return magnitude ? signal.GetMagnitude(index) : signal.GetReal(index);
}

void TakeIntoRange(double value, double& low, double& high) {
    // The unset value is a marker and not a measurement, so it must not stretch the range.
    if (value == kUnsetValue) return;
    low = std::min(low, value);
    high = std::max(high, value);
}

}  // namespace

// Falls back to the result of kind 0 when the run has none of the kind asked for, so a caller may
// get another kind than it named. Null comes back for a run outside the list, an empty slot, or a
// run with neither result.
CSimulationResult* CCktDoc::ResultOfRun(int run, int kind) const {
    const std::vector<SimRun*>* runs = GetRunList();
    if (runs == nullptr || run < 0 || run >= static_cast<int>(runs->size())) return nullptr;
    const SimRun* record = (*runs)[static_cast<size_t>(run)];
    if (record == nullptr) return nullptr;
    if (CSimulationResult* result = record->FindResult(kind)) return result;
    return record->FindResult(0);
}

// ---- copying results in ---------------------------------------------------------------

void CCktDoc::ShowNodeVoltages(int run, int kind) {
    CSimulationResult* result = ResultOfRun(run, kind);
    if (result == nullptr) return;
    // Asked of the result itself and not of the `kind` argument, since ResultOfRun may have fallen
    // back to another kind.
    const bool magnitude = result->GetKind() == 2;
    TSignal* first = result->GetSignalCount() > 0 ? result->GetSignal(0) : nullptr;
    // The last point of the first signal is used for all wires: 101 points give index 100. A
    // signal with fewer points then yields the unset value, unless the index is -1 and it has a
    // single value.
    const int32_t index = first != nullptr ? first->GetCount() - 1 : -1;
    ForEachOf<CWire>(m_wires, [&](CWire& wire) {
        const std::string name = ToLower("v(" + wire.name + ")");
        TSignal* signal = result->FindSignal(name);
        // The ground node's voltage may be filed under the bare name "0".
        if (signal == nullptr && name == "v(0)") signal = result->FindSignal("0");
        if (signal != nullptr) {
            wire.analogValue = ValueAt(*signal, index, magnitude);
            TakeIntoRange(wire.analogValue, wire.runningMin, wire.runningMax);
        }
        // The digital signal is tried when there is no analog one or it carries no data, and its
        // value then replaces the one set above. A wire with neither keeps the value it had, and
        // that value still goes to the range and the pins below.
        if (signal == nullptr || signal->GetData() == nullptr) {
            if (TSignal* digital = result->FindSignal(ToLower("dig_v(" + wire.name + ")"))) {
                wire.analogValue = ValueAt(*digital, index, false);
                TakeIntoRange(wire.analogValue, wire.runningMin, wire.runningMax);
            }
        }
        // The circuit's range follows, so the circuit-wide scaling has one.
        TakeIntoRange(wire.analogValue, m_voltageMin, m_voltageMax);
        for (int i = 0; i < wire.GetPinCount(); ++i) {
            if (CIntPin* pin = wire.GetPin(i)) {
                // The old value must be saved before the new one overwrites it.
                pin->previousValue = pin->value;
                pin->value = wire.analogValue;
            }
        }
    });
}

void CCktDoc::ShowPowerValues(int run, int kind) {
    CSimulationResult* result = ResultOfRun(run, kind);
    if (result == nullptr) return;
    ForEachOf<CPart>(m_parts, [&](CPart& part) { part.UpdatePowerFromResult(*result); });
}

void CCktDoc::ShowCurrentValues(int run, int kind) {
    CSimulationResult* result = ResultOfRun(run, kind);
    if (result == nullptr) return;
    ForEachOf<CPart>(m_parts, [&](CPart& part) {
        part.UpdatePinCurrentsFromResult(*result);
        // A ground part still gets its pin currents, but they do not count towards the circuit's
        // current range.
        if (part.IsGround()) return;
        // A part keeps its pins in two groups, and both are searched for pins that are on a wire.
        for (int g = 0; g < 2; ++g) {
            const CIntPinArray& pins = part.GetIntPins()->Group(g);
            for (int i = 0; i < pins.GetSize(); ++i) {
                // Only the currents the run reported widen the current range.
                if (const CIntPin* pin = pins.GetElementAs(i); pin != nullptr && pin->GetWire())
                    TakeIntoRange(pin->displayValue, m_currentMin, m_currentMax);
            }
        }
    });
}

void CCktDoc::ShowBehaviorValues(int run, int kind) {
    // The result is looked up only to see that there is one; the parts are handed the run number
    // and not the kind.
    if (ResultOfRun(run, kind) == nullptr) return;
    ForEachOf<CPart>(m_parts, [&](CPart& part) { part.UpdateBehaviorFromResult(run); });
}

// Clears the last and previous values of each part along with its extremes, so nothing of an
// earlier run is left to compare with.
void CCktDoc::ResetPartValues() {
    ForEachOf<CPart>(m_parts,
                     [](CPart& part) { part.m_lastValue = part.m_prevValue = kUnsetValue; });
    ResetPartExtremes();
}

void CCktDoc::ResetPartExtremes() {
    ForEachOf<CPart>(m_parts, [](CPart& part) {
        // The maximum starts at the lowest double and the minimum at the highest, so the first
        // ordinary value compared with them replaces both. Until then the minimum lies above the
        // maximum.
        part.m_maxValue = -1.7976931348623157e308;
        part.m_minValue = 1.7976931348623157e308;
    });
}

// Drops the signals of a finished result that received no data. The kind is looked up directly,
// without ResultOfRun's fallback, so a missing kind does not lead to pruning the kind 0 result.
void CCktDoc::PruneResultSignals(int kind, int run) {
    const std::vector<SimRun*>* runs = GetRunList();
    if (runs == nullptr || run < 0 || run >= static_cast<int>(runs->size())) return;
    const SimRun* record = (*runs)[static_cast<size_t>(run)];
    CSimulationResult* result = record != nullptr ? record->FindResult(kind) : nullptr;
    // With no index points yet every signal may still be empty, and pruning now would take them
    // all.
    if (result == nullptr || result->GetIndexVector() == nullptr ||
        result->GetIndexVector()->GetCount() == 0) {
        return;
    }
    for (int i = 0; i < result->GetSignalCount(); ++i) {
        TSignal* signal = result->GetSignal(i);
        if (signal == nullptr || (signal->GetData() != nullptr && signal->GetCount() > 0)) continue;
        // The slot is set to null and not closed up, so the other signals keep their positions;
        // code that walks the signals must expect null entries. It is emptied before the release,
        // so the result does not keep pointing at a signal that may be gone.
        result->SetSignalAt(i, nullptr);
        signal->Release();
    }
}

// ---- the layers ----------------------------------------------------------------------

void CCktDoc::SetStateDisplay(const CSimulation& record, bool apply, bool force) {
    // Without `apply` the record is not read: the view is repainted, the pending run is dropped,
    // and the layer settings stay as they are.
    if (!apply) {
        if (SchematicViewLink* link = GetViewLink()) link->InvalidateAll();
        m_ssRunNeeded = 0;
        return;
    }
    // These members hold what is asked for; the m_...Shown members hold what was last drawn. The
    // comparison of the two below decides which layers need work.
    m_showVoltageText = record.m_showVoltageText;
    m_showCurrentText = record.m_showCurrentText;
    m_showVoltages = record.m_showNodeVoltages;
    m_showCurrents = record.m_showBranchCurrents;
    m_showPowerText = record.m_showPowerText;
    m_showPower = record.m_showPartPower;
    // The table holds copies taken before any redraw, since RedrawLayer updates the shown flags as
    // it goes.
    const struct {
        int layer;
        bool textShown, colourShown;
        int32_t text, colour;
    } layers[] = {
        {kVoltageLayer, m_voltageTextShown, m_voltagesShown, m_showVoltageText, m_showVoltages},
        {kCurrentLayer, m_currentTextShown, m_currentsShown, m_showCurrentText, m_showCurrents},
        {kPowerLayer, m_powerTextShown, m_powerShown, m_showPowerText, m_showPower},
    };
    for (const auto& l : layers) {
        // A layer that was drawn and is now switched off counts as changed, so it is redrawn once
        // to remove its labels. A layer that is off and was not drawn is skipped unless `force` is
        // set.
        const bool changed = l.textShown != (l.text != 0) || l.colourShown != (l.colour != 0);
        if (l.text != 0 || l.colour != 0 || changed || force) RedrawLayer(l.layer, changed);
    }
    m_ssRunNeeded = 0;
}

void CCktDoc::RedrawVoltageLayer(bool changed) { RedrawLayer(kVoltageLayer, changed); }
void CCktDoc::RedrawCurrentLayer(bool changed) { RedrawLayer(kCurrentLayer, changed); }
void CCktDoc::RedrawPowerLayer(bool changed) { RedrawLayer(kPowerLayer, changed); }

// Deletes the letters the predicate picks. All letters are deselected and the work list is emptied
// first, so neither the selection nor that list refers to a letter that is about to go.
void CCktDoc::DestroyLetters(const std::function<bool(CLetter&)>& doomed) {
    ForEachOf<CLetter>(m_letters, [](CLetter& letter) { letter.SetSelected(false); });
    m_labelWorkList.clear();
    // Runs from the end, so a removal shifts only entries already visited.
    for (int i = m_letters.GetSize() - 1; i >= 0; --i) {
        auto* letter = dynamic_cast<CLetter*>(m_letters.GetAt(i));
        if (letter == nullptr || !doomed(*letter)) continue;
        // The letter leaves the list before it is deleted, so the list holds no dangling pointer.
        letter->RemoveFromList(m_letters);
        letter->Delete();
    }
}

// Works in three steps: remove the layer's outdated labels, draw what is asked for when the
// circuit mode is 1, and record what is now shown. Without a view the drawing context is null, and
// the calls made through the view are skipped.
void CCktDoc::RedrawLayer(int layer, bool changed) {
    DrawContext* dc = GetViewLink() != nullptr ? GetViewLink()->GetDrawContext() : nullptr;
    DestroyLetters([&](CLetter& letter) {
        switch (layer) {
            case kVoltageLayer:
                // A label stays only if the layer did not change, its labels are still asked for,
                // and the wire it names still exists. The other two layers follow the same rule
                // with the label's pin or part.
                return letter.IsSecondLabel() &&
                       (changed || m_showVoltages == 0 ||
                        FindWireByName(letter.GetSecondText()) == nullptr);
            case kCurrentLayer:
                return letter.IsNodeLabel() &&
                       (changed || m_showCurrents == 0 || letter.GetNodePin() == nullptr);
            default:
                return letter.IsPartLabel() &&
                       (changed || m_showPower == 0 || letter.GetPart() == nullptr);
        }
    });
    // In any other mode this function only removes labels and draws nothing new.
    const bool mixed = GetCircuitMode() == 1;
    if (mixed) {
        auto parts = [&](const std::function<void(CPart&)>& visit) {
            ForEachOf<CPart>(m_parts, [&](CPart& part) { visit(part); });
        };
        switch (layer) {
            case kVoltageLayer:
                if (m_showVoltageText != 0 && GetViewLink() != nullptr)
                    GetViewLink()->DrawOperatingPointValues(dc, 0, 13);
                if (m_showVoltages != 0) {
                    // Markers label their nets after the parts that drive them.
                    for (bool markers : {false, true}) {
                        // Two passes over all parts, the markers in the second, make the order
                        // independent of where markers stand in the list.
                        parts([&](CPart& part) {
                            if (part.IsMarker() == markers) part.UpdatePinLabels(dc);
                        });
                    }
                }
                break;
            case kCurrentLayer:
                if (m_showCurrentText != 0 && GetViewLink() != nullptr)
                    GetViewLink()->DrawCurrents(dc, 0, 10);
                if (m_showCurrents != 0) {
                    // The flag is cleared on every wire before the first part draws, so no mark
                    // from an earlier drawing carries over.
                    ForEachOf<CWire>(m_wires, [](CWire& wire) { wire.kernelFlag = 0; });
                    parts([&](CPart& part) { part.DrawCurrentArrows(dc); });
                }
                break;
            default:
                if (m_showPowerText != 0 && GetViewLink() != nullptr)
                    GetViewLink()->DrawResultValues(dc, 0, 13);
                if (m_showPower != 0) parts([&](CPart& part) { part.UpdatePartLabel(dc); });
                break;
        }
    }
    // What was drawn is recorded as drawn, so the toggles can turn it off.
    switch (layer) {
        case kVoltageLayer:
            // Text counts as shown only when it could be drawn, while the label flag follows the
            // request alone. If text is asked for in another mode, this stays false, and the next
            // SetStateDisplay sees a change and tries again.
            m_voltageTextShown = m_showVoltageText != 0 && mixed;
            m_voltagesShown = m_showVoltages != 0;
            break;
        case kCurrentLayer:
            m_currentTextShown = m_showCurrentText != 0 && mixed;
            m_currentsShown = m_showCurrents != 0;
            break;
        default:
            m_powerTextShown = m_showPowerText != 0 && mixed;
            m_powerShown = m_showPower != 0;
            break;
    }
    if (SchematicViewLink* link = GetViewLink()) link->InvalidateAll();
}

// Runs the engine once for the values on the schematic. The flags that steer the run are set
// before it starts and put right afterwards, so an ordinary run later does not inherit them.
void CCktDoc::RunStateDisplayOp() {
    CktDocHooks& hooks = CktDocHooks::Get();
    // Returns before anything is altered, so the stale and run-needed flags still stand for a
    // later attempt.
    if (m_pSimIF == nullptr || m_pSimIF->m_simRunning != 0 || hooks.IsSimulationRunning()) return;
    hooks.PrepareStateDisplayRun(*this);
    CSimIF& simIF = *m_pSimIF;
    // The circuit counts as running once its session reads the run, as for
    // every run: a run refused before it starts leaves it as it was.
    // Earlier results stay open beside the values; only the run's start
    // reads the setting, so it is given back once the start is over.
    const int32_t replace = simIF.m_replaceResults;
    simIF.m_replaceResults = 0;
    // Must be set before the view starts the run, because it marks that run as the state
    // display's.
    simIF.m_stateDisplayRun = 1;
    if (SchematicViewLink* link = GetViewLink()) link->RunSimulation();
    simIF.m_replaceResults = replace;
    // The session clears the flag when the run ends; a run that never
    // started leaves the next Run the set-up's analyses.
    if (!hooks.IsSimulationRunning()) simIF.m_stateDisplayRun = 0;
    m_ssStale = 0;
    m_ssRunNeeded = 0;
    // Current values are marked fresh only if their text is on; otherwise the flag stays for
    // OnShowOpPointValues to act on.
    if (m_showCurrentText != 0) m_ssCurrentStale = 0;
}

// ---- node labels -------------------------------------------------------------------------

bool CCktDoc::IsNodeLabelCurrent(const CLetter& label) const {
    // Looks up the wire from the label's pin and text, then goes from that wire's first pin to the
    // vertex outside the part and compares the net name there with the label. A break anywhere
    // along this path counts as out of date, so RefreshNodeLabels deletes the label.
    const CExtPin* pin = label.GetPin();
    CWire* wire = FindWireByPath(pin, label.GetText());
    if (wire == nullptr || wire->GetPinCount() < 1) return false;
    const CIntPin* first = wire->GetPin(0);
    if (first == nullptr || first->GetPart() == nullptr) return false;
    const CExtPin* ext = first->GetPart()->GetExtPin(first->extPinIndex);
    CVertex* vertex = ext != nullptr ? ext->GetVertex() : nullptr;
    return vertex != nullptr && vertex->GetNetName() == label.GetText();
}

// Deletes the outdated pin-name labels, or all of them with `force`, then lets every part draw its
// own if node names are on. With names off nothing is drawn again.
void CCktDoc::RefreshNodeLabels(bool force) {
    ForEachOf<CLetter>(m_letters, [](CLetter& letter) { letter.SetSelected(false); });
    m_labelWorkList.clear();
    for (int i = m_letters.GetSize() - 1; i >= 0; --i) {
        auto* letter = dynamic_cast<CLetter*>(m_letters.GetAt(i));
        if (letter == nullptr || !letter->IsPinNameLabel()) continue;
        if (!force && IsNodeLabelCurrent(*letter)) continue;
        letter->RemoveFromList(m_letters);
        letter->Delete();
    }
    if (m_showNodeNames != 0) {
        DrawContext* dc = GetViewLink() != nullptr ? GetViewLink()->GetDrawContext() : nullptr;
        ForEachOf<CPart>(m_parts, [&](CPart& part) { part.DrawPinLabels(dc); });
    }
    if (SchematicViewLink* link = GetViewLink()) link->InvalidateAll();
}

void CCktDoc::ApplyNodeNumberDisplay() {
    if (m_showNodeNames != 0) {
        // The labels carry net names, so wiring that is out of date must be worked out before they
        // are drawn, or they would show the old names.
        if (wiringOutOfDate) UpdateWires(false, true, false);
        RefreshNodeLabels(true);
        return;
    }
    // Only pin-name labels go here; the labels of the three value layers remain.
    DestroyLetters([](CLetter& letter) { return letter.IsPinNameLabel(); });
    if (SchematicViewLink* link = GetViewLink()) link->InvalidateAll();
}

// Moves a label next to its pin. `dx` and `dy` count only for a part label; for a label at a pin
// they are replaced by an offset worked out from the pin's position.
void CCktDoc::PlaceLabelAtPin(DrawContext* dc, CLetter* label, int32_t dx, int32_t dy) {
    if (label == nullptr) return;
    CExtPin* pin = label->GetPin();
    // The label's own pin comes first, and the node pin is used only when there is none.
    const bool nodeLabel = pin == nullptr && label->GetNodePin() != nullptr;
    if (nodeLabel) pin = label->GetNodePin();
    int32_t offsetX = dx, offsetY = dy;
    // A label whose pin has no vertex fails this test and, unless it is a part label, is left
    // where it is by the branch below.
    if (pin != nullptr && pin->GetVertex() != nullptr && !label->IsPartLabel()) {
        constexpr int g = 96;
        CVertex* vertex = pin->GetVertex();
        bool side = false;
        const CPoint p = vertex->GetLabelPosition(side);
        CPoint target;
        if (nodeLabel) {
            // A node label is placed by its part's anchor relative to the pin; the vertex position
            // and side are not used for it.
            const CPartBase* part = pin->GetPart();
            const CPoint centre = part != nullptr ? part->GetLabelAnchor() : CPoint();
            target = CPoint(pin->x + centre.x, pin->y + centre.y);
        } else if (label->IsPinNameLabel()) {
            // With the vertex position at (1000, 1000), `side` gives (1096, 904) and otherwise
            // (904, 928), as three quarters of 96 is 72.
            target = side ? CPoint(p.x + g, p.y - g) : CPoint(p.x - g, p.y - 3 * g / 4);
        } else {
            // The remaining labels sit lower: from (1000, 1000) they go to (1096, 1024) with
            // `side` and to (904, 1048) without.
            target = side ? CPoint(p.x + g, p.y + g / 4) : CPoint(p.x - g, p.y + g / 2);
        }
        // Turns the target into a move from where the label is now, ending 32 units above it. For
        // a target of (1096, 904) and a label at left 1000, top 900, the move is 96 across and -28
        // down.
        offsetX = target.x - label->rect.left;
        offsetY = target.y - 32 - label->rect.top;
    } else if (!label->IsPartLabel()) {
        // Neither a pin nor a part to go next to: the label stays put.
        return;
    }
    // Invalidated once before the move and once after, so that both the old and the new place are
    // repainted.
    label->Invalidate(nullptr, dc, 1, 0);
    label->OffsetRect(offsetX, offsetY);
    label->Invalidate(nullptr, dc, 1, 0);
}

// ---- commands ------------------------------------------------------------------------------

void CCktDoc::OnShowNodeNumbers() {
    // The new setting is stored and mirrored before the labels are rebuilt, since
    // ApplyNodeNumberDisplay reads it to choose between drawing and removing.
    m_showNodeNames = m_showNodeNames != 0 ? 0 : 1;
    CktDocHooks::Get().StoreDisplaySetting("Show Node Numbers", m_showNodeNames);
    m_nodeNamesShown = m_showNodeNames != 0;
    ApplyNodeNumberDisplay();
}

void CCktDoc::OnUpdateShowNodeNumbers(CCmdUI& ui) {
    // Brings the mirror flag back in step, in case the setting was changed by something other than
    // the command.
    m_nodeNamesShown = m_showNodeNames != 0;
    ui.SetCheck(m_showNodeNames != 0 ? 1 : 0);
}

void CCktDoc::OnShowOpPointValues() {
    // Toggles on what was last drawn and not on what was asked for. Text that was asked for but
    // not drawn, as in a circuit mode other than 1, is therefore asked for again and not switched
    // off.
    m_showVoltageText = m_voltageTextShown ? 0 : 1;
    CktDocHooks::Get().StoreDisplaySetting("Show Node Voltages", m_showVoltageText);
    // The circuit's steady-state display asks for the same: the state
    // display's run draws and leaves what that display asks for.
    if (CSimulation* display = m_pSimIF != nullptr ? m_pSimIF->GetStateDisplay() : nullptr)
        display->m_showVoltageText = m_showVoltageText;
    bool ran = false, checkCurrents = false;
    if (m_ssPending || m_ssRunNeeded != 0) {
        // Only switching the text on is worth a run; switching it off needs no new values.
        if (m_showVoltageText != 0) {
            RunStateDisplayOp();
            ran = true;
        } else if (m_ssRunNeeded != 0) {
            checkCurrents = true;
        }
    }
    if (!ran && (checkCurrents || m_ssCurrentStale != 0)) {
        const bool othersOff = m_showCurrentText == 0 && m_showVoltages == 0 &&
                               m_showCurrents == 0 && m_showPowerText == 0 && m_showPower == 0;
        // Covers stale currents when no run was made above: a run starts only if voltage text was
        // just switched on and no other display is asked for.
        if (m_showVoltageText != 0 && othersOff) RunStateDisplayOp();
    }
    // Passing true discards the layer's old labels whatever their state. The redraw also records
    // the text as shown or not, which is what the next toggle and the menu's check mark read.
    RedrawVoltageLayer(true);
    if (SchematicViewLink* link = GetViewLink()) link->InvalidateAll();
}

void CCktDoc::OnUpdateShowOpPointValues(CCmdUI& ui) const {
    // The check follows what is drawn, so it stays off while text is asked for but could not be
    // drawn.
    ui.SetCheck(m_voltageTextShown ? 1 : 0);
}

// The handlers capture this document by pointer, so they must not be called after it is gone.
void CCktDoc::RegisterStateDisplayCommands() {
    AddCommand(
        ID_SHOW_NODE_NUMBERS, [this](int) { OnShowNodeNumbers(); },
        [this](CCmdUI& ui) { OnUpdateShowNodeNumbers(ui); });
    AddCommand(
        ID_SHOW_OP_POINT_VALUES, [this](int) { OnShowOpPointValues(); },
        [this](CCmdUI& ui) { OnUpdateShowOpPointValues(ui); });
    RegisterCircuitCommands(*this, [this](int id, Handler handler, UpdateHandler update) {
        // An entry without a handler adds only its update function, which leaves the command's
        // handling to whoever registered it.
        if (handler)
            AddCommand(id, std::move(handler), std::move(update));
        else
            AddUpdate(id, std::move(update));
    });
}
