/*
 * Holds a recorded waveform with its display settings, lets several traces share that waveform by
 * reference count, and moves the record to and from versioned files. A new trace starts its own
 * history and a copy joins the existing one, so a change appended through one trace is seen by all
 * that share it until one is unshared. A sweep's cursor points into the history, so it must be
 * started again once the trace has switched to another list. Loading fills the settings first,
 * then the changes, with the file version deciding which fields are present; the source name has
 * its own pair of calls.
 */
#include "digital/DigitalSignal.h"

#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalValueText.h"
#include "document/CktDoc.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

Z9_IMPLEMENT_SERIAL(TDigitalSignal, CElementInList, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSigDisplay, CElementInList, 0x80000000u)

TDigitalSignal::TDigitalSignal() : m_history(new CPortChangeList) {
    // Each holder takes its own count, the creating trace included; the Release in the destructor
    // gives it back.
    m_history->AddRef();
    SetColor(0);
    SetResult(nullptr);
}

// The sweep state is left out: a copy begins with cursorSet false and the default current values,
// so it needs its own StartSweep. The results document is copied as a plain pointer.
TDigitalSignal::TDigitalSignal(const TDigitalSignal& other)
    : TSignal(other),
      GraphDigitalTrace(other),
      useDefaultColor(other.useDefaultColor),
      useDefaultSingleBit(other.useDefaultSingleBit),
      useDefaultBus(other.useDefaultBus),
      bitCount(other.bitCount),
      shown(other.shown),
      spare(other.spare),
      restoreNumber(other.restoreNumber),
      displayPosition(other.displayPosition),
      negativeLogic(other.negativeLogic),
      levelLetters(other.levelLetters),
      sourcePartName(other.sourcePartName),
      busMode(other.busMode),
      spare2(other.spare2),
      recordedWire(other.recordedWire),
      m_resultsDoc(other.m_resultsDoc),
      m_history(other.m_history) {
    // The member list copied only the pointer; without this count the two destructors would
    // release one count twice.
    m_history->AddRef();
}

TDigitalSignal::~TDigitalSignal() { m_history->Release(); }

// The results document link is not taken over, so the trace stays with its own. Visibility is held
// twice, in the base class and in the shown field, and both are carried across.
void TDigitalSignal::CopyAttributes(const TDigitalSignal& other) {
    SetResult(other.GetResult());
    SetName(other.GetName());
    recordedWire = other.recordedWire;
    busMode = other.busMode;
    SetColor(other.GetColor());
    sourcePartName = other.sourcePartName;
    SetShown(other.IsShown() ? 1 : 0);
    shown = other.shown;
    spare = other.spare;
    spare2 = other.spare2;
    restoreNumber = other.restoreNumber;
    displayPosition = other.displayPosition;
    bitCount = other.bitCount;
    levelLetters = other.levelLetters;
    negativeLogic = other.negativeLogic;
    useDefaultColor = other.useDefaultColor;
    useDefaultSingleBit = other.useDefaultSingleBit;
    useDefaultBus = other.useDefaultBus;
    // The cursor may point into the list that ShareHistory is about to give up.
    cursorSet = false;
    ShareHistory(other);
    SetIndex(other.GetIndex());
}

// Sharing the same list again is a no-op. The new list's count is taken before the old one is
// dropped. A running sweep must be restarted afterwards, as the cursor still belongs to the former
// list.
void TDigitalSignal::ShareHistory(const TDigitalSignal& other) {
    if (m_history == other.m_history) return;
    other.m_history->AddRef();
    m_history->Release();
    m_history = other.m_history;
}

void TDigitalSignal::CopySettings(TDigitalSignal& target) const {
    CopyAttributesTo(target);
    target.SetResult(GetResult());
    target.shown = shown;
    target.SetName(GetName());
    target.SetColor(GetColor());
    target.sourcePartName = sourcePartName;
    target.negativeLogic = negativeLogic;
    target.displayPosition = displayPosition;
    target.busMode = busMode;
    target.spare = spare;
    target.spare2 = spare2;
    target.restoreNumber = restoreNumber;
    target.bitCount = bitCount;
    target.levelLetters = levelLetters;
    target.useDefaultColor = useDefaultColor;
    target.useDefaultSingleBit = useDefaultSingleBit;
    target.useDefaultBus = useDefaultBus;
    // The net is cleared here, whereas CopyAttributes passes it on. The target also keeps its own
    // list index and results document.
    target.recordedWire = nullptr;
}

// The changes are copied before the Release, since that may drop the last count and free the old
// list. The cursor pointed into that list, so the sweep is marked as not started.
void TDigitalSignal::UnshareHistory() {
    auto* own = new CPortChangeList;
    m_history->CopyEntriesTo(*own);
    own->AddRef();
    m_history->Release();
    m_history = own;
    cursorSet = false;
}

void TDigitalSignal::SetOrphaned(bool orphaned) {
    TSignal::SetOrphaned(orphaned);
    // This works one way: taking the mark off again leaves the trace hidden until something sets
    // shown.
    if (orphaned) shown = 0;
}

// A null part clears the name; FindSourcePart then finds nothing, and ComesFrom compares the
// trace's own name.
void TDigitalSignal::SetSourceName(const CPartBase* part) {
    sourcePartName = part != nullptr ? part->GetInstanceName() : std::string();
}

CPartBase* TDigitalSignal::FindSourcePart() const {
    if (sourcePartName.empty()) return nullptr;
    if (CSimulationResult* result = GetResult()) {
        CSimResParent* parent = result->GetDocument();
        // Once the result leads to a circuit, its answer is final: a part missing there gives
        // null, and the results document is not asked.
        if (parent != nullptr && parent->GetCircuitDoc() != nullptr)
            return parent->GetCircuitDoc()->FindPartByName(sourcePartName);
    }
    if (m_resultsDoc != nullptr && m_resultsDoc->GetCircuitDoc() != nullptr)
        return m_resultsDoc->GetCircuitDoc()->FindPartByName(sourcePartName);
    return nullptr;
}

bool TDigitalSignal::ComesFrom(const std::string& partName) const {
    return EqualsNoCase(sourcePartName.empty() ? GetName() : sourcePartName, partName);
}

std::string TDigitalSignal::FormatValue(int64_t value, int strength, bool complement,
                                        bool letters) const {
    switch (busMode) {
        case kTraceDecimal:
            return FormatDigitalValueRadix(value, strength, 2, complement, false);
        case kTraceSingleBit:
            // The level letters are passed on for a single bit only; a decimal trace formats
            // without them.
            return FormatDigitalValueRadix(value, strength, 1, complement, letters);
        default:
            return {};
    }
}

void TDigitalSignal::AppendChange(int64_t time, int64_t value, int32_t inverted, int32_t strength,
                                  int32_t drives) {
    const size_t count = m_history->Size();
    // An equal time also goes to the end, so changes of one instant keep the order they arrived
    // in. With the newest at 50, a change at 50 is appended, while one at 40 is inserted further
    // up.
    if (count == 0 || m_history->TimeAt(count - 1) <= time) {
        m_history->Append(time, this, value, inverted, strength, drives);
        return;
    }
    auto change = std::make_unique<CPortChange>();
    change->Set(time, this, value, inverted, strength);
    // Set takes no drives argument, so the field is filled separately before the change goes in.
    // The release then hands ownership to the history.
    change->drives = drives;
    m_history->InsertChange(change.release());
}

// Puts the state before the first change: value -1, strength 0, time 0. With an empty history the
// cursor equals the end at once, so it must be compared before it is read.
void TDigitalSignal::StartSweep() {
    cursor = m_history->GetEntries().begin();
    cursorSet = true;
    currentValue = -1;
    currentStrength = 0;
    currentTime = 0;
}

// ---- the record ----------------------------------------------------------------------

void TDigitalSignal::Serialize(Archive& ar) {
    // Storing takes its gates from this value too, not from FileVersionWritten as WriteSourceName
    // does.
    const uint16_t v = FileVersionRead;
    if (v >= 40) CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteLong(negativeLogic);
        ar.WriteDWord(GetColor());
        ar.WriteString(GetName());
        ar.WriteLong(busMode);
        if (v < 91) {
            CPartBase* part = nullptr;
            if (GetDocument() != nullptr) part = GetDocument()->FindPartByName(sourcePartName);
            ar.WriteObject(part);
        }
        ar.WriteLong(displayPosition);
        if (v >= 64) ar.WriteShort(shown);
        if (v >= 68) ar.WriteLong(spare2);
        if (v >= 101) {
            // The order of these six words is the file format and must match the loading loop.
            // negativeLogic is in the record a second time here; on loading, this later copy
            // replaces the first.
            for (int32_t word : {levelLetters, negativeLogic, bitCount, useDefaultColor,
                                 useDefaultSingleBit, useDefaultBus})
                ar.WriteLong(word);
            ar.WriteLong(m_history->GetCount());
            // Each change is written from an object of its own that goes
            // before the next is made, so the archive numbers each as new.
            for (size_t i = 0; i < m_history->Size(); ++i) {
                const CPortChange change = m_history->At(i);
                ar.WriteObject(&change);
            }
        }
        return;
    }
    negativeLogic = ar.ReadLong();
    SetColor(ar.ReadDWord());
    SetName(ar.ReadString());
    busMode = ar.ReadLong();
    if (v < 100) {
        // The source part, usually met before as a link. Another class is
        // refused before the archive makes it, so nothing is left unowned.
        if (auto* part = ar.ReadObjectAs<CPartBase>()) sourcePartName = part->GetInstanceName();
    } else {
        // No part is read from these versions, so the trace's title stands in as the source name
        // until ReadSourceName supplies a stored one.
        sourcePartName = GetName();
    }
    displayPosition = ar.ReadLong();
    // A field the file is too old to hold keeps its present value; for a new trace that is the
    // default, such as shown = 1 or bitCount = -1.
    if (v >= 64) shown = ar.ReadShort();
    if (v >= 68) spare2 = ar.ReadLong();
    if (v >= 101) {
        for (int32_t* word : {&levelLetters, &negativeLogic, &bitCount, &useDefaultColor,
                              &useDefaultSingleBit, &useDefaultBus})
            *word = ar.ReadLong();
        const int32_t count = ar.ReadLong();
        if (count < 0) ar.Fail("a negative count of trace changes");
        // Each change is read one by one: a count larger than the file
        // holds ends at the file's end, not in an allocation.
        for (int32_t i = 0; i < count; ++i) {
            // A history owns its changes: one met twice would be freed twice.
            if (NextObjectIsBackReference(ar)) ar.Fail("a trace change met twice");
            auto* change = ar.ReadObjectAs<CPortChange>();
            // A null entry is skipped, so the history can end up with fewer changes than the count
            // says.
            if (change == nullptr) continue;
            // Changes are added to whatever the history already holds and in file order, without
            // the time comparison AppendChange makes.
            m_history->Append(change->time, this, change->value, change->inverted, change->strength,
                              change->drives);
            // The history keeps the change's fields, not the object: the load
            // frees it, and a later reference to it is a load error.
            ar.Discard(change);
        }
    }
}

// Looks at the next two bytes, low byte first, without moving the read position, so the real read
// still finds them. Bytes 05 00 make tag 5, a back-reference; 01 80 make 0x8001, whose top bit
// marks a known class. With fewer than two bytes left it answers false and leaves the end of the
// data to the read that follows.
bool NextObjectIsBackReference(const Archive& ar) {
    const std::vector<uint8_t>& bytes = ar.Bytes();
    const size_t at = ar.Position();
    if (at + 2 > bytes.size()) return false;
    const auto tag = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    // Null, a new class or a known class start a new object (or none);
    // any other tag is the index of an object read before.
    return tag != 0 && tag != 0xFFFF && (tag & 0x8000) == 0;
}

// Writing and reading switch at the same version, 126, each by its own version variable; both
// calls must stand at the same place in the record.
void TDigitalSignal::WriteSourceName(Archive& ar) const {
    if (FileVersionWritten >= 126) ar.WriteString(sourcePartName);
}

void TDigitalSignal::ReadSourceName(Archive& ar) {
    if (FileVersionRead <= 125) return;
    std::string name = ar.ReadString();
    // An empty stored name must not wipe out the name that Serialize has already found.
    if (!name.empty()) sourcePartName = std::move(name);
}

void TSigDisplay::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // Both branches must keep this order, or the two words would change places after a load.
        ar.WriteLong(wordB);
        ar.WriteLong(wordA);
    } else {
        wordB = ar.ReadLong();
        wordA = ar.ReadLong();
    }
}
