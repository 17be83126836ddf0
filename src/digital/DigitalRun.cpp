// The digital simulation kernel of the circuit document: time, the event
// queue, the change-of-state and evaluation lists, reset, settle and step.
#include "digital/DigitalRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "digital/DigitalModel.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PinEvent.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "graphdoc/GraphDoc.h"
#include "model/PartBase.h"
#include "model/SchematicViewLink.h"
#include "model/Wire.h"
#include "platform/Ui.h"

namespace {

constexpr int kIterationLimit = 100;
constexpr uint8_t kOnChangeList = 0x01;

CDigitalModel* DigitalModelOf(CModelLink* link) {
    if (link == nullptr) return nullptr;
    CDigitalPinDrive* drive = link->GetDigitalDrive();
    return drive != nullptr ? drive->GetDigitalModel() : nullptr;
}

// The wires and models a pass works through lie far apart in memory, and
// each is reached through a few dependent loads (its fields, a list they
// point to, the pins in it). Before each window of a list, every entry of
// the window is asked of the memory one stage at a time, so the misses of
// one stage are waited for together rather than one entry after another.
constexpr size_t kPrefetchWindow = 16;
constexpr int kPrefetchStages = 3;

// A window of a few entries has too little to overlap: its requests cost
// more than the waits they would share.
constexpr size_t kFewestPrefetched = 4;

template <class List, class Prefetch>
void PrefetchWindow(const List& list, size_t from, Prefetch prefetch) {
    const size_t end = std::min(list.size(), from + kPrefetchWindow);
    if (end - from < kFewestPrefetched) return;
    for (int stage = 0; stage < kPrefetchStages; ++stage) {
        for (size_t j = from; j < end; ++j) prefetch(list[j], stage);
    }
}

void PrefetchDueEvents(const CPinEvent* from, int64_t now) {
    // A due event reads its pin, the model that owns it and the first line
    // of the pin's wires, which go on the change-of-state list: the pins of
    // a window of due events are asked for first, then, once they are at
    // hand, their owners and wires.
    const CPinEvent* window[kPrefetchWindow];
    size_t count = 0;
    for (const CPinEvent* e = from; e != nullptr && count < kPrefetchWindow && e->time <= now;
         e = e->GetNext()) {
        if (e->pin == nullptr) continue;
        e->pin->PrefetchForEvent();
        window[count++] = e;
    }
    for (size_t i = 0; i < count; ++i) {
        TModelPin* pin = window[i]->pin;
        AskMemoryFor(pin->m_owner);
        CWire* first = nullptr;
        CWire* current = nullptr;
        pin->GetEventWires(first, current);
        if (first != nullptr) AskMemoryFor(&first->kernelFlag);
        if (current != nullptr && current != first) AskMemoryFor(&current->kernelFlag);
    }
}

// Gives an applied event back to its queue for the next change.
struct HandBack {
    CPinEventQueue* queue;
    void operator()(CPinEvent* event) const { queue->Recycle(event); }
};

// Holds a flag set for the lifetime of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// What a change outside the run gave a part's pins (and a port its value),
// kept over the reset that starts a circuit no reset has started yet.
struct KeptDrive {
    std::vector<std::pair<int32_t, int32_t>> pins;
    int64_t setValue = 0;
    int32_t portStrength = 0;
};

KeptDrive KeepDrive(CDigitalModel& model, const TPortModel* port) {
    KeptDrive kept;
    for (int i = 0; i < model.GetModelPinCount(); ++i) {
        const TModelPin* pin = model.GetModelPin(i);
        kept.pins.emplace_back(pin != nullptr ? pin->driveLevel : 0,
                               pin != nullptr ? pin->driveStrength : 0);
    }
    if (port != nullptr) {
        kept.setValue = port->setValue;
        kept.portStrength = port->portStrength;
    }
    return kept;
}

void RestoreDrive(const KeptDrive& kept, CDigitalModel& model, TPortModel* port) {
    for (int i = 0; i < model.GetModelPinCount() && i < static_cast<int>(kept.pins.size()); ++i) {
        if (TModelPin* pin = model.GetModelPin(i)) {
            pin->driveLevel = kept.pins[static_cast<size_t>(i)].first;
            pin->driveStrength = kept.pins[static_cast<size_t>(i)].second;
        }
    }
    if (port != nullptr) {
        port->setValue = kept.setValue;
        port->portStrength = kept.portStrength;
    }
}

}  // namespace

int CCktDoc::NextRandomBit() {
    if (randomBitSource) return randomBitSource() & 1;
    return std::rand() % 2;
}

// ---- lists ----------------------------------------------------------------------------

void CCktDoc::AddToCOSList(CWire* wire) {
    // No bound: a wire left off the list would keep a stale state. The
    // wire's kernel flag marks it listed.
    if (wire == nullptr || (wire->kernelFlag & kOnChangeList) != 0) return;
    wire->kernelFlag |= kOnChangeList;
    m_cosList.push_back(wire);
}

void CCktDoc::ClearCOSList() {
    for (CWire* wire : m_cosList) wire->kernelFlag &= static_cast<uint8_t>(~kOnChangeList);
    m_cosList.clear();
}

void CCktDoc::ClearEvalList() {
    for (const EvalEntry& entry : m_evalList) entry.link->evalListed = false;
    m_evalList.clear();
}

void CCktDoc::ForEachDigitalPart(const std::function<void(CPartBase&, CDigitalModel&)>& visit) {
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPartBase*>(m_parts.GetElement(i));
        if (part == nullptr) continue;
        if (CDigitalModel* model = part->GetDigitalModel()) visit(*part, *model);
    }
}

// ---- wire walks ------------------------------------------------------------------------------

void CCktDoc::ResolveAllWires() {
    for (int i = 0; i < m_wires.GetSize(); ++i) {
        if (ProgramErrorFlag) break;
        if (auto* wire = dynamic_cast<CWire*>(m_wires.GetElement(i))) wire->ResolveValue(this);
    }
    if (!ProgramErrorFlag) ResolveSubcktInnerWires(*this);
}

void CCktDoc::PushAllWiresToInputs() {
    for (int i = 0; i < m_wires.GetSize(); ++i) {
        if (auto* wire = dynamic_cast<CWire*>(m_wires.GetElement(i))) wire->PushValueToInputs(this);
    }
}

void CCktDoc::PushAllWiresToDrivers() {
    if (ProgramErrorFlag) return;
    for (int i = 0; i < m_wires.GetSize(); ++i) {
        if (auto* wire = dynamic_cast<CWire*>(m_wires.GetElement(i))) {
            wire->PushValueToDrivers(this);
        }
    }
}

void CCktDoc::ResolveCOSWires() {
    // A wire coloured by its state is painted again once its level moved:
    // its own area, not the sheet. The view is looked for once, not at
    // every wire (resolving draws nothing and opens or closes no view).
    SchematicViewLink* view = colorWiresByValue ? GetViewLink() : nullptr;
    for (size_t i = 0; i < m_cosList.size(); ++i) {
        if (i % kPrefetchWindow == 0) {
            PrefetchWindow(m_cosList, i, [](const CWire* wire, int stage) {
                if (wire != nullptr) wire->PrefetchForResolve(stage);
            });
        }
        CWire* wire = m_cosList[i];
        if (wire == nullptr) continue;
        const LogicLevel before = wire->level;
        wire->ResolveAndPushToInputs(this);
        // The quick resolve through the kernel pins draws nothing.
        if (view != nullptr && wire->level != before) wire->InvalidateState(*view, this);
    }
}

// ---- settle -----------------------------------------------------------------------------------

void CCktDoc::EvaluateListed() {
    // Only models the wires named are asked ahead; the others are looked up
    // in their turn. The list may grow meanwhile, or be emptied by a settle
    // that an evaluation starts, so it is read again at every step.
    for (size_t i = 0; i < m_evalList.size(); ++i) {
        if (i % kPrefetchWindow == 0) {
            PrefetchWindow(m_evalList, i, [](const EvalEntry& entry, int stage) {
                if (entry.model != nullptr) entry.model->PrefetchForEvaluation(stage);
            });
        }
        const EvalEntry entry = m_evalList[i];
        CDigitalModel* model = entry.model != nullptr ? entry.model : DigitalModelOf(entry.link);
        if (model == nullptr) continue;
        ++model->evaluationCount;
        ++m_digitalWork;
        if (DigitalAbortFlag) return;
        model->Evaluate(this, nullptr);
        if (DigitalAbortFlag) return;
    }
}

bool CCktDoc::AskOverIterations(int& iterations) {
    if (++iterations <= kIterationLimit) return false;
    if (ShowMessage("Over 100 iterations to determine state.  Abort Simulation?", MsgButtons::YesNo,
                    MsgIcon::Question) == MsgAnswer::Yes) {
        DigitalAbortFlag = true;
        return true;
    }
    iterations = 0;
    return false;
}

void CCktDoc::SettleDigitalState() {
    // A timer tick during the question below must not start a step inside
    // this unfinished settle.
    FlagScope busy(m_settling);
    ClearEvalList();
    int iterations = 0;
    while (!m_cosList.empty() && !DigitalAbortFlag) {
        if (AskOverIterations(iterations)) return;
        ClearEvalList();
        ResolveCOSWires();
        ClearCOSList();
        EvaluateListed();
    }

    iterations = 0;
    const auto headDue = [this] {
        return !eventQueue.IsEmpty() && eventQueue.GetHead()->time <= digitalTime;
    };
    while (headDue() && !DigitalAbortFlag) {
        if (AskOverIterations(iterations)) return;
        UpdateDevsOnCOSList(eventQueue.GetHead(), false);
        EvaluateListed();
        while (!m_cosList.empty() && !DigitalAbortFlag) {
            ClearEvalList();
            ResolveCOSWires();
            ClearCOSList();
            EvaluateListed();
            ClearEvalList();
        }
    }
    ClearEvalList();
    portInputChanged = false;
}

void CCktDoc::UpdateDevsOnCOSList(CPinEvent* expectedHead, bool skip) {
    if (eventQueue.IsEmpty() || skip) return;
    CPinEvent* expected = expectedHead;
    for (size_t taken = 0;; ++taken) {
        if (taken % kPrefetchWindow == 0) PrefetchDueEvents(eventQueue.GetHead(), digitalTime);
        // The removed head is the one processed; a different expected event
        // stays queued for its turn.
        std::unique_ptr<CPinEvent, HandBack> event(eventQueue.RemoveHead(), HandBack{&eventQueue});
        if (event.get() != expected) ShowMessage("Problem in UpdateDevsOnCOSList");
        ++m_digitalWork;
        CDigitalModel* model = nullptr;
        if (TModelPin* pin = event->pin) {
            CBehavior* own = pin->GetOwnerModel();
            model = own != nullptr ? static_cast<CDigitalModel*>(own) : pin->GetDigitalOwner();
        }
        if (model != nullptr) {
            if (event->portEvent != 0) {
                model->ApplyPortEvent(event.get(), this, nullptr);
            } else {
                model->ApplyEvent(event.get(), this, nullptr);
            }
        }
        if (eventQueue.IsEmpty() || eventQueue.GetHead()->time > digitalTime) return;
        expected = eventQueue.GetHead();
    }
}

// ---- step, reset and refresh
// ----------------------------------------------------------------------

bool CCktDoc::BeginDigitalStep() {
    if (m_settling) return false;
    DigitalAbortFlag = false;
    if (editorState != kEditorIdle) return false;
    if (!digitalStarted) {
        // Started as a circuit read from its file is: every model reset,
        // the inputs low.
        if (!StartDigitalSim(1)) {
            digitalRunMode = kRunStopped;
            return false;
        }
    } else if (circuitChangedSinceRun || modelsChangedSinceRun) {
        RefreshDigitalSim(true, true);
    }
    return true;
}

namespace {

// The work of one slice (events applied and models evaluated): some
// milliseconds of a release build, so the windows answer between slices
// while the slices' own overhead stays small.
constexpr uint64_t kSliceWork = 100000;
constexpr int kSlicePeriodMs = 1;
// Whatever the work costs (a slower build, views open beside the run), a
// slice ends after this long, so the windows answer several times a second.
constexpr auto kSliceTime = std::chrono::milliseconds(30);
// The clock is read after so many event times or so much work, whichever
// comes first: often enough to end in time, seldom enough to cost nothing.
constexpr unsigned kTimesPerClockReading = 16;
constexpr uint64_t kWorkPerClockReading = 2000;

using SliceClock = std::chrono::steady_clock;

}  // namespace

bool CCktDoc::AdvanceDigitalTime(int64_t end, uint64_t budget) {
    const uint64_t workAtStart = m_digitalWork;
    // A slice shows its time once at its end: nothing is painted within
    // it, and the field's update at every event time would cost more than
    // the events.
    const bool showEachTime = m_slicedGo == nullptr;
    const bool timed = budget != UINT64_MAX;
    const SliceClock::time_point deadline = SliceClock::now() + kSliceTime;
    unsigned timesUnread = 0;
    uint64_t workRead = workAtStart;
    ++m_digitalViewsHeld;
    bool reached = true;
    while (!eventQueue.IsEmpty() && eventQueue.GetHead()->time <= end) {
        if (m_digitalWork - workAtStart >= budget) {
            reached = false;
            break;
        }
        if (timed && (++timesUnread >= kTimesPerClockReading ||
                      m_digitalWork - workRead >= kWorkPerClockReading)) {
            timesUnread = 0;
            workRead = m_digitalWork;
            if (SliceClock::now() >= deadline) {
                reached = false;
                break;
            }
        }
        // Time never runs backwards, whatever an event's delay was.
        if (eventQueue.GetHead()->time > digitalTime) {
            digitalTime = eventQueue.GetHead()->time;
            if (showEachTime) ShowDigitalTime();
        }
        SettleDigitalState();
        ClearCOSList();
        if (DigitalAbortFlag) {
            end = digitalTime;
            digitalRunMode = kRunStopped;
            break;
        }
    }
    --m_digitalViewsHeld;
    ClearCOSList();
    if (reached) digitalTime = std::max(digitalTime, end);
    ShowDigitalTime();
    AdvanceDigitalViews();
    return reached;
}

void CCktDoc::StepDigitalSim() {
    // While a sliced Go runs, every step (the timer's, Step's, Go's) is a
    // slice of it.
    if (m_slicedGo != nullptr) {
        StepSlicedGo();
        return;
    }
    if (!BeginDigitalStep()) return;
    int64_t end = 0;
    if (__builtin_add_overflow(digitalTime, stepInterval.GetInteger(), &end) || end < 0) {
        ShowMessage("Maximum time exceeded");
        digitalRunMode = kRunStopped;
        maxTimeExceeded = true;
        return;
    }
    AdvanceDigitalTime(end, UINT64_MAX);
}

// ---- a Go in slices
// ------------------------------------------------------------------------------

CCktDoc::SlicedGoState CCktDoc::StartSlicedGo(int64_t duration,
                                              std::function<void(bool reached)> ended) {
    EndSlicedGo(false);
    int64_t end = 0;
    if (__builtin_add_overflow(digitalTime, duration, &end) || end < 0) {
        // As a step of that length: the time stays, the file goes on.
        ShowMessage("Maximum time exceeded");
        digitalRunMode = kRunStopped;
        maxTimeExceeded = true;
        return SlicedGoState::kReached;
    }
    // Whoever waits is told only of an end after this call: what the first
    // slice gives is the answer.
    m_slicedGo = std::make_unique<SlicedGo>(SlicedGo{end, nullptr});
    SlicedGo* go = m_slicedGo.get();
    digitalRunMode = kRunGo;
    const bool timed = HasStepTimer();
    const SlicedGoState state = RunGoSlice(timed ? kSliceWork : UINT64_MAX);
    if (m_slicedGo.get() != go) return SlicedGoState::kStopped;
    if (state != SlicedGoState::kRunning || !timed) {
        m_slicedGo.reset();
        digitalRunMode = kRunStopped;
        ShowDigitalTime();
        return state == SlicedGoState::kRunning ? SlicedGoState::kReached : state;
    }
    go->ended = std::move(ended);
    RestartStepTimer(kSlicePeriodMs);
    ShowDigitalTime();
    return SlicedGoState::kRunning;
}

CCktDoc::SlicedGoState CCktDoc::RunGoSlice(uint64_t budget) {
    SlicedGo* go = m_slicedGo.get();
    if (!BeginDigitalStep()) {
        // Nothing may step now: the next tick tries again, unless the
        // circuit could not start.
        return digitalRunMode == kRunStopped && !m_settling && editorState == kEditorIdle
                   ? SlicedGoState::kStopped
                   : SlicedGoState::kRunning;
    }
    const bool reached = AdvanceDigitalTime(go->end, budget);
    // A Stop or Reset answered inside the slice (a question's message loop)
    // has ended the Go already.
    if (m_slicedGo.get() != go || DigitalAbortFlag) return SlicedGoState::kStopped;
    if (reached) return SlicedGoState::kReached;
    // A violation report stops the run mode while it asks; answered to go
    // on, the Go goes on as one long step would.
    if (digitalRunMode == kRunStopped) digitalRunMode = kRunGo;
    return SlicedGoState::kRunning;
}

void CCktDoc::StepSlicedGo() {
    SlicedGo* go = m_slicedGo.get();
    const SlicedGoState state = RunGoSlice(kSliceWork);
    if (m_slicedGo.get() != go || state == SlicedGoState::kRunning) return;
    EndSlicedGo(state == SlicedGoState::kReached);
}

void CCktDoc::EndSlicedGo(bool reached) {
    if (m_slicedGo == nullptr) return;
    // Gone before the call: what it starts (the file's next Go) is new.
    const std::unique_ptr<SlicedGo> go = std::move(m_slicedGo);
    digitalRunMode = kRunStopped;
    ShowDigitalTime();
    if (go->ended) go->ended(reached);
}

void CCktDoc::StopDigitalRun() {
    digitalRunMode = kRunStopped;
    EndSlicedGo(false);
    ShowDigitalTime();
}

void CCktDoc::PropagateInputChange(CPartBase* part) {
    DigitalAbortFlag = false;
    CDigitalModel* model = part != nullptr ? part->GetDigitalModel() : nullptr;
    if (!digitalStarted) {
        // Started as a first step starts it, the part keeping what it was
        // just given; that change then spreads as in a running circuit.
        TPort* port = PortPartOf(part);
        TPortModel* portModel = port != nullptr ? port->GetPortModel() : nullptr;
        if (model == nullptr) {
            StartDigitalSim(1);
            AdvanceDigitalViews();
            return;
        }
        const KeptDrive kept = KeepDrive(*model, portModel);
        if (!StartDigitalSim(1)) return;
        RestoreDrive(kept, *model, portModel);
        if (portModel != nullptr)
            RecordPortValue(port->trace, portModel->setValue, port->assertLow,
                            portModel->portStrength, port->IsInput());
    } else if (circuitChangedSinceRun || modelsChangedSinceRun) {
        RefreshDigitalSim(true, true);
        return;
    }
    if (model == nullptr) return;
    for (int i = 0; i < model->GetModelPinCount(); ++i) {
        TModelPin* pin = model->GetModelPin(i);
        if (pin == nullptr) continue;
        if (pin->driveLevel == pin->scheduledLevel && pin->driveLevel == pin->inputLevel) continue;
        if (CWire* first = pin->GetFirstWire()) AddToCOSList(first);
        if (CWire* current = pin->GetCurrentWire()) AddToCOSList(current);
        pin->scheduledLevel = pin->driveLevel;
    }
    SettleDigitalState();
    AdvanceDigitalViews();
}

void CCktDoc::AdvanceDigitalViews() {
    ShowProbedStates(*this);
    CDigitalSimResDoc* results = GetDigitalResults();
    if (results == nullptr) return;
    results->currentTime = digitalTime;
    results->AdvanceViews(static_cast<double>(digitalTime), m_digitalViewsHeld == 0);
}

void CCktDoc::ShowDigitalTime() { CktDocHooks::Get().ShowDigitalStatus(*this); }

void CCktDoc::RecordPortValuesAtReset() {
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        TPort* port = PortPartOf(dynamic_cast<CPartBase*>(m_parts.GetElement(i)));
        if (port == nullptr || port->m_modelClass == kTypeNetConnector) continue;
        TPortModel* model = port->GetPortModel();
        // A clock records its own level when it is evaluated.
        if (model == nullptr || port->IsClock()) continue;
        if (port->IsOutputPort() != 0) {
            RecordPortValue(port->trace, model->currentValue, port->assertLow, model->portStrength,
                            0);
            port->InvalidateInView(1);
        } else {
            RecordPortValue(port->trace, model->setValue, port->assertLow, model->portStrength,
                            port->IsInput());
        }
    }
}

void CCktDoc::ResetDigitalSim(int queueFlag) {
    // A Reset ends a sliced Go (what waits for it learns it was stopped);
    // the start of a circuit no reset has started yet is part of the run.
    if (!m_startingRun) EndSlicedGo(false);
    digitalTime = 0;
    if (CDigitalSimResDoc* results = GetDigitalResults()) {
        results->currentTime = 0;
    }
    ShowDigitalTime();
    digitalResetting = true;
    const bool savedError = ProgramErrorFlag;
    if ((circuitChangedSinceRun || modelsChangedSinceRun || wiringOutOfDate) &&
        !UpdateWires(true, true, false)) {
        // The old states stay; only the time went back.
        digitalResetting = false;
        ProgramErrorFlag = savedError;
        return;
    }
    // Started from here on: the port events the settle below applies
    // propagate as in any run.
    digitalStarted = true;
    if (GetDigitalResults() != nullptr) GetDigitalResults()->ClearHistories();
    digitalRunMode = kRunStopped;
    ClearCOSList();
    eventQueue.DeleteAll();
    ForEachDigitalPart([&](CPartBase&, CDigitalModel& model) {
        model.SetDocument(this);
        model.ResetState(this, nullptr, queueFlag == 0);
    });
    RecordPortValuesAtReset();
    ResolveAllWires();
    PushAllWiresToDrivers();
    ForEachDigitalPart([&](CPartBase& part, CDigitalModel& model) {
        if (model.GetOwnerPart() == nullptr) model.SetOwnerPart(&part);
        model.Evaluate(this, nullptr);
    });
    SettleDigitalState();
    circuitChangedSinceRun = false;
    modelsChangedSinceRun = false;
    digitalResetting = false;
    ProgramErrorFlag = savedError;
    if (CDigitalSimResDoc* results = GetDigitalResults()) {
        results->RewindGraphDocs();
        results->RefreshGraphDocs();
        // The histories were emptied: tables are filled anew.
        results->RebuildTables();
    }
    ShowProbedStates(*this);
    ShowDigitalTime();
}

bool CCktDoc::StartDigitalSim(int queueFlag) {
    const int runMode = digitalRunMode;
    const FlagScope starting(m_startingRun);
    ResetDigitalSim(queueFlag);
    digitalRunMode = runMode;
    return digitalStarted;
}

bool CCktDoc::RefreshDigitalSim(bool updateWires, bool evaluate) {
    return PrepareDigitalSimulation(updateWires, evaluate);
}

void CCktDoc::SelectOnly(CPartBase* part) {
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        if (CElementInList* element = m_parts.GetElement(i)) element->SetSelected(false);
    }
    m_selectedParts.RemoveAll();
    m_selectedParts.ResetCounters();
    SelectPart(part);
}
