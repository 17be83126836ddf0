/*
 * Produces a free-running square wave by letting each edge queue the one after it. ResetState puts
 * the pin low and queues an event at the present time; ApplyEvent or Evaluate then moves the phase
 * on through Advance and queues the following edge, while ApplyPortEvent brings a queued level to
 * the pin. The pin carries the shared state: its scheduled level is the phase to enter next, its
 * drive level the phase now running, and its scheduled time the next edge, negative when none is
 * pending. Property edits change the two time values and then reset or restart this chain.
 */
#include "digital/Clock.h"

#include <memory>

#include "digital/DigitalRun.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PinEvent.h"
#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "editor/DigitalPartMakers.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TClockModel, TPortModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TClock, TPort, 0x80000000u)

namespace {

constexpr int32_t kStrong = 3;
constexpr const char* kDefaultPeriod = "100n";
constexpr const char* kDefaultPulseWidth = "50n";

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The lengths are equal here, so one index serves both strings; the casts keep negative char
    // values away from tolower, which is undefined for them.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// ---- TClockModel --------------------------------------------------------------------------

TClockModel::TClockModel() {
    SetTypeId(kTypeClock);
    EnsureParams();
    if (GetModelPinCount() == 0) {
        // Its own wire's change must bring the clock to evaluation, so the
        // pin is not of the output kind.
        AddModelPin("CLOCK", 3);
    }
    m_modelRequired = 1;
    m_modelAllowed = 1;
}

// EnsureParams adds a default only where the base copy left fewer than two values.
TClockModel::TClockModel(const TClockModel& other) : TPortModel(other) { EnsureParams(); }

// Period and PulseWidth index the list without a check, so every way of building or loading the
// model must end with two entries. The period must be added first, because position alone tells
// the two apart.
void TClockModel::EnsureParams() {
    if (m_params.size() < 1)
        m_params.push_back(std::make_unique<CValue>(kDefaultPeriod, kValueReal, 0));
    if (m_params.size() < 2)
        m_params.push_back(std::make_unique<CValue>(kDefaultPulseWidth, kValueReal, 1));
}

void TClockModel::Serialize(Archive& ar) {
    // The constructor has already put two defaults in the list; they go before the stored values
    // are read.
    if (ar.IsLoading()) m_params.clear();
    TPortModel::Serialize(ar);
    if (ar.IsStoring()) return;
    // The two old records must be consumed even though their values are unused, or whatever is
    // read next from the archive would start at the wrong place.
    if (FileVersionRead < 72) {
        CValue dropped;
        LoadValueRecord(ar, dropped);
        LoadValueRecord(ar, dropped);
    }
    EnsureParams();
}

std::string TClockModel::WriteEdifProperties() const {
    // A value that is not specified gets no property line, so the result can be empty.
    std::string text;
    if (Period().IsSpecified()) text += "(property period " + Period().GetText() + ")\n";
    if (PulseWidth().IsSpecified())
        text += "(property pulseWidth " + PulseWidth().GetText() + ")\n";
    return text;
}

void TClockModel::SetPeriodText(const std::string& text) { Period().Parse(text.c_str()); }
void TClockModel::SetPulseWidthText(const std::string& text) { PulseWidth().Parse(text.c_str()); }

void TClockModel::CheckValues() {
    // A phase of zero ticks would put the next edge at the present time again, so the wave would
    // not move forward. Each value is replaced on its own, and the other one keeps its setting.
    if (Period().GetTimeTicks() < 1) {
        ShowMessage("Illegal value for period.");
        Period().Parse(kDefaultPeriod);
    }
    if (PulseWidth().GetTimeTicks() < 1) {
        ShowMessage("Illegal value for pulse width.");
        PulseWidth().Parse(kDefaultPulseWidth);
    }
}

int64_t TClockModel::PhaseAfter(int level) const {
    const int64_t period = Period().GetTimeTicks();
    const int64_t width = PulseWidth().GetTimeTicks();
    // With a period of 1000 ticks and a width of 300, level 1 lasts 300 ticks and level 0 lasts
    // 700. An unknown level is given the low phase's length.
    return level == 1 ? width : period - width;
}

int64_t TClockModel::NextEdge() const {
    const TModelPin* pin = ClockPin();
    // Without a pin the answer is -1, the same mark Advance leaves when time runs out, so callers
    // need one test for both.
    return pin != nullptr ? pin->scheduledTime : -1;
}

void TClockModel::SetNextEdge(int64_t time) {
    if (TModelPin* pin = ClockPin()) pin->scheduledTime = time;
}

bool TClockModel::QueuesPortEvents(const CCktDoc* doc) const {
    // A missing document counts as a main circuit here; only a subcircuit document or a missing
    // part turns port events off.
    return GetPortPart() != nullptr && (doc == nullptr || !doc->IsSubcircuitDocument());
}

void TClockModel::QueueEdge(CCktDoc* doc, int level, int strength, bool port) {
    TModelPin* pin = ClockPin();
    if (doc == nullptr || pin == nullptr) return;
    // The event takes its time from NextEdge, so the edge time must be set before this is called.
    auto* event = new CPinEvent(pin, level, strength, NextEdge());
    event->portValue = level;
    event->portEvent = port ? 1 : 0;
    doc->eventQueue.ScheduleEvent(event);
}

void TClockModel::RecordEdge(CCktDoc* doc, int level) {
    TPort* part = GetPortPart();
    if (doc == nullptr || part == nullptr || doc->IsSubcircuitDocument()) return;
    doc->RecordPortValue(part->trace, level, 0, kStrong, 0);
}

void TClockModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The base reset runs first, so the clock's own levels and strengths set below are the ones
    // that stand.
    CDigitalModel::ResetState(doc, dc, doNotQueue);
    TModelPin* pin = ClockPin();
    if (pin == nullptr) return;
    // The first edge lies at the present time, not one phase later: its event starts the low
    // phase. With 1000 and 300 ticks from time 0, the event at 0 queues the rise for 700, and that
    // one queues the fall for 1000.
    SetNextEdge(doc != nullptr ? doc->digitalTime : 0);
    pin->scheduledLevel = pin->newLevel = pin->driveLevel = 0;
    pin->scheduledStrength = pin->newStrength = pin->driveStrength = kStrong;
    setValue = 0;
    portStrength = kStrong;
    QueueEdge(doc, 0, pin->scheduledStrength, GetPortPart() != nullptr);
    QueuePinWires(*pin, doc);
}

// Callers must have checked the pin, which is used here without a test. The scheduled level
// becomes the drive level, its opposite becomes the new level, and the edge time moves to the end
// of the phase just entered. The scheduled level itself is left for the caller to update.
void TClockModel::Advance(CCktDoc* doc) {
    TModelPin* pin = ClockPin();
    const int64_t now = doc != nullptr ? doc->digitalTime : 0;
    QueuePinWires(*pin, doc);
    const int c = pin->scheduledLevel;
    pin->driveLevel = c;
    // An unknown level has no opposite, so it stays unknown.
    const int next = c == 0 || c == 1 ? 1 - c : -1;
    pin->newLevel = next;
    int64_t edge = 0;
    // A sum that does not fit in 64 bits ends the wave: the edge becomes -1, and the callers queue
    // nothing for a negative edge.
    if (__builtin_add_overflow(now, PhaseAfter(c), &edge) || edge < 0) {
        ShowMessage("Maximum time exceeded");
        edge = -1;
    }
    SetNextEdge(edge);
}

void TClockModel::ApplyEvent(CPinEvent*, CCktDoc* doc, DrawContext*) {
    CheckValues();
    TModelPin* pin = ClockPin();
    if (pin == nullptr || doc == nullptr) return;
    const int64_t now = doc->digitalTime;
    // An event that comes before the pending edge is ignored. This also absorbs a second event for
    // the same time, since the first has already moved the edge into the future.
    if (NextEdge() < 0 || NextEdge() > now) return;
    Advance(doc);
    // The next Advance starts from the scheduled level, so it must take the new level now or the
    // same phase would be entered twice.
    pin->scheduledLevel = pin->newLevel;
    if (NextEdge() >= 0)
        QueueEdge(doc, pin->newLevel, pin->scheduledStrength, QueuesPortEvents(doc));
    // The drive level is the phase that starts now; the level queued above belongs to the
    // following edge.
    RecordEdge(doc, pin->driveLevel);
}

void TClockModel::ApplyPortEvent(CPinEvent* event, CCktDoc* doc, DrawContext*) {
    // The value is kept because EditProperties records it again when the timing changes.
    setValue = event->portValue;
    DrivePinsFromValue(setValue);
    TPort* part = GetPortPart();
    if (part == nullptr || doc == nullptr || doc->IsSubcircuitDocument()) return;
    doc->PropagateInputChange(part);
}

void TClockModel::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* pin = ClockPin();
    if (pin == nullptr || doc == nullptr) return;
    const int64_t now = doc->digitalTime;
    const int64_t edge = NextEdge();
    if (edge < 0) return;
    // An edge within one period ahead is already on its way and needs nothing. An edge that is
    // due, or further off than a whole period, makes the clock step on from the present time.
    if (now < edge && edge <= now + Period().GetTimeTicks()) return;
    Advance(doc);
    ScheduleChangedPins(doc);
    RecordEdge(doc, pin->driveLevel);
}

void TClockModel::ScheduleChangedPins(CCktDoc* doc) {
    for (TModelPin* pin : AllPins()) {
        // Advance has just flipped the new level, so a known level differs here and is queued; an
        // unchanged pair is passed over.
        if (pin->newLevel == pin->scheduledLevel && pin->newStrength == pin->scheduledStrength)
            continue;
        pin->scheduledLevel = pin->newLevel;
        pin->scheduledStrength = pin->newStrength;
        if (NextEdge() >= 0)
            QueueEdge(doc, pin->scheduledLevel, pin->scheduledStrength, QueuesPortEvents(doc));
    }
}

void TClockModel::Restart(CCktDoc* doc) {
    TModelPin* pin = ClockPin();
    if (pin == nullptr || doc == nullptr) return;
    const int64_t now = doc->digitalTime;
    // A pending edge is kept when it lies within one period from now. At time 1000 with a period
    // of 1000, an edge at 1300 stays, but one at 2500 is replaced by the end of a fresh phase of
    // the present drive level.
    if (NextEdge() <= now || NextEdge() > now + Period().GetTimeTicks()) {
        pin->newLevel = pin->driveLevel == 0 || pin->driveLevel == 1 ? 1 - pin->driveLevel : -1;
        SetNextEdge(now + PhaseAfter(pin->driveLevel));
        QueuePinWires(*pin, doc);
    }
    pin->scheduledLevel = pin->newLevel;
    // The event is queued even when the edge was kept, because the queue may have been emptied; a
    // duplicate is dropped by the time test in ApplyEvent.
    QueueEdge(doc, pin->newLevel, pin->newStrength, GetPortPart() != nullptr);
    RecordEdge(doc, pin->driveLevel);
}

void TClockModel::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    DigitalRunHold hold(doc);
    auto* placed = dynamic_cast<CPart*>(part);
    CClockPropertiesDlg data;
    data.name = placed != nullptr ? placed->GetInstanceName() : std::string();
    data.period = Period().GetText();
    data.pulseWidth = PulseWidth().GetText();
    if (RunDialog(data) != DialogResult::Ok) return;
    if (doc != nullptr) {
        if (CDigitalSimResDoc* results = doc->GetDigitalResults()) results->traceListChanged = 1;
        doc->SetModifiedFlag(true);
    }
    // The old tick counts must be read before parsing, since both values are overwritten in place.
    // Comparing after CheckValues means that a rejected text which falls back to the old timing
    // does not reset the clock.
    const int64_t oldPeriod = Period().GetTimeTicks(), oldWidth = PulseWidth().GetTimeTicks();
    PulseWidth().ParseRealCString(data.pulseWidth);
    Period().ParseRealCString(data.period);
    CheckValues();
    if (Period().GetTimeTicks() != oldPeriod || PulseWidth().GetTimeTicks() != oldWidth) {
        TPort* port = GetPortPart();
        if (port != nullptr && doc != nullptr && !doc->IsSubcircuitDocument()) {
            doc->RecordPortValue(port->trace, setValue, port->assertLow, kStrong, 1);
            doc->PropagateInputChange(port);
        }
        ResetState(doc, nullptr, false);
    }
    if (placed != nullptr) {
        const std::string oldName = placed->GetInstanceName();
        placed->SetInstanceName(data.name, false);
        // The name is read back from the part, so the traces follow the name it actually holds.
        RenameClockTraces(doc, oldName, placed->GetInstanceName());
    }
}

// ---- TClock --------------------------------------------------------------------------------

TClock::TClock() {
    m_rect = {-1, 0, 10, 3};
    m_oldRect = {0, 0, 9, 3};
    m_modelClass = kTypeClock;
}

TClock::TClock(CPartTemplate& partTemplate, CCktDoc* doc) : TPort(partTemplate, doc) {
    m_rect = {-1, 0, 10, 3};
    m_oldRect = {0, 0, 9, 3};
    m_modelClass = kTypeClock;
}

TClock::TClock(const TClock& other) : TPort(other) {
    // The copy takes the fixed clock rectangles in place of those the base copy brought over.
    m_rect = {-1, 0, 10, 3};
    m_oldRect = {0, 0, 9, 3};
    m_modelClass = kTypeClock;
}

// Gives null when the part has no behavior or one of another kind, so callers must test the
// result.
TClockModel* TClock::GetClockModel() const { return dynamic_cast<TClockModel*>(GetBehavior()); }

void RenameClockTraces(CCktDoc* doc, const std::string& oldName, const std::string& newName) {
    // Names differing only in case count as the same and leave the traces alone.
    if (doc == nullptr || EqualsIgnoringCase(oldName, newName)) return;
    CDigitalSimResDoc* results = doc->GetDigitalResults();
    if (results == nullptr) return;
    if (results->RenameTrace(oldName, newName)) results->traceListChanged = 1;
}

void TClock::EditModel(DrawContext*, uint8_t) {
    CCktDoc* doc = GetDocument();
    TClockModel* model = GetClockModel();
    if (model == nullptr) return;
    const int keptMode = doc != nullptr ? doc->digitalRunMode : 0;
    if (doc != nullptr) doc->digitalRunMode = kRunStopped;
    CClockPropertiesDlg data;
    data.name = m_instanceName;
    data.period = model->Period().GetText();
    data.pulseWidth = model->PulseWidth().GetText();
    data.subcircuitPort = model->subcircuitPort != 0;
    if (RunDialog(data) == DialogResult::Ok) {
        if (doc != nullptr) doc->SetModifiedFlag(true);
        const std::string oldName = m_instanceName;
        SetInstanceName(data.name, false);
        model->Period().ParseRealCString(data.period);
        model->PulseWidth().ParseRealCString(data.pulseWidth);
        model->subcircuitPort = data.subcircuitPort ? 1 : 0;
        RenameClockTraces(doc, oldName, m_instanceName);
        SetSelected(false);
        // Unlike the model's own command, this path keeps the present phase where it can and does
        // not reset to low.
        model->Restart(doc);
    }
    // The former mode returns only if the run is still stopped; a mode set in the meantime is left
    // as it is.
    if (doc != nullptr && doc->digitalRunMode == kRunStopped) {
        ResumeDigitalRun(doc, keptMode);
    }
}

namespace {

CPart* MakeClock(CPartTemplate& partTemplate, CCktDoc* doc) {
    return new TClock(partTemplate, doc);
}

// The constant exists so that its initializer registers the maker during static initialization,
// under both the type code and the class name.
const bool kClockRegistered = [] {
    RegisterPartClass(4, kTypeClock, &MakeClock);
    RegisterDigitalPartMaker("TClock", &MakeClock);
    return true;
}();

}  // namespace
