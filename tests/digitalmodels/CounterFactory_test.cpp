/*
 * Creates each counter and shift register model from its numeric code and checks its class name
 * and reported code, so that a changed or swapped code is noticed.
 */
#include <gtest/gtest.h>

#include "digitalmodels/ModelFactory.h"

namespace {

TEST(ModelFactory, CountersAndShiftRegistersKeepTheirCodes) {
    const std::pair<int, const char*> cases[] = {
        {147, "TCounter160"}, {6, "TCounter161"}, {148, "TCounter162"}, {40, "TCounter163"},
        {46, "T393"},         {2, "TUpDown"},     {98, "T74192"},       {99, "T74193"},
        {167, "T74191"},      {111, "T7490"},     {113, "T7492"},       {114, "T7493"},
        {155, "T176"},        {156, "T177"},      {112, "T7491"},       {166, "T7495"},
        {28, "TUnivReg"},     {157, "T164"},      {88, "T7456"}};
    for (const auto& [code, name] : cases) {
        const std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(code);
        ASSERT_NE(model, nullptr) << code;
        EXPECT_STREQ(model->GetClassRecord()->name, name) << code;
        // The code must also come back from the model itself.
        EXPECT_EQ(model->GetTypeId(), code);
    }
    // The rate multiplier comes by class name only.
    const std::unique_ptr<CDigitalModel> plain = CreateDigitalModelByClass(120);
    ASSERT_NE(plain, nullptr);
    // An unmapped code yields the plain base model and not null, so a null check alone would miss
    // a lost mapping.
    EXPECT_STREQ(plain->GetClassRecord()->name, "CDigitalModel");
    EXPECT_NE(ClassRecord::Find("T7497"), nullptr);
}

}  // namespace
