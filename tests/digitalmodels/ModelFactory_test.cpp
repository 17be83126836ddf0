/*
 * Checks the numeric type codes of digital models against the classes they stand for, first by
 * name and then by building models. The table test compares DigitalModelClassOfCode with a full
 * list for the codes 0 to 167, and the later tests pass codes to CreateDigitalModelByClass and
 * look at what comes back. A name may be given for a class that has no class record, and creation
 * must then return null. Codes without a device class of their own fall to CDigitalModel.
 */
#include "digitalmodels/ModelFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "digital/DigitalTypes.h"

namespace {

TEST(ModelFactory, EveryCodeHasItsClass) {
    struct Case {
        // Several codes can share one class: 18, 45 and 94 all give TXOr. A new code for an
        // existing class goes into that class's row.
        std::vector<int> codes;
        const char* className;
    };
    const Case cases[] = {
        {{2}, "TUpDown"},
        {{3}, "TQuadMux"},
        {{4}, "TROM32"},
        {{5}, "TRAM16x4"},
        {{6}, "TCounter161"},
        {{7}, "TClockModel"},
        {{8}, "TGround"},
        {{9}, "T74381"},
        {{10}, "TPLDmodel"},
        {{11}, "TDecoder"},
        {{12}, "TEncoder"},
        {{13}, "TTriState"},
        {{14}, "TSubcktModel"},
        {{15}, "TInPortModel"},
        {{16, 97}, "TOutPortModel"},
        {{18, 45, 94}, "TXOr"},
        {{22}, "TCkSRLatch"},
        {{23, 132}, "TDFF4"},
        {{24}, "TDFF"},
        {{25, 44, 47}, "TJKFF_general"},
        {{26}, "TMux"},
        {{27}, "TDemux"},
        {{28}, "TUnivReg"},
        {{29}, "TAdder"},
        {{30}, "TComp"},
        {{31}, "TDualMux"},
        {{32}, "TNor4"},
        {{33}, "TXCeiverNI"},
        {{34}, "TDemux24"},
        {{35}, "TBB3Sx8"},
        {{36}, "TDLat3S"},
        {{37}, "TDFF3S"},
        {{38}, "TBB541"},
        {{39}, "TCompEq"},
        {{40}, "TCounter163"},
        {{41}, "TXCeiver646"},
        {{42}, "TPullUp"},
        {{46}, "T393"},
        {{48}, "TJKFFLS"},
        {{49}, "TQSR"},
        {{50}, "TROM256"},
        {{51}, "T181"},
        {{52}, "T182"},
        {{53}, "T280"},
        {{54}, "TRAM1024"},
        {{58, 59, 61, 62, 63, 64, 65, 66, 67,  68,  69,  70,
          71, 72, 73, 74, 76, 78, 79, 80, 130, 131, 133, 138},
         "TAnd"},
        {{60, 75, 77, 81, 82, 139}, "TOr"},
        {{83}, "T7442"},
        {{84}, "T7445"},
        {{85}, "T7447"},
        {{88}, "T7456"},
        {{92}, "T7451LS"},
        {{98}, "T74192"},
        {{99}, "T74193"},
        {{100}, "T7473"},
        {{101}, "T7475"},
        {{102}, "T7477"},
        {{103}, "T74113"},
        {{104}, "T74123"},
        {{105}, "TBiDirectModel"},
        {{109}, "T7449"},
        {{110}, "T7482"},
        {{111}, "T7490"},
        {{112}, "T7491"},
        {{113}, "T7492"},
        {{114}, "T7493"},
        {{115}, "TSevenSegModel"},
        {{121}, "TRAM4K"},
        {{122}, "TROM4K"},
        {{124}, "TPullDown"},
        {{126, 164}, "TKeypadModel"},
        {{127}, "TToggleModel"},
        {{128}, "TDIP8Model"},
        {{129}, "T74247"},
        {{135, 136, 137}, "T468DFF"},
        {{140}, "TDemux159"},
        {{141}, "TComp8"},
        {{142}, "TDemux137"},
        {{143}, "TAOIGate"},
        {{144}, "T7448"},
        {{145}, "T7441"},
        {{146}, "TEncoder147"},
        {{147}, "TCounter160"},
        {{148}, "TCounter162"},
        {{149}, "T7455"},
        {{150}, "T134"},
        {{151}, "TDFF8"},
        {{152}, "T135"},
        {{153}, "TJKFF276"},
        {{154}, "TMux298"},
        {{155}, "T176"},
        {{156}, "T177"},
        {{157}, "T164"},
        {{158}, "T396"},
        {{159}, "T436"},
        {{160}, "T259"},
        {{161}, "T265"},
        {{162}, "TComp677"},
        {{163}, "TVCC"},
        {{165}, "TPortModel"},
        {{166}, "T7495"},
        {{167}, "T74191"},
        {{0,  1,  17,  19,  20,  21,  43,  55,  56,  57,  86,  87,  89,  90, 91,  93,
          95, 96, 106, 107, 108, 116, 117, 118, 119, 120, 123, 125, 134, -1, 168, 1000},
         "CDigitalModel"},
    };
    // Gathers the codes the table has tried, so that the loop at the end can tell when a code was
    // left out of the table itself.
    std::set<int> covered;
    for (const Case& k : cases) {
        for (int code : k.codes) {
            EXPECT_STREQ(DigitalModelClassOfCode(code), k.className) << code;
            covered.insert(code);
        }
    }
    // A code from 0 to 167 that no row lists fails here, even if the factory answers it. The
    // values -1, 168 and 1000 in the last row lie outside this range and show that unknown codes
    // get the base class.
    for (int code = 0; code <= 167; ++code) EXPECT_TRUE(covered.count(code)) << code;
}

// A new model must remember the exact code it was made from, because the class alone does not
// tell: 58 and 65 both build a TAnd. It starts with no owner part and no pins.
TEST(ModelFactory, BuiltClassesAreMadeWithTheirCode) {
    struct Case {
        int code;
        const char* className;
    };
    const Case cases[] = {{58, "TAnd"},           {65, "TAnd"},          {60, "TOr"},
                          {18, "TXOr"},           {32, "TNor4"},         {8, "TGround"},
                          {42, "TPullUp"},        {124, "TPullDown"},    {163, "TVCC"},
                          {29, "TAdder"},         {30, "TComp"},         {39, "TCompEq"},
                          {120, "CDigitalModel"}, {96, "CDigitalModel"}, {1000, "CDigitalModel"},
                          {0, "CDigitalModel"}};
    for (const Case& k : cases) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(k.code);
        // Stops the test on null, since the checks below dereference the model.
        ASSERT_NE(model, nullptr) << k.code;
        EXPECT_STREQ(model->GetClassRecord()->name, k.className) << k.code;
        EXPECT_EQ(model->GetTypeId(), k.code);
        EXPECT_EQ(model->GetOwnerPart(), nullptr);
        EXPECT_EQ(model->GetPinCount(), 0);
    }
}

TEST(ModelFactory, AClassNotInThisBuildGivesNothing) {
    // Whichever device classes are still to come, each of their codes must
    // answer null rather than a wrong model.
    int missing = 0;
    for (int code = 0; code < 1024; ++code) {
        const char* name = DigitalModelClassOfCode(code);
        // Skips the fallback class and classes that have a record. The string_view makes this a
        // comparison of the characters, not of two pointers.
        if (std::string_view(name) == "CDigitalModel" || ClassRecord::Find(name) != nullptr)
            continue;
        ++missing;
        EXPECT_EQ(CreateDigitalModelByClass(code), nullptr) << code << " " << name;
    }
    // With nothing missing, the loop has checked nothing, so the test reports itself as skipped
    // and not as passed.
    if (missing == 0) GTEST_SKIP() << "every device class is built";
}

// The class is chosen from the full number, but the model keeps only the low sixteen bits. 65536 +
// 58 is 65594, which has no device class and so builds a CDigitalModel, yet its type id reads 58,
// the code that would by itself give a TAnd.
TEST(ModelFactory, TheCodeIsHeldInSixteenBits) {
    std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(65536 + 58);
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetClassRecord()->name, "CDigitalModel");
    EXPECT_EQ(model->GetTypeId(), 58);
}

}  // namespace
