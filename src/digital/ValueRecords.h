#pragma once
// Digital models and their pins keep their values as members while the
// circuit file holds each as an archived object: these read and write one
// such record in place of the member.
#include "model/Value.h"
#include "model/WireValue.h"
#include "platform/Archive.h"

class CWire;

void StoreValueRecord(Archive& ar, const CValue& value);
// A null record leaves the value as it is.
void LoadValueRecord(Archive& ar, CValue& value);
void LoadWireValueRecord(Archive& ar, CWireValue& value);
// A wire reference; null allowed, anything else is a load error.
CWire* LoadWireReference(Archive& ar);
