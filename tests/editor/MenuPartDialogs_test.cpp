// The dialogs of the analog parts the Devices menus place from the starter
// parts database: a part is placed by its menu command and dropped, a
// double-click on it opens its dialog, the user keeps or changes fields
// and presses OK, and the circuit's deck says what the dialog showed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "behaviors/ControlledSources.h"
#include "modeldialogs/ControlledSourceDlgs.h"
#include "modeldialogs/SimModelPropDlg.h"
#include "parts/EditDeviceDlg.h"
#include "placement_support.h"
#include "platform/DialogRegistry.h"

using ::testing::EndsWith;
using ::testing::IsEmpty;

namespace {

constexpr CPoint kDrop{260, 240};

class MenuPartDialogs : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        OpenBuiltStarterCopy();
    }

    // The part of that Devices menu command, placed and dropped as a user
    // does it.
    CPart* PlaceByMenu(PlacementView& v, int command) {
        v.doc.SetCircuitMode(1);
        v.Move({200, 200});
        v.on.view.OnCommand(command);
        v.Click(kDrop);
        v.on.view.EndEditUpdate(true);
        EXPECT_THAT(ui.Texts(), IsEmpty());
        const std::vector<CPart*> placed = v.Parts();
        if (placed.size() != 1u) {
            ADD_FAILURE() << "command " << command << " placed " << placed.size() << " parts";
            return nullptr;
        }
        return placed[0];
    }

    // A double-click in the middle of the part's drawing, where a user
    // aims; the name dialog a double-click on the part's label opens
    // would be the wrong one.
    static void DoubleClick(PlacementView& v, CPart& part) {
        int named = 0;
        ScopedDialogHandler<CEditDeviceDlg> nameDialog([&named](CEditDeviceDlg&) {
            ++named;
            return DialogResult::Cancel;
        });
        CCktView& view = v.on.view;
        const CRect box = part.GetSymbolRect();
        const CPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        const CPoint device = view.GetDrawContext()->LPtoDP(middle);
        v.Click(device);
        view.OnLButtonDblClk(0, device);
        view.OnLButtonUp(0, device);
        EXPECT_EQ(named, 0) << "the double-click met the part's name";
    }

    // The deck line of the part, found by its instance name.
    static std::string DeckLine(PlacementView& v, const CPart& part) {
        v.doc.UpdateWires(false, false, false);
        const std::string deck = v.doc.GenerateDeck(true, -1, 0, false);
        std::istringstream lines(deck);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(part.GetInstanceName() + " ", 0) == 0) return line;
        }
        ADD_FAILURE() << "no line of " << part.GetInstanceName() << " in\n" << deck;
        return {};
    }
};

}  // namespace

TEST_F(MenuPartDialogs, BehavioralSourceDialogShowsTheEquationItsDeckWrites) {
    struct Case {
        int command;
        const char* typed;    // null: OK with the field as it opened
        const char* shown;    // the equation the dialog opens with
        const char* afterOk;  // the equation the deck writes after OK
    };
    const Case cases[] = {
        {ID_NON_LINEAR_DEPENDENT_VOLTAGE_SOURCE, nullptr, "V=1", "V=1"},
        {ID_NON_LINEAR_DEPENDENT_CURRENT_SOURCE, nullptr, "I=1m", "I=1m"},
        {ID_NON_LINEAR_DEPENDENT_VOLTAGE_SOURCE, "V=2*time", "V=1", "V=2*time"},
        // Cleared, the field is cleared: the stored value does not come back.
        {ID_NON_LINEAR_DEPENDENT_CURRENT_SOURCE, "", "I=1m", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.typed ? std::string(" ") + c.typed : ""));
        ui.Clear();
        PlacementView v;
        CPart* part = PlaceByMenu(v, c.command);
        if (part == nullptr) continue;
        const std::string before = DeckLine(v, *part);
        EXPECT_THAT(before, EndsWith(std::string(" ") + c.shown));
        int opened = 0;
        std::string shown;
        ScopedDialogHandler<CASRCDlg> answer([&](CASRCDlg& d) {
            ++opened;
            shown = d.equation;
            if (c.typed != nullptr) d.equation = c.typed;
            return DialogResult::Ok;
        });
        DoubleClick(v, *part);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(shown, c.shown);
        const std::string after = DeckLine(v, *part);
        EXPECT_THAT(after, EndsWith(c.afterOk));
        EXPECT_EQ(after.find('=') == std::string::npos, *c.afterOk == '\0') << after;
        if (c.typed == nullptr) {
            EXPECT_EQ(after, before);
        }
        // Opened again, it shows what the deck now writes.
        DoubleClick(v, *part);
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(shown, c.afterOk);
        EXPECT_EQ(DeckLine(v, *part), after);
    }
}

TEST_F(MenuPartDialogs, InductiveCouplingDialogSetsItsInductorsAndCoupling) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> typed;  // keyword, text
        const char* line;
    };
    const Case cases[] = {
        {{}, "K1 L1 L2 1"},
        {{{"k", "0.5"}}, "K1 L1 L2 0.5"},
        {{{"inductor1", "L3"}, {"inductor2", "L4"}, {"k", "0.5"}}, "K1 L3 L4 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui.Clear();
        PlacementView v;
        CPart* part = PlaceByMenu(v, ID_INDUCTOR_COUPLING);
        if (part == nullptr) continue;
        EXPECT_EQ(DeckLine(v, *part), "K1 L1 L2 1");
        int opened = 0;
        std::vector<std::string> listed;
        ScopedDialogHandler<CSimModelPropDlg> answer([&](CSimModelPropDlg& d) {
            ++opened;
            listed = d.list.lines;
            for (const auto& [keyword, text] : c.typed) {
                int row = -1;
                for (size_t k = 0; k < d.list.lines.size(); ++k)
                    if (d.list.lines[k].rfind(keyword + " ", 0) == 0 ||
                        d.list.lines[k].rfind(keyword + "\t", 0) == 0)
                        row = static_cast<int>(k);
                if (row < 0) {
                    ADD_FAILURE() << "no row " << keyword;
                    continue;
                }
                d.list.Select(row);
                d.list.valueText = text;
                d.list.OnValueEdited(text);
                d.list.Commit();
            }
            d.OnOk();
            return DialogResult::Ok;
        });
        DoubleClick(v, *part);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(listed.size(), 3u) << ::testing::PrintToString(listed);
        EXPECT_THAT(ui.Texts(), IsEmpty());
        EXPECT_EQ(DeckLine(v, *part), c.line);
    }
}
