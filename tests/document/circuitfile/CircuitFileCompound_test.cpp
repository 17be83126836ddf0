// Circuits older than the plain file form, kept in a compound file's
// document stream: read from it, and saved again as plain files of the
// current version. The oldest ones (5, 12, 16) are written through the
// circuit writer at their version, whose forms follow the reader's gates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "circuit_file_support.h"
#include "circuit_fixtures.h"
#include "platform/ScriptedUi.h"
#include "platform/compound_writer_support.h"

namespace fs = std::filesystem;
using namespace circuitfile;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CompoundCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("z9-compound-ckt-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(CompoundCircuit, CircuitsOpenFromTheDocumentStreamAndSaveAsPlainFiles) {
    for (uint16_t version :
         {uint16_t{5}, uint16_t{12}, uint16_t{16}, uint16_t{37}, uint16_t{100}, kFileVersionCurrent}) {
        SCOPED_TRACE("version " + std::to_string(version));
        ScriptedUi ui;
        CCktDoc original;
        BuildSample(original);
        original.UpdateWires(false, true, false);
        const fs::path path = dir / ("old" + std::to_string(version) + ".ckt");
        ASSERT_TRUE(WriteCompoundFile(path.string(), {{"Contents", WriteVersion(original, version)}},
                                      {"Embedding 1"}));

        CCktDoc read;
        read.SetCompoundFileMode(true);
        ASSERT_TRUE(read.OnOpenDocument(path.string())) << ::testing::PrintToString(ui.Texts());
        EXPECT_FALSE(read.IsCompoundFileMode()) << "one open only";
        EXPECT_EQ(read.m_versionRead, version);
        // Text items of files before version 12 keep neither text nor place.
        std::vector<CPoint> expected = Positions(original);
        ASSERT_EQ(read.GetLetters().GetSize(), 1);
        const auto* letter = static_cast<CLetter*>(read.GetLetters().GetAt(0));
        if (version <= 11) {
            expected[expected.size() - 2] = expected.back() = CPoint(0, 0);
            EXPECT_EQ(letter->text, "");
        } else {
            EXPECT_EQ(letter->text, "Sample circuit");
        }
        EXPECT_EQ(Positions(read), expected);
        ASSERT_EQ(read.GetParts().GetSize(), original.GetParts().GetSize());
        // Versions that carry no default tolerances compare as if they had
        // the original's.
        if (!read.m_resTolerance.IsSpecified()) read.m_resTolerance = original.m_resTolerance;
        EXPECT_EQ(NetsAndLines(read), NetsAndLines(original));

        // The embedded item is named once, at the first save.
        ui.Clear();
        const fs::path saved = dir / "saved.ckt";
        ASSERT_TRUE(read.OnSaveDocument(saved.string()));
        EXPECT_THAT(ui.Texts(), ElementsAre(HasSubstr("(Embedding 1)")));
        ASSERT_TRUE(read.OnSaveDocument(saved.string()));
        EXPECT_EQ(ui.Texts().size(), 1u);
        CCktDoc again;
        ASSERT_TRUE(again.OnOpenDocument(saved.string()));
        EXPECT_EQ(again.m_versionRead, kFileVersionCurrent);
        EXPECT_EQ(Positions(again), Positions(read));
        EXPECT_EQ(NetsAndLines(again), NetsAndLines(read));
    }
}

TEST_F(CompoundCircuit, DamagedOrMissingDocumentStreamsFailTheOpen) {
    CCktDoc original;
    BuildSample(original);
    const std::vector<uint8_t> body = WriteVersion(original, 16);
    struct Case {
        const char* what;
        std::vector<CompoundStream> streams;
    };
    const Case cases[] = {
        {"no document stream", {{"Other", body}}},
        {"a document stream cut short",
         {{"Contents", std::vector<uint8_t>(body.begin(), body.begin() + body.size() / 2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        const fs::path path = dir / "damaged.ckt";
        ASSERT_TRUE(WriteCompoundFile(path.string(), c.streams));
        CCktDoc read;
        read.SetCompoundFileMode(true);
        EXPECT_FALSE(read.OnOpenDocument(path.string()));
        EXPECT_EQ(read.GetParts().GetSize(), 0);
        ASSERT_FALSE(ui.Texts().empty());
    }
    // Not a compound file at all.
    ScriptedUi ui;
    const fs::path path = dir / "plain.ckt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "just some text";
    }
    CCktDoc read;
    read.SetCompoundFileMode(true);
    EXPECT_FALSE(read.OnOpenDocument(path.string()));
    EXPECT_THAT(ui.Texts(), ElementsAre("Failed to open document."));
}

}  // namespace
