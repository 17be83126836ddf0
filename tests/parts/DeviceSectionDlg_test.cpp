/*
 * Tests the choice of a device and a free section for a part, with the dialog driven directly and
 * no window. Each test builds devices with chosen used slots, gives them to the dialog as
 * candidates and calls Open, which has to come before the rows and texts are read. Stepping,
 * making a new device and closing then change the current device, and Ok turns the section text
 * into a slot number.
 */
#include "parts/DeviceSectionDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document/CktDoc.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;

// A device of one group named 7400 with `used` slots taken.
CPartPackage* Device(CCktDoc& doc, const std::string& name, std::vector<int32_t> used) {
    auto* device = new CPartPackage;
    device->m_deviceName = "7400";
    device->m_namePrefix = "U";
    device->m_sectionNames = {"7400"};
    device->m_sectionStart = {0};
    // The count has to be taken before the next line moves the vector away.
    device->m_sectionCount = {static_cast<uint16_t>(used.size())};
    device->m_slotUsed = std::move(used);
    device->SetName(name);
    device->SetDocument(&doc);
    device->AddToList(doc.GetPartPackages());
    device->AddRef();
    return device;
}

TEST(DeviceSectionDlg, FreeSectionsAreListedAndARowGivesItsSlot) {
    CCktDoc doc;
    CPartPackage* u1 = Device(doc, "U1", {0, 1, 0, 0});
    CDeviceSectionDlg dlg;
    dlg.candidates = {u1};
    dlg.Open();
    EXPECT_THAT(dlg.sectionRows, ElementsAre("A", "C", "D"));
    EXPECT_EQ(dlg.sectionText, "A");
    EXPECT_EQ(dlg.instanceText, "U1");
    EXPECT_FALSE(dlg.IsInstanceEditable());
    dlg.sectionText = "C";
    dlg.Ok();
    EXPECT_EQ(dlg.slot, 2);
    // Letters up to the tab count in base 26: A is 1 and B is 2, so 1 * 26 + 2 - 1 gives slot 27.
    // The result is not held to the four slots of the device.
    dlg.sectionText = "AB\t7400x";
    dlg.Ok();
    EXPECT_EQ(dlg.slot, 27);
}

TEST(DeviceSectionDlg, NextDeviceCyclesAndNewDeviceIsMadeOnce) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CDeviceSectionDlg dlg;
    dlg.candidates = {Device(doc, "U1", {1, 0}), Device(doc, "U2", {0, 0}),
                      Device(doc, "U3", {0, 1})};
    dlg.Open();
    std::vector<int> seen;
    // Four looks at three candidates, so the last one shows the step from index 2 back to 0.
    for (int k = 0; k < 4; ++k) {
        seen.push_back(dlg.index);
        dlg.NextDevice();
    }
    EXPECT_THAT(seen, ElementsAre(0, 1, 2, 0));
    EXPECT_TRUE(dlg.NewDevice());
    EXPECT_TRUE(dlg.IsInstanceEditable());
    EXPECT_EQ(dlg.candidates.size(), 4u);
    EXPECT_THAT(dlg.sectionRows, ElementsAre("A", "B"));
    EXPECT_FALSE(dlg.NewDevice());
    EXPECT_THAT(ui.Texts(), ElementsAre("There is already a new partPackage in the list."));
    // Cancel lets the made device go; the candidates stay the caller's.
    dlg.Cancel();
    EXPECT_EQ(dlg.candidates.size(), 3u);
    EXPECT_FALSE(dlg.addAll);
}

TEST(DeviceSectionDlg, AddAllMakesANewDeviceAndCloses) {
    CCktDoc doc;
    CDeviceSectionDlg dlg;
    dlg.candidates = {Device(doc, "U1", {1, 0})};
    dlg.Open();
    dlg.AddAllSections();
    EXPECT_TRUE(dlg.addAll);
    ASSERT_NE(dlg.GetMadeInstance(), nullptr);
    EXPECT_EQ(dlg.current, dlg.GetMadeInstance());
    EXPECT_EQ(dlg.slot, 0);
    EXPECT_NE(dlg.GetMadeInstance()->GetName(), "U1");
}

}  // namespace
