// The pin dialogs on a model copy: what each list dialog stores on a
// selection change, Accept, Set All and OK; kinds read back from their
// texts; the one-pin editor of a wire vertex; models without pins.
#include "digitalmodels/PinDialogs.h"

#include <gtest/gtest.h>

#include "digital/DigitalDevModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Input A, outputs Y and Z, bidirectional B; every pin with its own
// minimum, typical and maximum delays.
struct PinModel {
    // The six delays differ, so a test can tell from one number which field a dialog has read or
    // written. With delayMode 1 the typical pair, 3n and 4n, is in force. actualTplh and
    // actualTphl are not set here.
    PinModel() {
        model.AddRef();
        for (auto [name, kind] : {std::pair{"A", 0}, {"Y", 1}, {"Z", 1}, {"B", 2}}) {
            TModelPin* pin = model.AddModelPin(name, kind);
            pin->tplhMin.Parse("1n");
            pin->tphlMin.Parse("2n");
            pin->tplhTyp.Parse("3n");
            pin->tphlTyp.Parse("4n");
            pin->tplhMax.Parse("5n");
            pin->tphlMax.Parse("6n");
            pin->delayMode = 1;
        }
    }
    // The index must be 0 to 3; the pointer is dereferenced without a check.
    TModelPin& Pin(int i) { return *model.GetModelPin(i); }
    TDevModel model;
};

// One tick is a tenth of a nanosecond, so "7n" compares as 70.
int64_t Ticks(const CValue& value) { return value.GetTimeTicks(); }

TEST(PinKindText, NamesAndReadingBack) {
    struct Case {
        int kind;
        const char* text;
    };
    for (const Case& k : {Case{0, "Input"}, {1, "Output"}, {2, "Bidirectional"}, {3, ""}}) {
        EXPECT_EQ(PinKindText(k.kind), k.text);
        EXPECT_EQ(PinKindOfText(k.text), k.kind);
    }
    // Reading back needs the whole word in the right case; whatever else comes in gives kind 3,
    // the same as an empty text.
    for (const char* other : {"", "input", "BiDirect", "Out"}) EXPECT_EQ(PinKindOfText(other), 3);
}

TEST(PinPropertiesDlg, ListLinesSelectionStoreAndCustomDelay) {
    PinModel m;
    CPinPropertiesDlgData dlg;
    dlg.model = &m.model;
    // The two flags get opposite values, so a dialog that mixed them up would fail both checks
    // below.
    m.model.useDeviceDelays = false;
    m.model.useDeviceInitialConditions = true;
    dlg.Open();
    EXPECT_EQ(dlg.selected, 0);
    EXPECT_FALSE(dlg.overrideDelays);
    EXPECT_TRUE(dlg.overrideInitial);
    // Each line is name, rising delay and falling delay, split by tabs. The fixture left the
    // actual delays unset, so 3n and 4n can only come from the typical pair that mode 1 picks.
    EXPECT_EQ(dlg.lines,
              (std::vector<std::string>{"A\tx\tx", "Y\t3n\t4n", "Z\t3n\t4n", "B\t3n\t4n"}));
    // An input shows no delays.
    EXPECT_EQ(dlg.pinType, "Input");
    EXPECT_EQ(dlg.tplh, "");
    EXPECT_EQ(dlg.actualTplh, "");

    dlg.Select(1);
    EXPECT_EQ(dlg.pinName, "Y");
    EXPECT_EQ(dlg.actualTplh, "3n");
    // Modes 0, 1 and 2 pick the minimum, typical and maximum pair and mode 3 the custom one, so
    // mode 0 shows 1n and 2n.
    dlg.ChooseMode(0);
    EXPECT_EQ(dlg.actualTplh, "1n");
    EXPECT_EQ(dlg.actualTphl, "2n");
    dlg.tplh = "7n";
    dlg.tphl = "8n";
    dlg.ChooseMode(3);
    // The custom radio shows the pin's custom pair, still the stored one.
    EXPECT_EQ(dlg.tplh, dlg.actualTplh);
    // The texts are typed again because the change to mode 3 refilled both fields.
    dlg.tplh = "7n";
    dlg.tphl = "8n";
    // Moving the selection stores the form into the pin being left, here pin 1, before pin 2 is
    // loaded. In mode 3 the typed 7n goes to the custom and the actual delay alike, 70 ticks in
    // both, and the list line is rewritten.
    dlg.Select(2);
    const TModelPin& y = m.Pin(1);
    EXPECT_EQ(y.delayMode, 3);
    EXPECT_EQ(Ticks(y.customTplh), 70);
    EXPECT_EQ(Ticks(y.actualTplh), 70);
    EXPECT_EQ(Ticks(y.actualTphl), 80);
    EXPECT_EQ(dlg.lines[1], "Y\t7n\t8n");
    EXPECT_EQ(dlg.pinName, "Z");
    EXPECT_EQ(dlg.delayMode, 1);
}

TEST(PinPropertiesDlg, AcceptWrapsAndOkKeepsWhatTheFormShows) {
    PinModel m;
    CPinPropertiesDlgData dlg;
    dlg.model = &m.model;
    dlg.Open();
    dlg.Select(3);
    dlg.AcceptPin();
    EXPECT_EQ(dlg.selected, 0) << "after the last comes the first";
    dlg.Select(2);
    // Mode 2 picks the maximum pair, so 5n becomes 50 ticks. Nothing moves the selection after
    // this, so Ok itself has to store the form.
    dlg.ChooseMode(2);
    dlg.initialValue = "1,s";
    dlg.Ok();
    EXPECT_EQ(m.Pin(2).delayMode, 2);
    EXPECT_EQ(Ticks(m.Pin(2).actualTplh), 50);
    EXPECT_EQ(m.Pin(2).initialValue.GetText(), "1,s");
}

TEST(PinPropertiesDlg, SetAllToThisDelayReachesInputsToo) {
    PinModel m;
    CPinPropertiesDlgData dlg;
    dlg.model = &m.model;
    dlg.Open();
    dlg.Select(1);
    dlg.ChooseMode(2);
    dlg.tplh = "9n";
    dlg.tphl = "9n";
    // The mode and the typed texts go to all four pins. As mode 2 is in force, the typed 9n lands
    // in customTplh as 90 ticks, while the actual delays come from each pin's own maximum pair, 50
    // and 60.
    dlg.SetAllToThisDelay();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Pin(i).delayMode, 2);
        EXPECT_EQ(Ticks(m.Pin(i).actualTplh), 50);
        EXPECT_EQ(Ticks(m.Pin(i).actualTphl), 60);
        EXPECT_EQ(Ticks(m.Pin(i).customTplh), 90);
    }
}

TEST(PinPropertiesDlg, SetUnderlyingModelPinsTakesTheEditedPins) {
    PinModel m;
    CPinPropertiesDlgData dlg;
    dlg.model = &m.model;
    dlg.Open();
    dlg.Select(1);
    // The handler answers the nested dialog and must exist before SetUnderlyingModelPins runs. The
    // nested dialog starts at pin 0 even though pin 1 is selected outside, so the handler selects
    // its pin first.
    ScopedDialogHandler<CModelPinPropsDlgData> answer([](CModelPinPropsDlgData& d) {
        EXPECT_EQ(d.selected, 0);
        d.Select(1);
        // Index 2 is the typical rising delay; index 4 is the maximum rising and index 5 the
        // maximum falling one.
        d.delays[2] = "11n";
        d.Ok();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(dlg.SetUnderlyingModelPins());
    EXPECT_EQ(Ticks(m.Pin(1).tplhTyp), 110);
    // Whatever pins come back from the nested dialog, the model being edited must still be their
    // owner.
    EXPECT_EQ(m.Pin(1).GetDigitalOwner(), &m.model);
    EXPECT_EQ(dlg.lines[1], "Y\t11n\t4n");
    EXPECT_EQ(dlg.selected, 1);
}

TEST(PinInitCondDlg, InputsShowXAndCannotBeEdited) {
    PinModel m;
    m.Pin(1).initialValue.SetText("1,s");
    CPinInitCondDlgData dlg;
    dlg.model = &m.model;
    m.model.useDeviceInitialConditions = true;
    dlg.Open();
    EXPECT_TRUE(dlg.overrideInitial);
    // A pin without an initial value shows an empty column, but an input shows x.
    EXPECT_EQ(dlg.lines, (std::vector<std::string>{"A\tx", "Y\t1,s", "Z\t", "B\t"}));
    EXPECT_FALSE(dlg.valueEnabled);
    EXPECT_EQ(dlg.pinType, "Input");
    EXPECT_EQ(dlg.initialValue, "");
    // The field is disabled for an input, yet the text can still be set from code; Select(3) must
    // drop it and not store it in pin 0.
    dlg.initialValue = "0,s";
    dlg.Select(3);
    EXPECT_FALSE(m.Pin(0).initialValue.valid) << "an input takes nothing";
    EXPECT_TRUE(dlg.valueEnabled);
    // This dialog's word for kind 2 differs from PinKindText, and PinKindOfText would read it as
    // 3.
    EXPECT_EQ(dlg.pinType, "BiDirect");
    dlg.initialValue = "x,r";
    dlg.AcceptPin();
    EXPECT_EQ(dlg.selected, 0);
    EXPECT_EQ(m.Pin(3).initialValue.GetText(), "x,r");
    dlg.Select(2);
    EXPECT_EQ(dlg.pinType, "Output");
    dlg.initialValue = "0,r";
    dlg.Ok();
    EXPECT_EQ(m.Pin(2).initialValue.GetText(), "0,r") << "OK keeps the text shown";
    dlg.initialValue = "1,r";
    dlg.SetAll();
    EXPECT_FALSE(m.Pin(0).initialValue.valid);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(m.Pin(i).initialValue.GetText(), "1,r") << i;
}

TEST(ModelPinPropsDlg, StoresKindsFlagsAndDelaysSetAllReachesOutputsOnly) {
    PinModel m;
    CModelPinPropsDlgData dlg;
    dlg.model = &m.model;
    dlg.Open();
    EXPECT_EQ(dlg.lines.size(), 4u);
    EXPECT_EQ(dlg.lines[0].substr(0, 2), "A\t");
    EXPECT_EQ(dlg.delays, PinDelayTexts{}) << "an input shows no delays";
    dlg.Select(1);
    EXPECT_EQ(dlg.kindText, "Output");
    EXPECT_EQ(dlg.delays[2], "3n");
    dlg.delays = {"10n", "20n", "30n", "40n", "50n", "60n"};
    // Set All passes on the six delays but not this flag, which is stored in the selected pin
    // alone.
    dlg.triState = true;
    const int64_t inputBefore = Ticks(m.Pin(0).tplhTyp);
    dlg.SetAllPinDelays();
    EXPECT_EQ(Ticks(m.Pin(2).tplhTyp), 300) << "the other output";
    EXPECT_EQ(Ticks(m.Pin(2).tphlMax), 600);
    EXPECT_EQ(Ticks(m.Pin(0).tplhTyp), inputBefore) << "inputs keep theirs";
    EXPECT_EQ(Ticks(m.Pin(3).tplhTyp), 30) << "bidirectional pins keep theirs";
    EXPECT_EQ(m.Pin(1).isTriState, 1);
    EXPECT_EQ(m.Pin(2).isTriState, 0);

    struct Case {
        const char* text;
        int kind;
    };
    for (const Case& k : {Case{"Input", 0}, {"Output", 1}, {"Bidirectional", 2}, {"", 3}}) {
        // AcceptPin moves on to pin 3, so pin 2 has to be selected again for each case.
        dlg.Select(2);
        dlg.kindText = k.text;
        dlg.AcceptPin();
        EXPECT_EQ(m.Pin(2).GetKind(), k.kind) << k.text;
        EXPECT_EQ(dlg.selected, 3);
    }
}

// With no pins the selection is -1, and the storing commands of all three dialogs must cope with
// that index.
TEST(PinDialogs, AModelWithoutPinsSelectsNothingAndChangesNothing) {
    TDevModel empty;
    empty.AddRef();
    CPinPropertiesDlgData pins;
    pins.model = &empty;
    pins.Open();
    EXPECT_EQ(pins.selected, -1);
    pins.AcceptPin();
    pins.SetAllToThisDelay();
    pins.Ok();
    EXPECT_EQ(pins.selected, -1);
    CPinInitCondDlgData init;
    init.model = &empty;
    init.Open();
    init.AcceptPin();
    init.SetAll();
    init.Ok();
    EXPECT_EQ(init.selected, -1);
    CModelPinPropsDlgData model;
    model.model = &empty;
    model.Open();
    model.AcceptPin();
    model.SetAllPinDelays();
    model.Ok();
    EXPECT_EQ(model.selected, -1);
    EXPECT_EQ(empty.GetModelPinCount(), 0);
}

TEST(SinglePinDlg, OkTakesTheTextsAndAnEmptyWireValueFallsBackAtReset) {
    struct Case {
        int mode;
        const char* wire;
        int64_t actualTplh;  // ticks after OK
        int level;           // after a reset with the circuit's resistive high
    };
    // The typed 12n reaches the actual delay in mode 3 only; in modes 1 and 0 it keeps the 3n set
    // below. The custom delay takes 120 ticks in all three cases.
    for (const Case& k : {Case{3, "0,s", 120, 0}, Case{1, "", 30, 1}, Case{0, "0,s", 30, 0}}) {
        SCOPED_TRACE(k.mode);
        PinModel m;
        m.model.useDeviceInitialConditions = true;
        TModelPin& y = m.Pin(1);
        y.actualTplh.Parse("3n");
        y.initialValue.SetText("1,s");
        // The dialog works on a copy owned here, so the model's pin stays as it was until
        // TakeInto.
        std::unique_ptr<TModelPin> copy(static_cast<TModelPin*>(y.Clone()));
        CSinglePinDlgData dlg;
        dlg.pin = copy.get();
        dlg.Open();
        EXPECT_EQ(dlg.pinType, "Output");
        EXPECT_EQ(dlg.wireValue, "1,s");
        EXPECT_EQ(dlg.actualTplh, "3n");
        dlg.ChooseMode(k.mode);
        dlg.tplh = "12n";
        dlg.tphl = "13n";
        dlg.wireValue = k.wire;
        dlg.TakeInto(y);
        EXPECT_EQ(y.delayMode, k.mode);
        EXPECT_EQ(Ticks(y.customTplh), 120);
        EXPECT_EQ(Ticks(y.actualTplh), k.actualTplh);
        EXPECT_EQ(y.GetDigitalOwner(), &m.model);
        CCktDoc doc;
        // Mode 1 supplies a high level where the wire has no value of its own, which is the second
        // case; "0,s" in the other two wins over it.
        doc.initialConditionMode = 1;
        m.model.ResetState(&doc, nullptr, true);
        EXPECT_EQ(y.driveLevel, k.level);
    }
}

TEST(SinglePinDlg, SetUnderlyingModelPinChangesKindAndDelaysOfTheCopy) {
    PinModel m;
    std::unique_ptr<TModelPin> copy(static_cast<TModelPin*>(m.Pin(1).Clone()));
    CSinglePinDlgData dlg;
    dlg.pin = copy.get();
    dlg.Open();
    // This handler only changes the fields and returns Ok; the caller then writes the texts into
    // the pin, with no Ok call on the dialog data.
    ScopedDialogHandler<CModelPinEditDlgData> answer([](CModelPinEditDlgData& d) {
        EXPECT_EQ(d.pinName, "Y");
        EXPECT_EQ(d.kindText, "Output");
        EXPECT_EQ(d.delays[4], "5n");
        d.kindText = "Bidirectional";
        d.delays[4] = "15n";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(dlg.SetUnderlyingModelPin());
    EXPECT_EQ(copy->GetKind(), 2);
    EXPECT_EQ(Ticks(copy->tplhMax), 150);
    EXPECT_EQ(m.Pin(1).GetKind(), 1) << "the model's pin waits for OK";
    EXPECT_EQ(dlg.pinType, "Bidirectional");
}

}  // namespace
