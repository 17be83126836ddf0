/*
 * Tests the helpers that device models use to find their pins and read levels from them, and the
 * factory that creates the models. The logic and value tests pin down how unknown and undriven
 * levels combine. The binding tests change a model's pin list step by step and compare the bound
 * pins with a plain search after each change. They also watch the list's stamp, which has to
 * differ after a change for a stale binding to be noticed. The factory test checks codes against
 * class names.
 */
#include "digitalmodels/DevicePins.h"

#include <gtest/gtest.h>

#include <functional>

#include "digital/PinsValue.h"
#include "digital/digital_support.h"
#include "digitalmodels/BusDrivers.h"

namespace {

// Unknown and undriven are both negative, so a level below 0 is not a digit; the two are kept
// apart because the pin sums treat them differently.
constexpr int X = -1;
constexpr int U = -2;

TEST(DeviceLogic, ThreeValuedAndAndNor) {
    // A 0 decides the result even beside an unknown or undriven input. Without a 0, either of
    // those gives X, so {U, 1} yields X and not U. An empty list gives 1, the neutral value of
    // AND.
    const struct {
        std::vector<int> levels;
        int expected;
    } ands[] = {{{1, 1, 1}, 1}, {{1, 0, X}, 0}, {{X, 1}, X}, {{U, 1}, X}, {{U, 0}, 0}, {{}, 1}};
    for (const auto& k : ands) EXPECT_EQ(LogicAnd3(k.levels), k.expected);
    // The columns are the two inputs and the expected result. A 1 on either side forces 0 whatever
    // the other input is.
    const int nors[][3] = {{0, 0, 1}, {1, X, 0}, {X, 1, 0}, {0, X, X}, {U, 0, X}, {1, 1, 0}};
    for (const auto& k : nors) EXPECT_EQ(LogicNor2(k[0], k[1]), k[2]) << k[0] << " " << k[1];
}

TEST(DevicePins, ValuesReadFromWiresAndKnownNumbers) {
    DigitalCircuit c;
    auto model = std::make_unique<TDevModel>();
    for (const char* name : {"D0", "D1", "D2"}) model->AddModelPin(name, kDirectionInput);
    CDigitalModel* placed = c.Place("U1", std::move(model));
    const std::vector<TModelPin*> pins = NumberedPins(*placed, "D%d", 0, 3);
    // Only D1 gets a wire; D0 and D2 keep the input levels set by hand below, so one read covers
    // both sources.
    CWire* wire = c.Join("d1", {{placed, "D1"}});
    wire->level = 1;
    wire->strength = 3;
    pins[0]->inputLevel = 1;
    pins[2]->inputLevel = 0;
    // D0 is the lowest bit: 1 + 2 + 0 = 3.
    EXPECT_EQ(ReadPinsValue(pins), 3);
    EXPECT_EQ(pins[1]->inputLevel, 1) << "the pin took its wire's level";
    EXPECT_EQ(KnownNumber(pins), 3);
    wire->level = -2;
    // D1 has weight 2, so its -2 contributes -4 and the sum is -3. A caller that needs a real
    // number must use ReadKnownValue, which gives -1 here.
    EXPECT_EQ(ReadPinsValue(pins), 1 - 4) << "an undriven level is summed as it is";
    EXPECT_EQ(ReadKnownValue(pins), -1) << "but never taken for a digit";
    wire->level = -1;
    EXPECT_EQ(ReadPinsValue(pins), -1);
    EXPECT_EQ(ReadPinsValue({}), -1);
    // The search counts up from the given number and stops at the first name not found: D0 to D2
    // from 0, D1 and D2 from 1.
    EXPECT_EQ(PinsWhileFound(*placed, "D%d", 0).size(), 3u);
    EXPECT_EQ(PinsWhileFound(*placed, "D%d", 1).size(), 2u);
    // Asking for four pins includes D3, which the model does not have.
    EXPECT_TRUE(AnyPinMissing(NumberedPins(*placed, "D%d", 0, 4)));
}

// Takes the pin out of the model's list; the pin dies with its last holder.
void RemovePin(CDigitalModel& model, CBehPin* gone) {
    std::vector<CBehPin*> kept;
    for (CBehPin* pin : model.Pins()) {
        if (pin == gone) continue;
        // The extra reference keeps the pin alive through ReleasePins, which would otherwise be
        // free to destroy it before AdoptPins puts it back.
        pin->AddRef();
        kept.push_back(pin);
    }
    model.ReleasePins();
    model.AdoptPins(kept);
    // Drops the temporary reference now that the model holds the pins again; without this they
    // would leak.
    for (CBehPin* pin : kept) pin->Release();
}

TEST(BoundPins, FollowThePinListAsItIsNow) {
    TDevModel model;
    for (const char* name : {"CK", "QA", "QB", "spare"}) model.AddModelPin(name, kDirectionInput);
    BoundPins bound;
    // The QC group names a pin the model lacks at first, so a null entry and an incomplete group
    // are covered from the start.
    const auto bind = [&] { bound.Bind(model, {{"CK"}, {"QA", "QB"}, {"QC"}}); };
    // The pin a search of the list as it is now finds.
    const auto searched = [&model](const char* name) {
        // Serves as the yardstick: it searches by name and accepts the result only if it is a
        // digital model pin, with no binding involved.
        CBehPin* pin = model.FindPin(name);
        return pin != nullptr && pin->IsDigitalModelPin() ? static_cast<TModelPin*>(pin) : nullptr;
    };
    const auto expectFresh = [&](const std::string& step) {
        const std::vector<std::vector<const char*>> names{{"CK"}, {"QA", "QB"}, {"QC"}};
        // Single look-ups first, before a batch has asked the list again.
        for (const auto& group : names) {
            for (const char* name : group)
                EXPECT_EQ(model.FindModelPin(name), searched(name)) << step << ": " << name;
        }
        bind();
        for (size_t g = 0; g < names.size(); ++g) {
            for (size_t i = 0; i < names[g].size(); ++i)
                EXPECT_EQ(bound[g][i], searched(names[g][i])) << step << ": " << names[g][i];
            EXPECT_EQ(bound.Complete(g), !AnyPinMissing(bound[g])) << step;
            for (const char* name : names[g])
                EXPECT_EQ(FindPins(model, {name})[0], searched(name)) << step << ": " << name;
        }
    };
    expectFresh("first");
    // The look-ups and binds just made must not count as changes, or bindings would be redone for
    // nothing.
    const uint64_t stamp = model.PinListStamp();
    EXPECT_EQ(model.PinListStamp(), stamp) << "nothing changed";
    EXPECT_FALSE(bound.Complete(2));

    // The steps build on one another and must stay in this order. For example, once CK has become
    // QB the list holds two pins of that name and none called CK, until the last step renames the
    // first pin back to CK.
    const struct {
        const char* step;
        std::function<void()> change;
    } changes[] = {
        {"a bound pin renamed", [&] { model.FindModelPin("QA")->m_name = "QX"; }},
        {"renamed back", [&] { model.FindModelPin("QX")->m_name = "QA"; }},
        {"a missing name added", [&] { model.AddModelPin("QC", kDirectionOutput); }},
        {"a pin earlier in the list takes a bound name",
         [&] { model.FindModelPin("CK")->m_name = "QB"; }},
        {"a name changes case only", [&] { model.FindModelPin("spare")->m_name = "SPARE"; }},
        {"a bound pin removed", [&] { RemovePin(model, model.FindModelPin("QC")); }},
        {"a pin replaced by another of the same name",
         [&] {
             // The new pin may land at the freed one's address, so an unchanged pointer or name
             // would not prove that the list is the same.
             RemovePin(model, model.FindModelPin("QA"));
             model.AddModelPin("QA", kDirectionInput);
         }},
        {"a pin renamed to another name of its length", [&] { model.Pins()[0]->m_name = "CK"; }},
    };
    for (const auto& k : changes) {
        // The stamp is compared before any new look-up or bind, so the change itself has to alter
        // it.
        const uint64_t before = model.PinListStamp();
        k.change();
        EXPECT_NE(model.PinListStamp(), before) << k.step;
        expectFresh(k.step);
    }

    TDevModel other;
    other.AddModelPin("CK", kDirectionInput);
    EXPECT_NE(other.PinListStamp(), model.PinListStamp()) << "no two models share a stamp";
    // The copy starts with pins bound to the first model, so binding it to another model must
    // replace them even though the names are the same.
    BoundPins copied(bound);
    copied.Bind(other, {{"CK"}, {"QA", "QB"}, {"QC"}});
    EXPECT_EQ(copied[0][0], other.FindModelPin("CK")) << "a copy binds its own model's pins";
    EXPECT_TRUE(copied.CompleteOrReport(1, "unused"));
}

TEST(BoundPins, EveryWayOfNamingAPinIsSeen) {
    TDevModel model;
    TModelPin* qa = model.AddModelPin("QA", kDirectionOutput);
    TDevModel other;
    TModelPin* elsewhere = other.AddModelPin("QA", kDirectionOutput);
    const std::string qb = "QB";
    // Each entry reaches the name by a different kind of assignment, the last through AssignFrom
    // rather than m_name directly. A way of writing the name that left the stamp alone would leave
    // old pins bound.
    const struct {
        const char* step;
        std::function<void()> rename;
    } renames[] = {
        {"a text", [&] { qa->m_name = "QB"; }},
        {"a string", [&] { qa->m_name = qb; }},
        {"a moved string", [&] { qa->m_name = std::string("QB"); }},
        {"another pin's name", [&] { qa->m_name = elsewhere->m_name; }},
        {"a copied pin's fields", [&] { qa->AssignFrom(TModelPin("QB", 0)); }},
    };
    for (const auto& k : renames) {
        // Restores the starting name so that the steps do not depend on one another; the binding
        // is also new each time.
        qa->m_name = "QA";
        BoundPins bound;
        bound.Bind(model, {{"QA", "QB"}});
        // Confirms that the pin was bound before the change, as otherwise the second bind would
        // prove nothing about staleness.
        ASSERT_EQ(bound[0][0], qa) << k.step;
        k.rename();
        bound.Bind(model, {{"QA", "QB"}});
        EXPECT_EQ(bound[0][0], model.FindModelPin("QA")) << k.step;
        EXPECT_EQ(bound[0][1], model.FindModelPin("QB")) << k.step;
    }

    // What happens to another model's pins leaves this one's stamp alone.
    const uint64_t stamp = model.PinListStamp();
    // Covers both kinds of change on the other model, a rename and an added pin.
    elsewhere->m_name = "CK";
    other.AddModelPin("QB", kDirectionOutput);
    EXPECT_EQ(model.PinListStamp(), stamp);
    EXPECT_NE(other.PinListStamp(), stamp);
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
    // The code must survive the round trip through GetTypeId, and a clone must keep its concrete
    // class rather than fall back to a base.
    for (const auto& k : cases) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(k.code);
        ASSERT_NE(model, nullptr) << k.code;
        EXPECT_STREQ(model->GetClassRecord()->name, k.className) << k.code;
        EXPECT_EQ(model->GetTypeId(), k.code);
        std::unique_ptr<CElementInList> copy(model->Clone());
        EXPECT_STREQ(dynamic_cast<CDigitalModel*>(copy.get())->GetClassRecord()->name, k.className);
    }
    // This class is looked up in the class registry by name, as it has no code in the table above.
    EXPECT_NE(ClassRecord::Find("T74521"), nullptr) << "made by class name only";
    EXPECT_NE(dynamic_cast<TDynDevModel*>(CreateDigitalModelByClass(41).get()), nullptr)
        << "the 646 is clocked";
}

}  // namespace
