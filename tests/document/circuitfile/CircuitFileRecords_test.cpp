// The records other parts of the program own, reached through their
// interfaces at the places and versions the file gives them; graph-copy
// counts that name copies the engine interface does not hold are refused.
#include "document/CircuitFileRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "platform/ScriptedUi.h"

using namespace circuitfile;

namespace {

// Installs an implementation for the life of a test and puts the stand-in
// back after it.
template <class Interface>
class Installed {
public:
    Installed(std::unique_ptr<Interface> CircuitFileRecords::*slot,
              std::unique_ptr<Interface> replacement)
        : m_slot(slot), m_saved(std::move(CircuitFileRecords::Get().*slot)) {
        CircuitFileRecords::Get().*slot = std::move(replacement);
    }
    ~Installed() { CircuitFileRecords::Get().*m_slot = std::move(m_saved); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    std::unique_ptr<Interface> CircuitFileRecords::*m_slot;
    std::unique_ptr<Interface> m_saved;
};

// Results that record the last kind each write and read was asked for.
class KindResults : public ResultRecords {
public:
    void Write(Archive& ar, CCktDoc&, int lastKind) override { ar.WriteWord(uint16_t(lastKind)); }
    void Read(Archive& ar, CCktDoc&, int lastKind) override {
        read.emplace_back(ar.ReadWord(), lastKind);
    }
    std::vector<std::pair<int, int>> read;
};

TEST(CircuitFileRecords, ResultsAreAskedForTheKindsOfTheVersion) {
    // Below 34 the pin records take a form the writer does not make.
    const std::pair<uint16_t, int> cases[] = {{34, 21},  {35, 27},  {38, 27}, {39, 28},
                                              {115, 28}, {116, 29}, {156, 29}};
    for (const auto& [version, lastKind] : cases) {
        SCOPED_TRACE(version);
        auto results = std::make_unique<KindResults>();
        KindResults& seen = *results;
        Installed<ResultRecords> installed(&CircuitFileRecords::results, std::move(results));
        ScriptedUi ui;
        CCktDoc original;
        BuildSample(original);
        original.UpdateWires(false, true, false);
        CCktDoc read;
        ASSERT_TRUE(Open(read, WriteVersion(original, version)));
        EXPECT_EQ(seen.read, (std::vector<std::pair<int, int>>{{lastKind, lastKind}}));
    }
}

// Graph copies as tags: each copy's record is its tag and its kind, each
// later record the tag again with the record's number.
class TagCopies : public GraphCopyRecords {
public:
    int CopyCount(CCktDoc&) override {
        ++calls;
        if (calls > 1 && laterCount >= 0) return laterCount;
        return static_cast<int>(tags.size());
    }
    bool HasCopy(CCktDoc&, int index) override {
        return index < static_cast<int>(tags.size()) && tags[size_t(index)] != 0;
    }
    void WriteCopy(Archive& ar, CCktDoc&, int index) override {
        ar.WriteWord(tags[size_t(index)]);
        ar.WriteWord(uint16_t(index + 10));
    }
    void ReadCopy(Archive& ar, CCktDoc&, bool withKind) override {
        const uint16_t tag = ar.ReadWord();
        if (tag != dropped) tags.push_back(tag);
        if (withKind) ar.ReadWord();
    }
    void SkipSettings(Archive& ar, int) override { skipped.push_back(ar.ReadWord()); }
    void WriteSettings(Archive& ar, CCktDoc&, int index, int which) override {
        ar.WriteWord(uint16_t(tags[size_t(index)] * 10 + which));
    }
    void ReadSettings(Archive& ar, CCktDoc&, int index, int which) override {
        settings.push_back(ar.ReadWord());
        EXPECT_EQ(settings.back(), tags[size_t(index)] * 10 + which);
    }
    std::vector<uint16_t> tags;
    std::vector<int> settings;
    std::vector<int> skipped;
    uint16_t dropped = 0;
    int calls = 0;
    int laterCount = -1;
};

// The sample saved while the engine interface holds copies with these tags;
// the later records' counts answer `laterCount` when it is set.
std::vector<uint8_t> SaveWithCopies(const std::vector<uint16_t>& tags, int laterCount = -1) {
    CCktDoc original;
    BuildSample(original);
    auto copies = std::make_unique<TagCopies>();
    copies->tags = tags;
    copies->laterCount = laterCount;
    Installed<GraphCopyRecords> installed(&CircuitFileRecords::graphCopies, std::move(copies));
    return Save(original);
}

TEST(CircuitFileRecords, GraphCopiesComeBackWithTheirLaterRecords) {
    ScriptedUi ui;
    const std::vector<uint8_t> bytes = SaveWithCopies({1, 2});
    auto copies = std::make_unique<TagCopies>();
    TagCopies& read = *copies;
    Installed<GraphCopyRecords> installed(&CircuitFileRecords::graphCopies, std::move(copies));
    CCktDoc doc;
    ASSERT_TRUE(Open(doc, bytes)) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(read.tags, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(read.settings, (std::vector<int>{11, 21, 12, 22, 13, 23}));
}

TEST(CircuitFileRecords, TheLaterRecordsOfACopyTheReaderDropsAreReadAndDropped) {
    // The later records count the file's copies whatever the engine
    // interface asks for them, and a copy the reader keeps no copy of has
    // its records read past.
    ScriptedUi ui;
    const std::vector<uint8_t> bytes = SaveWithCopies({1, 2, 3}, 1);
    auto copies = std::make_unique<TagCopies>();
    TagCopies& read = *copies;
    read.dropped = 2;
    Installed<GraphCopyRecords> installed(&CircuitFileRecords::graphCopies, std::move(copies));
    CCktDoc doc;
    ASSERT_TRUE(Open(doc, bytes)) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(read.tags, (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(read.settings, (std::vector<int>{11, 31, 12, 32, 13, 33}));
    EXPECT_EQ(read.skipped, (std::vector<int>{21, 22, 23}));
}

TEST(CircuitFileRecords, TheStandInsKeepTheLayoutOfTheFile) {
    // A null title block, trace template and graph-settings document, and no
    // copies: a file of an older program with copies is refused, not misread.
    ScriptedUi ui;
    // The graph documents install their own records; the stand-ins are put
    // back for this test.
    Installed<GraphSettingsRecords> settings(&CircuitFileRecords::graphSettings,
                                             std::make_unique<GraphSettingsRecords>());
    const std::vector<uint8_t> bytes = SaveWithCopies({1});
    Installed<GraphCopyRecords> copies(&CircuitFileRecords::graphCopies,
                                       std::make_unique<GraphCopyRecords>());
    CCktDoc doc;
    EXPECT_FALSE(Open(doc, bytes));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Problem opening circuit."});
}

}  // namespace
