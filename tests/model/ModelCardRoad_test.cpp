// A whole road: a model card read from a text file, split into tokens, its
// parameters parsed into values, kept in a circuit archive file and written
// back as .model text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "results/ChangingString.h"

namespace {

struct Parameter {
    std::string name;
    std::unique_ptr<CValue> value;
};

// Walks the text item by item, with pos carrying the place from one read to the next, and stops at
// the first empty item. An item without '=' that is not handled earlier is skipped.
std::vector<Parameter> ReadCard(const std::string& text, std::string& modelName) {
    std::vector<Parameter> params;
    size_t pos = 0;
    char stop = 0;
    std::string item;
    short number = 0;
    while (!(item = ReadItemFromBuffer(text, pos, stop)).empty()) {
        if (item == "*") {  // a comment line of the card
            CChangingString rest;
            // The rest of the line has to be consumed here, or a word such as "IS=1" inside a
            // comment would be taken for a parameter.
            ReadLineToCString(text, pos, rest);
            continue;
        }
        if (item == ".model") {
            modelName = ReadItemFromBuffer(text, pos, stop);
            ReadItemFromBuffer(text, pos, stop);  // the device kind
            continue;
        }
        if (item == "+") continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        // "TT=20n" splits at position 2 into the name "TT" and the value text "20n". The number
        // goes up only for parameters that are kept, so it equals the index in the list, which is
        // checked again after loading.
        params.push_back({item.substr(0, eq), std::make_unique<CValue>(item.substr(eq + 1).c_str(),
                                                                       kValueReal, number++)});
    }
    return params;
}

TEST(ModelCardRoad, FileToValuesToArchiveToModelText) {
    std::string text;
    ASSERT_TRUE(ReadTextFileToString(std::string(Z9_FIXTURES_DIR) + "/model/diode_card.txt", text));
    std::string modelName;
    const std::vector<Parameter> params = ReadCard(text, modelName);
    EXPECT_EQ(modelName, "D1N4148");
    ASSERT_EQ(params.size(), 8u);
    EXPECT_EQ(params[0].name, "IS");
    EXPECT_NEAR(params[0].value->GetReal(), 2.52e-9, 1e-15);
    EXPECT_NEAR(params[1].value->GetReal(), 0.568, 1e-7);
    EXPECT_NEAR(params[5].value->GetReal(), 20e-9, 1e-15);
    // 20 ns make 200 ticks, so one tick is 0.1 ns.
    EXPECT_EQ(params[5].value->GetTimeTicks(), 200);
    EXPECT_NEAR(params[7].value->GetReal(), 1e-6, 1e-12);

    // Through a circuit file and back, in both record forms.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("z9_model_card_" + std::to_string(::getpid()));
    {
        FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
        Archive out;
        out.WriteWord(FileVersionWritten);
        out.WriteCount(static_cast<uint32_t>(params.size()));
        for (const Parameter& p : params) {
            out.WriteString(p.name);
            // Each value is written twice, first as an object and then as a plain member record.
            // The reading loop must take them in this same order.
            out.WriteObject(p.value.get());
            out << *p.value;
        }
        out.WriteFile(file.string());
    }
    Archive in(Archive::ReadFile(file.string()));
    std::filesystem::remove(file);
    // The version word comes first in the file and sets the version for reading, so it must be
    // read before any value.
    FileVersionScope versions(in.ReadWord(), kFileVersionCurrent);
    const uint32_t count = in.ReadCount();
    ASSERT_EQ(count, params.size());
    std::string card = ".model " + modelName + " D(";
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = in.ReadString();
        std::unique_ptr<CValue> object(in.ReadObjectAs<CValue>());
        CValue member;
        in >> member;
        EXPECT_EQ(object->IsDifferent(*params[i].value), 0) << name;
        EXPECT_EQ(member.IsDifferent(*params[i].value), 0) << name;
        EXPECT_EQ(member.GetParamNumber(), static_cast<int16_t>(i));
        std::string target;
        card += object->FormatModelParameter(name, target, false, nullptr, "D1N4148");
    }
    card += ")";
    EXPECT_TRUE(in.AtEnd());
    // Each formatted parameter brings a space at both ends, which gives the double spaces between
    // them. Fractions are written without a leading zero, so 0.568 becomes ".568".
    EXPECT_EQ(card,
              ".model D1N4148 D( IS = 2.52n  RS = .568  N = 1.752  CJO = 4p  M = .4  TT = 20n "
              " BV = 75  IBV = 1u )");
}

}  // namespace
