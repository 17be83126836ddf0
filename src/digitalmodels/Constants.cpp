/*
 * Drives one pin with a fixed level and strength. The subclasses choose the pair in ResetState and
 * pass it to DriveConstant; the base Evaluate calls ResetState too, so an evaluation repeats the
 * drive and queues the wires again.
 */
#include "digitalmodels/Constants.h"

#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/Wire.h"

Z9_IMPLEMENT_SERIAL(TConstant, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TPullUp, TConstant, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TPullDown, TConstant, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TGround, TConstant, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TVCC, TConstant, 0x80000000u)

void TConstant::Serialize(Archive& ar) {
    TDevModel::Serialize(ar);
    GuardRecord(ar, "exception in CDigitalModel::Serialize", this, &TConstant::StoreValue,
                &TConstant::LoadValue);
}

void TConstant::CopyDevFrom(const TDevModel& other) {
    TDevModel::CopyDevFrom(other);
    // A source that is not a constant leaves value as it is.
    if (const auto* constant = dynamic_cast<const TConstant*>(&other)) value = constant->value;
}

void TConstant::DriveConstant(CCktDoc* doc, int level, int strength, bool queueWires) {
    // A source without pins has nothing to drive.
    TModelPin* pin = FindModelPin("port");
    if (pin == nullptr) pin = GetModelPin(0);
    if (pin == nullptr) return;
    // All three pairs are made equal, so no scheduled level is left that differs from the driven
    // one.
    pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
    pin->driveStrength = pin->scheduledStrength = pin->newStrength = strength;
    if (!queueWires || doc == nullptr) return;
    if (CWire* wire = pin->GetFirstWire()) doc->AddToCOSList(wire);
    if (CWire* wire = pin->GetCurrentWire()) doc->AddToCOSList(wire);
}

void TPullUp::ResetState(CCktDoc* doc, DrawContext*, bool keepWires) {
    // Strength 2 is below the 3 of the ground and the supply.
    DriveConstant(doc, 1, 2, !keepWires);
}

void TPullDown::ResetState(CCktDoc* doc, DrawContext*, bool keepWires) {
    DriveConstant(doc, 0, 2, !keepWires);
}

// The flag is ignored, so even a reset that keeps wires queues them.
void TGround::ResetState(CCktDoc* doc, DrawContext*, bool) { DriveConstant(doc, 0, 3, true); }

void TVCC::ResetState(CCktDoc* doc, DrawContext*, bool) { DriveConstant(doc, 1, 3, true); }
