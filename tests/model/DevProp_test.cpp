// The device page of an older device: its parameter rows, the fields of the
// selected row, Accept and OK.
#include "model/DevProp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "model/Device.h"
#include "platform/ScriptedUi.h"

namespace devprop_test {

// The descriptor is static because devices keep only a pointer to it. HIDDEN lacks kParamSettable
// and must get no row. The descriptions of OFF and N are 31 and 30 characters long, one on each
// side of the cutting limit.
const DevInfo& TestInfo() {
    static const DevInfo info{
        "TESTDEV",
        "a test device",
        {"A", "B"},
        {
            {"R", 1, kParamSettable | kParamReal, "resistance of the part"},
            {"HIDDEN", 2, kParamReal, "not settable"},
            {"OFF", 3, kParamSettable | kParamFlag, "a description of exactly 31 chr"},
            {"N", 4, kParamSettable | kParamInteger, "thirty characters exactly abcd"},
        },
        0,
        0,
        {}};
    return info;
}

// The values carry the numbers 0, 2 and 3, the positions of their rows in TestInfo; position 1 is
// HIDDEN, which has no value here. A wrong number would pair a value with another row.
std::unique_ptr<CDevice> DeviceWithParams() {
    auto device = std::make_unique<CDevice>();
    device->descriptor = &TestInfo();
    device->SetName("D1");
    auto real = std::make_unique<CValue>(static_cast<short>(kValueReal), static_cast<short>(0));
    real->Parse("1000");
    device->params.push_back(std::move(real));
    auto flag = std::make_unique<CValue>(static_cast<short>(kValueBool), static_cast<short>(2));
    flag->Parse("T");
    device->params.push_back(std::move(flag));
    // Left unparsed, so it stays unspecified and shows as "x".
    device->params.push_back(
        std::make_unique<CValue>(static_cast<short>(kValueInteger), static_cast<short>(3)));
    return device;
}

// Thirty characters pass unchanged; at 31 the text becomes 25 characters and three dots, 28 in
// all.
TEST(DevProp, DescriptionsLongerThan30AreCutTo25AndDots) {
    const std::string thirty(30, 'd');
    EXPECT_EQ(ShortParamDescription(thirty), thirty);
    EXPECT_EQ(ShortParamDescription(thirty + "e"), std::string(25, 'd') + "...");
    EXPECT_EQ(ShortParamDescription(""), "");
}

TEST(DevProp, OneRowPerSettableParameterAndTheFirstIsShown) {
    auto device = DeviceWithParams();
    CDevProp page(*device);
    page.OnInitDialog();
    // The list shows the real as 1000 and the flag as a small t, while the fields show the same
    // values as 1.00k and T.
    EXPECT_EQ(page.GetRows(), (std::vector<std::string>{"R\tresistance of the part\t1000",
                                                        "OFF\ta description of exactly ...\tt",
                                                        "N\tthirty characters exactly abcd\tx"}));
    EXPECT_EQ(page.GetSelection(), 0);
    EXPECT_EQ(page.paramName, "R");
    EXPECT_EQ(page.description, "resistance of the part");
    // A real shows in the short scaled form.
    EXPECT_EQ(page.valueText, " 1.00k");
    EXPECT_EQ(page.deviceName, "D1");
}

TEST(DevProp, SelectingARowFillsItsFields) {
    auto device = DeviceWithParams();
    CDevProp page(*device);
    page.OnInitDialog();
    page.SelectRow(1);
    EXPECT_EQ(page.paramName, "OFF");
    EXPECT_EQ(page.boolText, "T");
    page.SelectRow(2);
    EXPECT_EQ(page.valueText, "x");
    // The earlier row was a flag; its T must not remain when a row of another type is selected.
    EXPECT_EQ(page.boolText, "");
}

// Editing changes the page's own values, so the list row already reads 42 while the device's
// parameter is still unspecified. OnOK copies the values back, and without it the device would
// stay as it was.
TEST(DevProp, LeavingTheValueFieldParsesItIntoTheWorkingCopyOnly) {
    auto device = DeviceWithParams();
    CDevProp page(*device);
    page.OnInitDialog();
    page.SelectRow(2);
    page.valueText = "42";
    page.OnValueFieldLeft();
    EXPECT_EQ(page.GetRows()[2], "N\tthirty characters exactly abcd\t42");
    EXPECT_FALSE(device->params[2]->IsSpecified());
    page.OnOK();
    EXPECT_TRUE(device->params[2]->IsSpecified());
    EXPECT_EQ(device->params[2]->GetInteger(), 42);
}

TEST(DevProp, AcceptWithoutASelectionAsksForOne) {
    ScriptedUi ui;
    // Without rows OnInitDialog has nothing to select, so Accept returns false and shows the
    // message instead of changing a value.
    CDevice device;  // no descriptor: an empty list
    CDevProp page(device);
    page.OnInitDialog();
    EXPECT_FALSE(page.OnAccept());
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"From the listbox select the DWORD to be updated."}));
}

// The field itself may hold a longer name; the cut from 35 to 29 characters shows on the device
// after OnOK.
TEST(DevProp, OkCutsTheNameTo29Characters) {
    auto device = DeviceWithParams();
    CDevProp page(*device);
    page.OnInitDialog();
    page.deviceName = std::string(35, 'n');
    page.OnOK();
    EXPECT_EQ(device->GetName(), std::string(29, 'n'));
}

}  // namespace devprop_test
