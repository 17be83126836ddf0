// A PLD at simulation time: the product-term table (first matching row
// wins) or the equations, then the registers, then the scheduled outputs.
#include <cstdlib>

#include "digital/PinEvent.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PLDModel.h"
#include "document/CktDoc.h"
#include "platform/Ui.h"

namespace {

// Undecided is where a row's scan starts; one mismatching column ends the scan, while a match may
// still be overturned by a later column.
enum class RowState { Undecided, Match, Mismatch };

// One input column's test: 1 or -1 match, 0 mismatch, -2 undecided.
int CellTest(int cell, int level) {
    if (cell == 0) return TDevModel::Inverted(level);
    if (cell == 1) return level;
    return 1;
}

}  // namespace

void TPLDmodel::Evaluate(CCktDoc* doc, DrawContext*) {
    // The registers sample drive levels, so the clock pin's input level is copied to its drive
    // level before they run; without the copy they would compare against an old clock.
    if (hasClockPin != 0) {
        if (TModelPin* clock = GetModelPin(clockPinIndex)) clock->driveLevel = clock->inputLevel;
    }
    if (formatCode == kPLDEquations) {
        for (const auto& equation : equations) equation->Evaluate(*this);
    } else {
        // An empty table ends the evaluation here, before the registers and PropagateOutputs.
        if (plaTable.rows <= 0) return;
        const int inputs = plaTable.inputs;
        const int columns = plaTable.columns;
        // Outputs start low at strength 3, so an input combination that matches no row yields 0 on
        // each output pin.
        for (int column = inputs; column < columns; ++column) {
            if (TModelPin* pin = PinOfColumn(column)) {
                pin->newLevel = 0;
                pin->newStrength = 3;
            }
        }
        int matched = -1;
        for (int row = 0; row < plaTable.rows && matched < 0; ++row) {
            // An undecided test after the first column leaves the state as it was: tests of 1, -2,
            // 1 make a match, while -2 in the first column rejects the row.
            RowState state = RowState::Undecided;
            for (int column = 0; column < inputs; ++column) {
                TModelPin* pin = PinOfColumn(column);
                if (pin == nullptr) {
                    ShowMessage("PLA not loaded correctly");
                    return;
                }
                const int result = CellTest(plaTable.GetCell(column, row), pin->inputLevel);
                if (result == 0) {
                    state = RowState::Mismatch;
                } else if (result == 1 || result == -1) {
                    state = RowState::Match;
                } else if (column == 0) {
                    // An undriven first input decides the row against it.
                    state = RowState::Mismatch;
                }
                if (state == RowState::Mismatch) break;
            }
            if (inputs > 0 && state == RowState::Match) matched = row;
        }
        if (matched >= 0) {
            for (int column = inputs; column < columns; ++column) {
                TModelPin* pin = PinOfColumn(column);
                if (pin == nullptr) continue;
                const int cell = plaTable.GetCell(column, matched);
                // A cell of 1 drives high; 0, the -1 of a don't care and other words all drive
                // low.
                pin->newLevel = cell == 1 ? 1 : 0;
                pin->newStrength = 3;
            }
        }
    }
    // The updates and the storing of clock levels need separate passes. Registers may share a
    // clock pin, and storing its level after the first update would hide the rising edge from the
    // next register.
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->Update();
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->StoreClockLevel();
    PropagateOutputs(doc);
}

void TPLDmodel::ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext*) {
    TModelPin* pin = event->pin;
    // An event that changes nothing, or whose time is no longer the document's current time, is
    // not applied to the pin. The register passes below run either way.
    if (pin != nullptr &&
        (pin->driveLevel != event->level || pin->driveStrength != event->strength) &&
        (doc == nullptr || event->time == doc->digitalTime)) {
        QueuePinWires(*pin, doc);
        pin->driveLevel = event->level;
        pin->driveStrength = event->strength;
        pin->scheduledTime = -1;
        ++outputChangeCount;
    }
    // Feedback is latched first, so a later row test, which reads input levels, sees what the
    // register outputs now drive.
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->LatchFeedback();
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->Update();
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->StoreClockLevel();
    PropagateOutputs(doc);
}

void TPLDmodel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The registers take their state from their output pins' drive levels, so the base reset has
    // to come first.
    TDevModel::ResetState(doc, dc, doNotQueue);
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->ResetState();
}

void TPLDmodel::Prepare() {
    SetOwnerPart(nullptr);
    CompileText();
}

void TPLDmodel::SetFormatFromText(const std::string& formatText) {
    // Reading stops at the first character that is not a digit, and text without a leading number
    // gives 0.
    formatCode = static_cast<int32_t>(std::strtol(formatText.c_str(), nullptr, 10));
}
