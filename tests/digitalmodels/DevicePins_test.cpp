#include "digitalmodels/DevicePins.h"

#include <gtest/gtest.h>

#include "digital/PinsValue.h"
#include "digital/digital_support.h"
#include "digitalmodels/BusDrivers.h"

namespace {

constexpr int X = -1;
constexpr int U = -2;

TEST(DeviceLogic, ThreeValuedAndAndNor) {
    const struct {
        std::vector<int> levels;
        int expected;
    } ands[] = {{{1, 1, 1}, 1}, {{1, 0, X}, 0}, {{X, 1}, X}, {{U, 1}, X}, {{U, 0}, 0}, {{}, 1}};
    for (const auto& k : ands) EXPECT_EQ(LogicAnd3(k.levels), k.expected);
    const int nors[][3] = {{0, 0, 1}, {1, X, 0}, {X, 1, 0}, {0, X, X}, {U, 0, X}, {1, 1, 0}};
    for (const auto& k : nors) EXPECT_EQ(LogicNor2(k[0], k[1]), k[2]) << k[0] << " " << k[1];
}

TEST(DevicePins, ValuesReadFromWiresAndKnownNumbers) {
    DigitalCircuit c;
    auto model = std::make_unique<TDevModel>();
    for (const char* name : {"D0", "D1", "D2"}) model->AddModelPin(name, kDirectionInput);
    CDigitalModel* placed = c.Place("U1", std::move(model));
    const std::vector<TModelPin*> pins = NumberedPins(*placed, "D%d", 0, 3);
    CWire* wire = c.Join("d1", {{placed, "D1"}});
    wire->level = 1;
    wire->strength = 3;
    pins[0]->inputLevel = 1;
    pins[2]->inputLevel = 0;
    EXPECT_EQ(ReadPinsValue(pins), 3);
    EXPECT_EQ(pins[1]->inputLevel, 1) << "the pin took its wire's level";
    EXPECT_EQ(KnownNumber(pins), 3);
    wire->level = -2;
    EXPECT_EQ(ReadPinsValue(pins), 1 - 4) << "an undriven level is summed as it is";
    EXPECT_EQ(ReadKnownValue(pins), -1) << "but never taken for a digit";
    wire->level = -1;
    EXPECT_EQ(ReadPinsValue(pins), -1);
    EXPECT_EQ(ReadPinsValue({}), -1);
    EXPECT_EQ(PinsWhileFound(*placed, "D%d", 0).size(), 3u);
    EXPECT_EQ(PinsWhileFound(*placed, "D%d", 1).size(), 2u);
    EXPECT_TRUE(AnyPinMissing(NumberedPins(*placed, "D%d", 0, 4)));
}

TEST(DevicePins, FactoryMakesEveryCombinationalDevice) {
    const struct {
        int code;
        const char* className;
    } cases[] = {
        {9, "T74381"},      {83, "T7442"},        {92, "T7451LS"},    {110, "T7482"},
        {13, "TTriState"},  {31, "TDualMux"},     {26, "TMux"},       {3, "TQuadMux"},
        {12, "TEncoder"},   {145, "T7441"},       {84, "T7445"},      {85, "T7447"},
        {144, "T7448"},     {129, "T74247"},      {109, "T7449"},     {51, "T181"},
        {52, "T182"},       {53, "T280"},         {11, "TDecoder"},   {27, "TDemux"},
        {34, "TDemux24"},   {140, "TDemux159"},   {142, "TDemux137"}, {141, "TComp8"},
        {162, "TComp677"},  {143, "TAOIGate"},    {149, "T7455"},     {150, "T134"},
        {152, "T135"},      {146, "TEncoder147"}, {161, "T265"},      {41, "TXCeiver646"},
        {33, "TXCeiverNI"}, {35, "TBB3Sx8"},      {38, "TBB541"},     {159, "T436"},
    };
    for (const auto& k : cases) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(k.code);
        ASSERT_NE(model, nullptr) << k.code;
        EXPECT_STREQ(model->GetClassRecord()->name, k.className) << k.code;
        EXPECT_EQ(model->GetTypeId(), k.code);
        std::unique_ptr<CElementInList> copy(model->Clone());
        EXPECT_STREQ(dynamic_cast<CDigitalModel*>(copy.get())->GetClassRecord()->name, k.className);
    }
    EXPECT_NE(ClassRecord::Find("T74521"), nullptr) << "made by class name only";
    EXPECT_NE(dynamic_cast<TDynDevModel*>(CreateDigitalModelByClass(41).get()), nullptr)
        << "the 646 is clocked";
}

}  // namespace
