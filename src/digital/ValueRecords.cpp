#include "digital/ValueRecords.h"

#include <memory>

#include "model/Wire.h"
#include "platform/Ui.h"

namespace {

// A member's record is its own object: a back-reference to another object
// would hand the member someone else's object to free.
template <class T>
void LoadMemberRecord(Archive& ar, T& member) {
    T* loaded = ar.ReadObjectAs<T>();
    if (loaded == nullptr) return;
    if (!ar.IsHeldByLoad(loaded)) ar.Fail("a value record refers back to another object");
    member = *loaded;
    ar.Discard(loaded);
}

}  // namespace

void StoreValueRecord(Archive& ar, const CValue& value) { ar.WriteObject(&value); }

void LoadValueRecord(Archive& ar, CValue& value) { LoadMemberRecord(ar, value); }

void LoadWireValueRecord(Archive& ar, CWireValue& value) { LoadMemberRecord(ar, value); }

CWire* LoadWireReference(Archive& ar) { return ar.ReadObjectAs<CWire>(); }

void ShowRecordFailure(const char* failureText) { ShowMessage(failureText); }
