// Checks over the circuit as a whole: what kind of circuit it is, the
// preparation every digital action runs first, the short-circuit, fan-out
// and power checks over the digital models.
#include <cstdio>
#include <functional>
#include <optional>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "digital/DigitalModel.h"
#include "digital/DigitalRun.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/SchematicViewLink.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

// Calls `test` with each placed part; stops at the first answer it gives.
template <class Test>
std::optional<bool> EachPart(const CMyObArray& parts, Test test) {
    // Elements that are not a CPart are skipped. An answer of false stops the walk just as true
    // does; the empty optional means that no part answered, and callers choose what that stands
    // for.
    for (CElementInList* e : parts) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        if (std::optional<bool> answer = test(*part)) return answer;
    }
    return std::nullopt;
}

std::string Format(const char* format, const std::string& a, const std::string& b, double x,
                   double y) {
    // The format must take two strings and then two doubles, in that order. Results longer than
    // 511 characters are cut.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str(), x, y);
    return buffer;
}

constexpr double kSupplyVolts = 5.0;
// One tick is 0.1 ns, so 10,000 ticks make one microsecond.
constexpr double kTicksPerSecond = 1e10;

}  // namespace

// ---- what kind of circuit ------------------------------------------------------------------

bool CCktDoc::IsSchematicOnly() const {
    // The test answers only for a digital or analog part, so having no answer means schematic
    // only. An empty circuit therefore gives true.
    return !EachPart(m_parts, [](CPart& p) -> std::optional<bool> {
                if (p.IsDigital() || p.IsAnalog()) return true;
                return std::nullopt;
            }).has_value();
}

bool CCktDoc::IsPureDigital() const {
    bool digital = false;
    const auto answer = EachPart(m_parts, [&](CPart& p) -> std::optional<bool> {
        // A purely analog part settles the matter at once. A part that is both analog and digital
        // does not disqualify the circuit and counts as digital. With no analog-only part the
        // result is whether a digital one was seen, so an empty circuit gives false.
        if (p.IsAnalog() && !p.IsDigital()) return false;
        if (p.IsDigital()) digital = true;
        return std::nullopt;
    });
    return answer.value_or(digital);
}

bool CCktDoc::HasOnlyKind2XRezerParts() const { return IsPureXRezerKind2(); }

bool CCktDoc::HasXRezerPart() const {
    return EachPart(m_parts,
                    [](CPart& p) -> std::optional<bool> {
                        if (p.UsesXRezer()) return true;
                        return std::nullopt;
                    })
        .value_or(false);
}

bool CCktDoc::HasTwoPortPart() const {
    return EachPart(m_parts,
                    [](CPart& p) -> std::optional<bool> {
                        if (p.IsTwoPort()) return true;
                        return std::nullopt;
                    })
        .value_or(false);
}

bool CCktDoc::HasProbedSubcircuit() const {
    return EachPart(m_parts,
                    [](CPart& p) -> std::optional<bool> {
                        // The hook is asked only about digital subcircuits, since && stops at the
                        // first false.
                        if (p.IsDigitalSubckt() && CktDocHooks::Get().IsOpenForProbing(p))
                            return true;
                        return std::nullopt;
                    })
        .value_or(false);
}

// ---- preparing a digital action ------------------------------------------------------------

bool CCktDoc::PrepareDigitalSimulation(bool a, bool b) {
    // False is returned only for a short circuit. When UpdateWires fails the result is still true,
    // but the short-circuit check and the evaluation are skipped.
    bool netsGood = true;
    if (wiringOutOfDate) {
        modelsStale = true;
        // Queued events belong to the old wiring, so the queue is marked for the rebuild further
        // down. If that stage is not reached, the mark stays.
        queueStale = true;
        netsGood = UpdateWires(a, b, false);
    }
    // The check compares the wires of pins, so it needs good nets. Leaving here keeps the two
    // changed-since-run flags as they were.
    if (netsGood && !CheckShortCircuits()) return false;
    circuitChangedSinceRun = false;
    modelsChangedSinceRun = false;
    if (GetCircuitMode() == 0 && netsGood) {
        ForEachDigitalPart([&](CPartBase&, CDigitalModel& model) { model.SetDocument(this); });
        ResolveAllWires();
        PushAllWiresToInputs();
        // Requeueing can evaluate models, so the wires are resolved and pushed to the inputs
        // before the rebuild.
        if (queueStale) RebuildEventQueue();
        // The size is read again on each pass and entries are reached by index, so the loop also
        // copes with a list that grows during Evaluate.
        for (size_t i = 0; i < m_evalList.size(); ++i) {
            CDigitalPinDrive* drive = m_evalList[i].link->GetDigitalDrive();
            CDigitalModel* model = drive != nullptr ? drive->GetDigitalModel() : nullptr;
            if (model == nullptr) continue;
            // This count feeds the switching part of the total in CDigitalModel::Power.
            ++model->evaluationCount;
            model->Evaluate(this, nullptr);
            if (DigitalAbortFlag) break;
        }
        SettleDigitalState();
    }
    // The list is emptied in mode 0 even when bad nets kept it from being evaluated.
    if (GetCircuitMode() == 0) ClearEvalList();
    return true;
}

void CCktDoc::RebuildEventQueue() {
    // The old events go first; otherwise pending outputs would be queued a second time beside
    // them.
    eventQueue.DeleteAll();
    RequeuePendingOutputs();
    queueStale = false;
}

void CCktDoc::RequeuePendingOutputs() {
    ForEachDigitalPart([&](CPartBase& part, CDigitalModel& model) {
        // The first way that applies ends the work for this model: restarting its clock,
        // requeueing its inner outputs, or a fresh evaluation. Only models that take none of them
        // have their pins requeued one by one below.
        if (model.RestartClock(this)) return;
        if (model.RequeueInnerOutputs(this)) return;
        if (model.EvaluatesOnRequeue()) {
            model.Evaluate(this, nullptr);
            return;
        }
        // A part drawn without pins of its own (an inner part) counts its
        // model's.
        int partPins = part.GetIntPins() != nullptr ? part.GetIntPins()->Group(0).GetSize() : 0;
        if (partPins == 0) partPins = model.GetModelPinCount();
        for (int i = 0; i < partPins && i < model.GetModelPinCount(); ++i) {
            TModelPin* pin = model.GetModelPin(i);
            if (pin == nullptr) continue;
            // The time is read as a signed 32-bit value before widening. A stored 0xFFFFFFFF
            // becomes -1, which lies before any digitalTime of 0 or more, so that pin is not
            // requeued.
            const auto when = static_cast<int64_t>(static_cast<int32_t>(pin->scheduledTime));
            // Events due exactly now are kept; only earlier ones are dropped.
            if (when < digitalTime) continue;
            eventQueue.ScheduleEvent(
                new CPinEvent(pin, pin->scheduledLevel, pin->scheduledStrength, when));
        }
    });
}

bool CCktDoc::CheckShortCircuits() {
    for (CElementInList* e : m_parts) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        CBehavior* model = part->GetBehavior();
        if (model == nullptr || model->GetModelGroup() != 0 || !part->IsAnalog()) continue;
        const int code = part->GetModelClass();
        // Beyond ammeters, voltage sources and network analyzers, the two controlled voltage
        // source classes are checked by model class. Other analog parts may have both ends on one
        // wire.
        if (!part->IsAmmeter() && !part->IsVoltageSource() && !part->IsNetworkAnalyzer() &&
            code != kClassVCVS && code != kClassCCVS)
            continue;
        const CIntPinArray& first = part->GetIntPins()->Group(0);
        const CIntPinArray& second = part->GetIntPins()->Group(1);
        CIntPin* a = first.GetSize() > 0 ? first.GetElementAs(0) : nullptr;
        // The second terminal is the first pin of group 1, or the second pin of group 0 when group
        // 1 is empty. With group sizes 1 and 1 one pin comes from each; with 2 and 0 both come
        // from group 0.
        CIntPin* b = second.GetSize() > 0 ? second.GetElementAs(0)
                                          : (first.GetSize() > 1 ? first.GetElementAs(1) : nullptr);
        // Two unconnected pins both have a null wire and would compare as equal. Testing one pin
        // is enough, because equality with a real wire means the other has it too.
        if (a == nullptr || b == nullptr || a->GetWire() == nullptr) continue;
        if (a->GetWire() == b->GetWire()) {
            ShowMessage("Short Circuit- Check ammeters and voltage sources", MsgButtons::Ok,
                        MsgIcon::None);
            return false;
        }
    }
    return true;
}

void CCktDoc::RunSimulation() {
    if (SchematicViewLink* link = GetViewLink()) link->RunSimulation();
}

bool CCktDoc::SetUpSimulations() {
    if (wiringOutOfDate) {
        modelsStale = true;
        UpdateWires(false, true, false);
    }
    if (m_pSimIF == nullptr || !m_pSimIF->EditAnalysisSetup()) return false;
    // Clearing the request makes the return value below false, so the caller is not told to run
    // while another simulation is active.
    if (m_pSimIF->m_runAfterSetup != 0 && CktDocHooks::Get().IsSimulationRunning()) {
        m_pSimIF->m_runAfterSetup = 0;
        ShowMessage("Another simulation is in progress. Can't run now.");
    }
    return m_pSimIF->m_runAfterSetup != 0;
}

// ---- fan-out and power ---------------------------------------------------------------------

void CCktDoc::FanOutTest() {
    // FanOutCheck sets this shared flag when the user answers No. Left over from an earlier
    // action, it would end this test at its first violation and skip some checks.
    DigitalAbortFlag = false;
    CktDocHooks::Get().EndEditUpdate(*this);
    if (wiringOutOfDate || queueStale) PrepareDigitalSimulation(true, true);
    bool any = false;
    for (CElementInList* e : m_parts) {
        auto* part = dynamic_cast<CPartBase*>(e);
        CDigitalModel* model = part != nullptr ? part->GetDigitalModel() : nullptr;
        if (model == nullptr) continue;
        if (model->FanOutCheck()) {
            any = true;
            // A No ends the whole test, leaving the remaining parts unchecked.
            if (DigitalAbortFlag) return;
        }
    }
    if (!any) ShowMessage("No fan in/out violations");
}

void CCktDoc::ShowPowerConsumption() {
    CktDocHooks::Get().EndEditUpdate(*this);
    if (wiringOutOfDate || queueStale) PrepareDigitalSimulation(true, true);
    double quiescent = 0.0, ac = 0.0, total = 0.0;
    const auto add = [&](CElementInList* e) {
        auto* part = dynamic_cast<CPartBase*>(e);
        CDigitalModel* model = part != nullptr ? part->GetDigitalModel() : nullptr;
        if (model == nullptr) return;
        // Power writes nothing for a powerMode other than 0 or 1, so these zeros are what such a
        // model adds.
        double q = 0.0, a = 0.0, t = 0.0;
        // The counters count from the last reset, where the time starts.
        model->Power(q, a, t, digitalTime);
        quiescent += q;
        ac += a;
        total += t;
    };
    bool selected = false;
    for (CElementInList* e : m_selectedParts) {
        if (e == nullptr) continue;
        // Any selected element limits the sum to the selection, even one without a digital model.
        // Selecting just such an element reports zeros rather than the whole circuit.
        selected = true;
        add(e);
    }
    if (!selected)
        for (CElementInList* e : m_parts) add(e);
    char text[256];
    std::snprintf(text, sizeof text, "Quiescent Power: %.6e\nAC Power: %.6e\nTotal Power: %.6e",
                  quiescent, ac, total);
    ShowMessage(text, MsgButtons::Ok, MsgIcon::Information);
}

namespace {

// Calls `visit` with each other digital pin on the pin's first wire.
void EachDigitalPinOnNet(const TModelPin& pin, const std::function<void(const TModelPin&)>& visit) {
    CWire* wire = pin.GetFirstWire();
    if (wire == nullptr) return;
    for (int i = 0; i < wire->GetModelPinCount(); ++i) {
        const TModelPin* other =
            CDigitalModel::KernelPinOf(dynamic_cast<CBehPin*>(wire->GetModelPin(i)));
        // The starting pin is on the wire too and is left out by address, so a pin is not counted
        // as its own load.
        if (other == nullptr || other == &pin) continue;
        visit(*other);
    }
}

const CDigitalModel* ModelOf(const TModelPin& pin) {
    CModelLink* link = pin.GetModel();
    // A break anywhere in the chain from pin to model gives null, which the callers treat as a pin
    // that adds no load.
    CDigitalPinDrive* drive = link != nullptr ? link->GetDigitalDrive() : nullptr;
    return drive != nullptr ? drive->GetDigitalModel() : nullptr;
}

}  // namespace

void CDigitalModel::PinCurrents(const TModelPin& pin, double& low, double& high) const {
    // Any pin that is not a plain output, including a bidirectional one, reports its input
    // currents.
    if (pin.GetKind() == kDirectionOutput) {
        low = iol.GetReal();
        high = ioh.GetReal();
    } else {
        low = iil.GetReal();
        high = iih.GetReal();
    }
}

void CDigitalModel::LoadCurrents(const TModelPin& pin, double& sink, double& source) const {
    EachDigitalPinOnNet(pin, [&](const TModelPin& other) {
        const CDigitalModel* model = ModelOf(other);
        // Other outputs on the net are not loads. Bidirectional pins are counted as loads.
        if (model == nullptr || other.GetKind() == kDirectionOutput) return;
        double low = 0.0, high = 0.0;
        model->PinCurrents(other, low, high);
        sink += low;
        source += high;
    });
}

bool CDigitalModel::FanOutCheck() {
    double source = 0.0, sink = 0.0;
    bool violation = false;
    const auto fillReference = [this] {
        // Gives the message a name when the model has none. It is stored in the model, so it
        // remains after the check; an existing name is not replaced.
        if (m_partName.empty() && GetOwnerPart() != nullptr &&
            !GetOwnerPart()->GetInstanceName().empty())
            m_partName = GetOwnerPart()->GetInstanceName();
    };
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        const bool output = pin->GetKind() == kDirectionOutput;
        const bool both = pin->GetKind() == kDirectionBidirectional && !DigitalAbortFlag;
        if (!output && !both) continue;
        LoadCurrents(*pin, sink, source);
        const double high = ioh.GetReal();
        // The limit is negative and the load positive, hence the sign change: ioh -0.4 against a
        // load of 0.5 gives 0.4 < 0.5, a violation. An ioh of 0 means there is no limit to test.
        if (-high < source && high != 0.0) {
            violation = true;
            fillReference();
            if (ShowMessage(Format("Fan out violation device %s, name=%s: Ioh: %f, cannot source "
                                   "%f.\n Continue?",
                                   GetModelName(), m_partName, -high, source),
                            MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No)
                DigitalAbortFlag = true;
        }
        const double low = iol.GetReal();
        // The signs are the other way round here: iol 8 against a sink sum of -8.4 gives 8.4 > 8,
        // a violation. After a No to the question above, this one is not asked.
        if (-sink > low && low != 0.0 && !DigitalAbortFlag) {
            violation = true;
            fillReference();
            if (ShowMessage(Format("Fan out violation device %s, name=%s: Iol: %f, cannot sink "
                                   "%f.\n Continue?",
                                   GetModelName(), m_partName, low, -sink),
                            MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No)
                DigitalAbortFlag = true;
        }
    }
    // True means that a violation was found, whatever the user answered; the wish to stop travels
    // separately in DigitalAbortFlag.
    return violation;
}

double CDigitalModel::AvgLoadCap() const {
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < GetModelPinCount(); ++i) {
        const TModelPin* pin = GetModelPin(i);
        if (pin == nullptr || pin->GetKind() == kDirectionInput) continue;
        // Driving pins count even when nothing is connected. Two outputs, one loaded with 5 and 10
        // and one unconnected, give 15 / 2 = 7.5.
        ++counted;
        EachDigitalPinOnNet(*pin, [&](const TModelPin& other) {
            const CDigitalModel* model = ModelOf(other);
            if (model != nullptr && other.GetKind() != kDirectionOutput)
                sum += model->capIn.GetReal();
        });
    }
    // A model without driving pins gives 0 instead of a division by zero.
    return counted > 0 ? sum / counted : 0.0;
}

void CDigitalModel::Power(double& quiescent, double& ac, double& total, int64_t ticks) const {
    // Mode 0 has a static part alone, supply current times 5 V. Mode 1 adds switching terms to the
    // total.
    if (powerMode == 0) {
        quiescent = staticI.GetReal() * kSupplyVolts;
        ac = 0.0;
        total = quiescent;
    } else if (powerMode == 1) {
        const double load = AvgLoadCap();
        const double vv = kSupplyVolts * kSupplyVolts;
        quiescent = staticI.GetReal() * kSupplyVolts;
        ac = (load + cpd.GetReal()) * vv;
        total = quiescent;
        // With no time elapsed there is no rate to compute, so the total stays at the quiescent
        // value.
        if (ticks > 0) {
            const auto t = static_cast<double>(ticks);
            // Counts become rates per second: 200 output changes in 1,000,000 ticks (100
            // microseconds) are 2,000,000 per second. With a load of 1e-11 and 25 for the squared
            // voltage, that term adds 5e-4. The cpd term uses the evaluation count instead.
            total += load * vv * (outputChangeCount / t * kTicksPerSecond) +
                     cpd.GetReal() * vv * (evaluationCount / t * kTicksPerSecond);
        }
    }
}
