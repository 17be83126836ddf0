#pragma once
// Digital models and their pins keep their values as members while the
// circuit file holds each as an archived object: these read and write one
// such record in place of the member.
#include "model/Value.h"
#include "model/WireValue.h"
#include "platform/Archive.h"

class CWire;

void ShowRecordFailure(const char* failureText);

// Runs one record's own fields (storing or loading). An archive error is
// shown with the record's failure text and fails the load or save: reading
// on would take the next record's bytes for this one.
template <class T>
void GuardRecord(Archive& ar, const char* failureText, T* record, void (T::*store)(Archive&),
                 void (T::*load)(Archive&)) {
    try {
        (record->*(ar.IsStoring() ? store : load))(ar);
    } catch (const ArchiveError&) {
        ShowRecordFailure(failureText);
        throw;
    }
}

void StoreValueRecord(Archive& ar, const CValue& value);
// A null record leaves the value as it is.
void LoadValueRecord(Archive& ar, CValue& value);
void LoadWireValueRecord(Archive& ar, CWireValue& value);
// A wire reference; null allowed, anything else is a load error.
CWire* LoadWireReference(Archive& ar);
