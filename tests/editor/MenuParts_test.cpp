// Every part the circuit menus place by name is in the starter parts
// database (the one the build makes): each placement command of the
// Devices menus of the three kinds of circuit floats its part without a
// message, and a click drops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "placement_support.h"

using ::testing::IsEmpty;

namespace {

// The commands of the menu's device popups, the browsing ones left out:
// they open a chooser instead of placing a part of their own.
void DeviceCommands(const std::vector<MenuItem>& items, bool inDevices, std::vector<int>& out) {
    static const std::set<int> kChoosers = {ID_CHOOSE_PART, ID_ANALOG_DEVICES_BROWSE_FOR_PART,
                                            ID_REPEAT_PLACE_DEVICE,
                                            ID_DIGITAL_DEVICES_CREATE_PART_FROM_FILE};
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Popup) {
            const std::string title = Menus::PlainText(item.text);
            if (title == "Browse by Kind") continue;
            DeviceCommands(item.items, inDevices || title.find("Devices") != std::string::npos,
                           out);
        } else if (inDevices && item.kind == MenuItem::Kind::Command &&
                   kChoosers.count(item.id) == 0) {
            out.push_back(item.id);
        }
    }
}

class MenuParts : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        OpenBuiltStarterCopy();
    }
};

}  // namespace

TEST_F(MenuParts, EveryDevicesMenuCommandPlacesAStarterPart) {
    for (const int mode : {0, 1, 2}) {
        const MenuResource menu = Menus::MakeCircuitMenu(Menus::CircuitMenuId(mode));
        std::vector<int> ids;
        DeviceCommands(menu.popups, false, ids);
        ASSERT_FALSE(ids.empty()) << mode;
        for (const int id : ids) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", command " + std::to_string(id));
            ui.Clear();
            PlacementView v;
            v.doc.SetCircuitMode(mode);
            CCktView& view = v.on.view;
            if (!view.HandlesCommand(id)) {
                ADD_FAILURE() << "no handler";
                continue;
            }
            v.Move({200, 200});
            view.OnCommand(id);
            EXPECT_THAT(ui.Texts(), IsEmpty());
            if (v.Parts().size() != 1u) {
                ADD_FAILURE() << "nothing placed";
                continue;
            }
            EXPECT_EQ(v.doc.editorState, 5);
            v.Click({260, 240});
            EXPECT_EQ(v.doc.editorState, 4);
            EXPECT_FALSE(v.Parts()[0]->GetInstanceName().empty());
            view.EndEditUpdate(true);
        }
    }
}

// The meters' "(Horizontal)" items place a meter whose two pins lie on one
// level, the "(Vertical)" items one whose pins lie one above the other.
TEST_F(MenuParts, TheMetersLieAsTheirMenuItemsSay) {
    const struct {
        int id;
        bool horizontal;
    } cases[] = {{ID_AMMETER_40055, true},
                 {ID_VOLTMETER_40057, true},
                 {ID_AMMETER_40121, false},
                 {ID_VOLTMETER_40122, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PlacementView v;
        v.doc.SetCircuitMode(1);
        v.Move({200, 200});
        v.on.view.OnCommand(c.id);
        ASSERT_EQ(v.Parts().size(), 1u);
        v.Click({260, 240});
        const CPart& meter = *v.Parts()[0];
        const CExtPin* plus = meter.FindPartPin("M+");
        const CExtPin* minus = meter.FindPartPin("M-");
        ASSERT_NE(plus, nullptr);
        ASSERT_NE(minus, nullptr);
        const CPoint a = plus->GetPosition(), b = minus->GetPosition();
        EXPECT_EQ(a.y == b.y, c.horizontal) << a.x << "," << a.y << " " << b.x << "," << b.y;
        EXPECT_EQ(a.x == b.x, !c.horizontal) << a.x << "," << a.y << " " << b.x << "," << b.y;
        v.on.view.EndEditUpdate(true);
    }
}
