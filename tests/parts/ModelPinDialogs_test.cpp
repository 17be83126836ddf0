// The model-pin dialogs: active flags and aliases of a model's pins, and the
// matching of model pins with symbol pins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "parts/MatchModelPinsDlg.h"
#include "parts/ModelPinFlagsDlg.h"
#include "parts/PartPin.h"
#include "parts_support.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "preview_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- active flags -------------------------------------------------------------------

TEST(ModelPinFlagsDlg, AcceptWalksThePinsAndWrapsToTheFirst) {
    // Pin B starts without an alias and with active 0, which puts "* " before its name. Each row
    // is the pin name, a tab and the alias, so the tab stays even when the alias is empty.
    TestModel* model = MakeModel({{"A", "a"}, {"B", "", 0}, {"C", "c"}});
    // Paired with the Release at the end, so the checks on the model in between read a live
    // object.
    model->AddRef();
    CModelPinFlagsDlg dlg(model);
    dlg.OnInitDialog();
    EXPECT_THAT(dlg.rows, ElementsAre("A\ta", "* B\t", "C\tc"));
    EXPECT_EQ(dlg.selected, 0);
    EXPECT_EQ(dlg.pinName, "A");
    // Selecting a row loads its pin into the edit fields: active turns from A's 1 into B's 0.
    dlg.OnSelectPin(1);
    EXPECT_EQ(dlg.active, 0);
    dlg.active = 1;
    dlg.alias = "bee";
    // Accept stores the edited fields in the selected row and then selects the next one. Row 1
    // loses its star, gains "bee", and the selection goes to 2 with the focus on the alias, ready
    // for typing.
    dlg.OnAccept();
    EXPECT_THAT(dlg.rows, ElementsAre("A\ta", "B\tbee", "C\tc"));
    EXPECT_EQ(dlg.selected, 2);
    EXPECT_TRUE(dlg.focusAlias);
    // Row 2 is the last of three, so the step forward wraps to 0. The fields were not touched
    // after the move, so this accept stores C unchanged.
    dlg.OnAccept();
    EXPECT_EQ(dlg.selected, 0);
    // A double click inverts the flag and moves on.
    dlg.OnToggleActive();
    EXPECT_THAT(dlg.rows, ElementsAre("* A\ta", "B\tbee", "C\tc"));
    EXPECT_EQ(dlg.selected, 1);
    // The caller's model is untouched until it copies the flags back.
    EXPECT_EQ(model->GetPin(1)->m_alias, "");
    // Carries over both kinds of edit: "bee" and active 1 came from the fields by way of OnAccept,
    // pin 0's active 0 from the toggle alone.
    dlg.CopyFlagsTo(*model);
    EXPECT_EQ(model->GetPin(1)->m_alias, "bee");
    EXPECT_EQ(model->GetPin(1)->m_active, 1);
    EXPECT_EQ(model->GetPin(0)->m_active, 0);
    model->Release();
}

TEST(ModelPinFlagsDlg, AModelWithoutPinsListsNothingAndAcceptChangesNothing) {
    TestModel* model = MakeModel({});
    model->AddRef();
    CModelPinFlagsDlg dlg(model);
    dlg.OnInitDialog();
    EXPECT_THAT(dlg.rows, IsEmpty());
    // With no pins there is no row to store into and nothing to wrap to, so selected has to stay
    // -1 through both calls instead of becoming 0.
    dlg.OnAccept();
    dlg.OnToggleActive();
    EXPECT_THAT(dlg.rows, IsEmpty());
    EXPECT_EQ(dlg.selected, -1);
    model->Release();
}

// ---- matching -------------------------------------------------------------------------

struct RecordSpec {
    std::string model, symbol;
    int bit = 0;
    // Specs that leave the flag out give active records; {"N", "2", 0, 0} is the inactive form.
    int16_t active = 1;
};

// Builds a part whose records are exactly those given, in that order. Nothing is checked on the
// way, so a test can plant duplicates or a symbol pin that does not exist.
std::unique_ptr<CPart> PartWithRecords(const std::vector<std::string>& symbolPins,
                                       const std::vector<ModelPinSpec>& modelPins,
                                       const std::vector<RecordSpec>& records) {
    auto part = MakePart(MakeSymbolNamed(symbolPins), MakeModel(modelPins));
    // Clears the list first, so that the index of a record in the part equals its index in the
    // spec.
    part->ClearMiniPins();
    for (const RecordSpec& r : records) {
        auto* record = new CMiniPartPin;
        record->modelPinName = r.model;
        record->symbolPinName = r.symbol;
        record->pinName = r.symbol;
        record->bitNumber = r.bit;
        record->active = r.active;
        record->AddRef();
        part->MiniPins().Add(record);
    }
    part->m_deviceName = "DEV";
    return part;
}

// Lists the records themselves in list order, not the rows shown. A record without a row still
// appears here, with nothing after the ">" when its symbol pin was dropped.
std::vector<std::string> RecordPairs(const CMatchModelPinsDlg& dlg) {
    std::vector<std::string> pairs;
    for (CElementInList* e : dlg.GetRecords()) {
        const auto* r = static_cast<const CMiniPartPin*>(e);
        // An empty entry in the list is skipped, so the pairs can be fewer than the records.
        if (r != nullptr) pairs.push_back(r->modelPinName + ">" + r->symbolPinName);
    }
    return pairs;
}

TEST(MatchModelPinsDlg, RowsListsAndTheRecordsTheyShow) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    // P's alias differs from its name and shows as "P::pos", while N's equals it and shows as
    // plain "N". X is inactive and stays out of the model pin list even when used pins are shown.
    auto part = PartWithRecords({"1", "2", "3"}, {{"P", "pos"}, {"N", "N"}, {"X", "x", 0}},
                                {{"P", "1"}, {"N", "GONE"}, {"N", "2", 0, 0}, {"P", "1"}});
    // Drops any message raised while the part was built, so the final check covers the dialog
    // alone.
    ui.Clear();
    CMatchModelPinsDlg dlg(*part);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.partName, "DEV");
    EXPECT_EQ(dlg.symbolName, "TEST");
    // A record whose symbol pin is not on the symbol loses it and has no
    // row; a duplicate row shows once; an inactive record is marked.
    EXPECT_THAT(dlg.connectionRows, ElementsAre("P::pos\t1\t0", "* N\t2\t0"));
    EXPECT_THAT(RecordPairs(dlg), ElementsAre("P>1", "N>", "N>2", "P>1"));
    EXPECT_THAT(dlg.modelPinRows, ElementsAre("_empty_"));
    EXPECT_THAT(dlg.symbolPinRows, ElementsAre("3"));
    // Used pins were left out until now; from here they are listed in brackets. Symbol pin 3 has
    // no record and stays bare.
    dlg.OnShowUsedPins();
    EXPECT_THAT(dlg.modelPinRows, ElementsAre("_empty_", "(P::pos)", "(N)"));
    EXPECT_THAT(dlg.symbolPinRows, ElementsAre("(1)", "(2)", "3"));
    // Row 1 shows the third record, not the second.
    dlg.OnSelectConnection(1);
    EXPECT_EQ(dlg.RecordOfRow(1), dlg.GetRecord(2));
    EXPECT_EQ(dlg.symbolPinName, "2");
    EXPECT_EQ(dlg.modelPinName, "N");
    EXPECT_EQ(dlg.active, 0);
    // Has to go through the row's record. Taking row 1 as record 1 would delete the hidden "N>"
    // and leave "N>2" behind.
    dlg.OnRemove();
    EXPECT_THAT(RecordPairs(dlg), ElementsAre("P>1", "N>", "P>1"));
    EXPECT_THAT(dlg.connectionRows, ElementsAre("P::pos\t1\t0"));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST(MatchModelPinsDlg, ModifyActsOnTheRecordOfTheSelectedRow) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    // The first record names a missing symbol pin and gets no row, so every row is one behind its
    // record: row 0 is record 1 and row 1 is record 2.
    auto part = PartWithRecords({"1", "2"}, {{"P", "P"}, {"N", "N"}},
                                {{"P", "GONE"}, {"N", "2"}, {"P", "1"}});
    ui.Clear();
    CMatchModelPinsDlg dlg(*part);
    dlg.OnInitDialog();
    ASSERT_THAT(dlg.connectionRows, ElementsAre("N\t2\t0", "P\t1\t0"));
    dlg.OnSelectConnection(0);
    dlg.pinType = "Input";
    dlg.partPinName = "IN";
    // Writes pinType to electricalType and partPinName to pinName, then moves the selection to row
    // 1. Record 0 is checked as well, since an edit that used the row number as the index would
    // land there.
    dlg.OnModifySelectedPin();
    const CMiniPartPin* n = dlg.GetRecord(1);
    EXPECT_EQ(n->electricalType, "Input");
    EXPECT_EQ(n->pinName, "IN");
    EXPECT_EQ(dlg.GetRecord(0)->electricalType, "");
    EXPECT_EQ(dlg.selectedRow, 1);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST(MatchModelPinsDlg, AddNewChecksAndAppends) {
    struct Case {
        std::string model, symbol;
        int bit;
        std::vector<std::string> messages;
        std::vector<std::string> records;
    };
    const std::string bitText =
        "The bit number is used for symbol pins with multiple package pins.  E.g., this allows a "
        "single pin to be a multiple width port.  You have entered a value greater than 0 for "
        "the bit number, and the lower bits for this symbol pin haven't been specified yet.";
    // "_empty_" is stored as an empty model name. Bit 2 on pin 2 draws the warning because bit 1
    // is absent, yet the record is still added; bit 1 on pin 1 follows an existing bit 0 and
    // passes silently. Lower-case "n" finds N, and its pair with 2 gives way to N>3 instead of a
    // third record appearing.
    for (const Case& c : std::vector<Case>{
             {"_empty_", "3", 0, {}, {"P>1", "N>2", ">3"}},
             {"", "9", 0, {"Symbol Pin not found.  Can't create this part pin."}, {"P>1", "N>2"}},
             {"Q", "3", 0, {"Model Pin not found.  Can't create this part pin."}, {"P>1", "N>2"}},
             {"P",
              "1",
              0,
              {"Can't have two part pins with the same model name and symbol name."},
              {"P>1", "N>2"}},
             {"_empty_", "2", 2, {bitText}, {"P>1", "N>2", ">2"}},
             {"_empty_", "1", 1, {}, {"P>1", "N>2", ">1"}},
             {"n", "3", 0, {}, {"P>1", "N>3"}},
         }) {
        // Every case gets a new part and dialog, because a successful add would change the records
        // the next case starts from.
        ScriptedUi ui;
        ScopedUiInstall install(ui);
        auto part =
            PartWithRecords({"1", "2", "3"}, {{"P", "P"}, {"N", "N"}}, {{"P", "1"}, {"N", "2"}});
        ui.Clear();
        CMatchModelPinsDlg dlg(*part);
        dlg.OnInitDialog();
        dlg.modelPinName = c.model;
        dlg.symbolPinName = c.symbol;
        dlg.bitNumber = c.bit;
        dlg.OnAddNew();
        EXPECT_EQ(ui.Texts(), c.messages) << c.model << "/" << c.symbol;
        EXPECT_EQ(RecordPairs(dlg), c.records) << c.model << "/" << c.symbol;
    }
}

TEST(MatchModelPinsDlg, SymbolIsDrawnInsideItsFrameAndClipped) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    auto part = PartWithRecords({"1", "2"}, {{"P", "P"}}, {{"P", "1"}});
    CMatchModelPinsDlg dlg(*part);
    dlg.OnInitDialog();
    RecordingDrawContext dc;
    dlg.DrawSymbol(dc, CRect(0, 0, 200, 100));
    // The check needs the same rectangle that was passed to DrawSymbol, as it derives the
    // permitted area from it.
    ExpectDrawnInsideShrunkFrame(dc, CRect(0, 0, 200, 100));
}

}  // namespace
