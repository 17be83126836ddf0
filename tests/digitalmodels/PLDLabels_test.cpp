// The labels of a PLD part (its pin names and its reference name) stay
// where its symbol puts them: after its properties dialog compiles an
// edited description and OK is pressed, and on a copy pasted through the
// view's clipboard.
#include <gtest/gtest.h>

#include <map>

#include "digitalmodels/PLDModel.h"
#include "digitalmodels/PLDevice.h"
#include "editor/Clipboard.h"
#include "editor/editor_support.h"
#include "platform/DialogRegistry.h"
#include "starter_drawing_support.h"

namespace {

constexpr int kPaste = 57637;

// Where each text of the part is drawn, from the part's own position.
std::map<std::string, CPoint> DrawnLabels(CPart& part, CCktDoc& doc) {
    RecordingDrawContext dc;
    part.Draw(&dc, &doc, 4, 0);
    std::map<std::string, CPoint> at;
    for (const DrawRecord& r : dc.Drawn()) {
        if (r.op != DrawOp::DrawText || r.text.empty() || at.count(r.text) != 0) continue;
        at[r.text] = CPoint(r.rect.left - part.GetPosition().x, r.rect.top - part.GetPosition().y);
    }
    return at;
}

class PLDLabels : public StarterDrawingTest {
protected:
    void TearDown() override {
        SchematicClipboard::Get().Clear();
        StarterDrawingTest::TearDown();
    }
};

TEST_F(PLDLabels, StayWhereTheSymbolPutsThemAfterOKAndAfterAPaste) {
    CCktDoc doc;
    doc.SetCircuitMode(0);
    auto* part = dynamic_cast<TPLDevice*>(Place(doc, "PLD", "U1", 96 * 20, 96 * 10));
    ASSERT_NE(part, nullptr);
    const std::map<std::string, CPoint> placed = DrawnLabels(*part, doc);
    for (const char* text : {"A", "B", "Y0", "Y1", "Y2", "U1"})
        ASSERT_EQ(placed.count(text), 1u) << text;
    // Pin names on two sides, rows apart: nothing on top of anything.
    EXPECT_NE(placed.at("A"), placed.at("B"));
    EXPECT_NE(placed.at("A").x, placed.at("Y0").x);

    ViewOn on(doc);
    {
        ScopedDialogHandler<CPLDPropertiesDlgData> dialog([&](CPLDPropertiesDlgData& d) {
            d.EditDataFile(d.Model()->text);
            return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
        });
        part->EditModel(nullptr, 1);
    }
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(DrawnLabels(*part, doc), placed) << "after OK";

    on.view.ClearSelection();
    on.view.SelectPartPinVertices(part);
    on.view.CopyToClipboard();
    on.view.EndEditUpdate(false);
    const size_t before = CircuitParts(doc).size();
    on.view.OnCommand(kPaste);
    // The copy follows the pointer until a click lets it go.
    const CPoint drop(300, 200);
    on.view.OnMouseMove(0, drop);
    on.view.OnLButtonDown(0, drop);
    on.view.OnLButtonUp(0, drop);
    on.view.EndEditUpdate(true);
    std::vector<CPart*> parts = CircuitParts(doc);
    ASSERT_EQ(parts.size(), before + 1);
    auto* pasted = dynamic_cast<TPLDevice*>(parts.back());
    ASSERT_NE(pasted, nullptr);
    std::map<std::string, CPoint> copy = DrawnLabels(*pasted, doc);
    // The copy takes a name of its own; everything else sits as placed.
    ASSERT_EQ(copy.count(pasted->GetInstanceName()), 1u);
    copy["U1"] = copy.at(pasted->GetInstanceName());
    copy.erase(pasted->GetInstanceName());
    EXPECT_EQ(copy, placed) << "pasted";
}

}  // namespace
