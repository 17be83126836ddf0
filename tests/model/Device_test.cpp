// Older devices and their simple models: pins, orientation, copies and
// matching names.
#include "model/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "model/DevModel.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"

namespace device_test {

// The counts must be set before CreatePins, which makes the pins from them. Internal and external
// pins get equal counts in each group, so they pair one to one.
std::unique_ptr<CDevice> DeviceWithPins(int group0, int group1) {
    auto device = std::make_unique<CDevice>();
    device->GetIntPins()->Group(0).SetLiveCount(group0);
    device->GetExtPins()->Group(0).SetLiveCount(group0);
    device->GetIntPins()->Group(1).SetLiveCount(group1);
    device->GetExtPins()->Group(1).SetLiveCount(group1);
    device->CreatePins();
    return device;
}

TEST(Device, PinsArePlacedOnTheOlderGrid) {
    // The grid factor is a global. It is set just for the creation of the pins and put back at
    // once, so that other tests see their own value.
    const int32_t saved = OldFileGridFactor;
    OldFileGridFactor = 10;
    auto device = DeviceWithPins(2, 1);
    OldFileGridFactor = saved;

    // With a factor of 10, pin k of the first group is at (20 + 10k, 0); the second group starts
    // at the same x, at y = 40.
    EXPECT_EQ(device->GetExtPin(0)->GetPosition(), (CPoint{20, 0}));
    EXPECT_EQ(device->GetExtPin(1)->GetPosition(), (CPoint{30, 0}));
    auto* lower = device->GetExtPins()->Group(1).GetElementAs(0);
    EXPECT_EQ(lower->GetPosition(), (CPoint{20, 40}));
    EXPECT_EQ(device->GetExtPin(1)->width, 1);
    // The link runs both ways: external pin 1 starts at internal pin 1 and covers one pin, and
    // that pin points back to index 1.
    EXPECT_EQ(device->GetExtPin(1)->firstIntPin, 1);
    EXPECT_EQ(device->GetIntPin(1)->extPinIndex, 1);
    EXPECT_EQ(device->GetIntPin(1)->GetPart(), device.get());
}

// In the formulas below W is 100 and H is 20. The pin's y of 10 is half of H, so a half turn
// changes only its x. Width and height change places for odd quarter turns only.
TEST(Device, OrientationTurnsAndMirrorsThePins) {
    const struct {
        int from, to;
        CPoint pin;
        int width, height;
    } cases[] = {
        {0, 1, {10, 40}, 20, 100},  // a quarter turn: (H - y, x); the box turns too
        {0, 2, {60, 10}, 100, 20},  // a half turn: (W - x, H - y)
        {0, 3, {10, 60}, 20, 100},  // three quarters: (y, W - x)
        {0, 0, {40, 10}, 100, 20},
        // Mirrored to x' = W - x = 60, then turned by 4 - 6 = -2, that is 2:
        // (W - x', H - y).
        {0, 4, {40, 10}, 100, 20},
    };
    for (const auto& c : cases) {
        CDevice device;
        device.box[0] = 100;
        device.box[1] = 20;
        device.GetExtPins()->Group(0).SetLiveCount(1);
        device.GetIntPins()->Group(0).SetLiveCount(1);
        device.CreatePins();
        // Set after CreatePins, which gives the pins positions of its own.
        device.GetExtPin(0)->SetPosition(40, 10);
        // The starting code is written straight to the field, so nothing turns before the call
        // under test.
        device.orientation = static_cast<int16_t>(c.from);
        device.SetOrientationCode(c.to);
        EXPECT_EQ(device.GetOrientationCode(), c.to);
        EXPECT_EQ(device.GetExtPin(0)->GetPosition(), c.pin) << c.from << "->" << c.to;
        EXPECT_EQ(device.box[0], c.width) << c.from << "->" << c.to;
        EXPECT_EQ(device.box[1], c.height) << c.from << "->" << c.to;
    }
}

// The box now spans (100, 200) to (110, 205). The far corner still counts as a hit, and so does a
// point one unit outside the near corner, but x = 111 does not.
TEST(Device, HitTestAndOffset) {
    CDevice device;
    device.box[0] = 10;
    device.box[1] = 5;
    device.Offset(100, 200);
    EXPECT_TRUE(device.HitTest(99, 199));
    EXPECT_TRUE(device.HitTest(110, 205));
    EXPECT_FALSE(device.HitTest(111, 205));
    // The body rectangle stays null even though the box has a size.
    EXPECT_TRUE(device.GetBodyRect().IsRectNull());
}

// A copy of a device that owns its model gets a model of its own with the same contents; with any
// other ownership both devices point to the same one.
TEST(Device, CopiesCloneAnOwnedModelAndShareAnyOther) {
    auto device = DeviceWithPins(1, 0);
    device->SetName("D1");
    device->params.push_back(std::make_unique<CValue>());
    auto* own = new CDevModel;
    own->name = "OWN";
    device->SetModel(own, CDevice::kOwnModel);
    std::unique_ptr<CElementInList> copy(device->Clone());
    auto* d = static_cast<CDevice*>(copy.get());
    EXPECT_EQ(d->GetName(), "D1");
    ASSERT_NE(d->GetModel(), nullptr);
    EXPECT_NE(d->GetModel(), own);
    EXPECT_EQ(d->GetModel()->name, "OWN");
    EXPECT_EQ(d->params.size(), 1u);
    EXPECT_NE(d->GetIntPin(0), device->GetIntPin(0));
    // The copied pins must name the copy as their part, or they would lead back to the source
    // device.
    EXPECT_EQ(d->GetIntPin(0)->GetPart(), d);

    CDevModel shared;
    device->SetModel(&shared, CDevice::kDocumentModel);
    std::unique_ptr<CElementInList> second(device->Clone());
    EXPECT_EQ(static_cast<CDevice*>(second.get())->GetModel(), &shared);
    // The shared model lives on the stack and is destroyed before the device, which was declared
    // earlier. Both devices let go of it here so that neither keeps a pointer to it during its own
    // destruction.
    device->SetModel(nullptr, CDevice::kNoModel);
    static_cast<CDevice*>(second.get())->SetModel(nullptr, CDevice::kNoModel);
}

// The class is looked up from the descriptor: -1 stands for a device without one as well as for a
// descriptor that belongs to no class.
TEST(Device, TheModelClassIsTheDescriptorsKind) {
    CDevice device;
    EXPECT_EQ(device.GetModelClass(), -1);
    const ModelClassEntry* resistor = FindModelClassEntry(kClassResistor);
    ASSERT_NE(resistor, nullptr);
    ASSERT_NE(resistor->devInfo, nullptr);
    device.descriptor = resistor->devInfo;
    EXPECT_EQ(device.GetModelClass(), kClassResistor);
    const DevInfo stranger{"NONE", "no class has it", {}, {}, 0, 0, {}};
    device.descriptor = &stranger;
    EXPECT_EQ(device.GetModelClass(), -1);
}

// Two devices that are alike in everything still get an empty answer; only the models tested below
// compare themselves.
TEST(Device, APlainDeviceNeverFindsAMatchingName) {
    CMyObArray list;
    auto* first = new CDevice;
    auto* second = new CDevice;
    first->AddToList(list);
    second->AddToList(list);
    EXPECT_EQ(first->MatchingModelName(list), "");
    EXPECT_EQ(second->MatchingModelName(list), "");
}

// A match needs an equal kind and equal parameters. C finds A, which stands before it in the list,
// and gets A's name with an m in front; B differs in kind and D in value.
TEST(DevModel, MatchingNameNeedsTheSameKindAndParameters) {
    CMyObArray list;
    auto make = [&list](const std::string& name, int16_t kind, const char* value) {
        auto* model = new CDevModel;
        model->name = name;
        model->deviceKind = kind;
        model->params.push_back(std::make_unique<CValue>(value, 4, 0));
        model->AddToList(list);
        return model;
    };
    CDevModel* a = make("A", 1, "10");
    CDevModel* otherKind = make("B", 2, "10");
    CDevModel* sameAsA = make("C", 1, "10");
    CDevModel* different = make("D", 1, "20");
    EXPECT_EQ(a->MatchingModelName(list), "");  // the first never finds one
    EXPECT_EQ(otherKind->MatchingModelName(list), "");
    EXPECT_EQ(sameAsA->MatchingModelName(list), "mA");
    EXPECT_EQ(different->MatchingModelName(list), "");
    EXPECT_TRUE(a->SameParameters(*sameAsA));
    EXPECT_FALSE(a->SameParameters(*different));

    std::unique_ptr<CElementInList> copy(a->Clone());
    auto* c = static_cast<CDevModel*>(copy.get());
    EXPECT_EQ(c->name, "A");
    // The clone holds parameter objects of its own that compare equal to the originals.
    EXPECT_NE(c->GetParam(0), a->GetParam(0));
    EXPECT_TRUE(c->SameParameters(*a));
}

// Each parameter keeps the index of its row, so leaving out the hidden row gives the numbers 0 and
// 2, not 0 and 1.
TEST(DevModel, ParametersComeFromTheSettableRowsOfTheDescriptor) {
    DevInfo info{"TESTDEV", "a test device", {"A", "B"}, {}, 0, 0, {}};
    info.instanceRows = {
        {"r", 1, kParamSettable | 4, "resistance"},
        {"hidden", 2, 4, "not settable"},
        {"w", 3, kParamSettable | 4, "width"},
    };
    // Runs parallel to the rows, with an empty entry for the hidden one to keep the places
    // aligned. The second text of each pair becomes the parameter's starting value.
    info.instanceUnits = {{"ohm", "1k"}, {"", ""}, {"m", "2"}};
    CDevModel model;
    EXPECT_EQ(model.TypeName(), "");
    model.descriptor = &info;
    model.CreateParameters();
    EXPECT_EQ(model.TypeName(), "TESTDEV");
    ASSERT_EQ(model.GetParamCount(), 2);
    EXPECT_EQ(model.GetParam(0)->GetParamNumber(), 0);
    EXPECT_EQ(model.GetParam(1)->GetParamNumber(), 2);
    EXPECT_EQ(model.GetParam(0)->GetText(), "1k");
    EXPECT_EQ(model.GetParam(1)->GetText(), "2");
}

}  // namespace device_test
