#include "document/CircuitFileRecords.h"

#include "document/OldCircuitOpen.h"
#include "platform/Archive.h"

namespace {

void WriteNullObject(Archive& ar) { ar.WriteObject(nullptr); }

// No holder in this program takes the object yet: the load lets it go.
void ReadAndDropObject(Archive& ar) {
    Persistent* object = ar.ReadObject();
    // A null reference, or an object the load does not hold, needs no discard.
    if (object != nullptr && ar.IsHeldByLoad(object)) ar.Discard(object);
}

}  // namespace

CircuitFileRecords& CircuitFileRecords::Get() {
    static CircuitFileRecords records;
    return records;
}

void DigitalTraceRecords::WriteResultsDocument(Archive& ar, CCktDoc&) { WriteNullObject(ar); }
void DigitalTraceRecords::ReadResultsDocument(Archive& ar, CCktDoc&) { ReadAndDropObject(ar); }
void DigitalTraceRecords::WriteTemplate(Archive& ar, CCktDoc&) { WriteNullObject(ar); }
void DigitalTraceRecords::ReadTemplate(Archive& ar, CCktDoc&) { ReadAndDropObject(ar); }

void GraphSettingsRecords::WriteDocument(Archive& ar, CCktDoc&) { WriteNullObject(ar); }
void GraphSettingsRecords::ReadDocument(Archive& ar, CCktDoc&) { ReadAndDropObject(ar); }

void GraphCopyRecords::ReadCopy(Archive& ar, CCktDoc&, bool) {
    ar.Fail("a graph copy, which this circuit reader cannot hold");
}

void TitleBlockRecord::Write(Archive& ar, CCktDoc&) { WriteNullObject(ar); }
void TitleBlockRecord::Read(Archive& ar, CCktDoc&) { ReadAndDropObject(ar); }

OldCircuitOpen& OldCircuitOpen::Get() {
    static OldCircuitOpen open;
    return open;
}
