// The compound-file reader: what a well-formed file lists and holds, and
// damaged files that must fail without hanging or reading past the file.
#include "platform/CompoundFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/compound_writer_support.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;

class CompoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path keeps the tests of this fixture out of each other's files.
        dir = fs::temp_directory_path() /
              ("z9-compound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<uint8_t> Pattern(size_t size) {
        std::vector<uint8_t> bytes(size);
        // The multiple of 7 repeats every 256 bytes, so k / 256 is added to tell the blocks apart:
        // byte 0 is 0, while byte 256 is 1793 cut to 8 bits, which is 1. A sector read twice or
        // out of order then shows in a comparison.
        for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * 7 + k / 256);
        return bytes;
    }
    static std::vector<uint8_t> Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the next open. The trunc flag drops what an earlier case left under the same
        // name.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static uint32_t Word32(const std::vector<uint8_t>& b, size_t at) {
        // Low byte first. The top byte is made unsigned before its shift, since a value of 0x80 or
        // more moved up 24 bits doesn't fit an int. The caller must make sure that four bytes
        // exist from `at` on.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    }
    static void SetWord32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // A file with a large "Contents" stream (in the file's own sectors, not
    // the small-stream area) and an embedded item's storage.
    fs::path WriteSample(size_t size = 20000) {
        const fs::path path = dir / "sample.ckt";
        EXPECT_TRUE(WriteCompoundFile(path.string(), {{"Contents", Pattern(size)}}, {"Embedding 1"}));
        return path;
    }
    // The directory entry of the first root child named "Contents".
    static size_t ContentsEntry(const std::vector<uint8_t>& b) {
        const uint32_t sectorShift = b[0x1E] | b[0x1F] << 8;
        const size_t sector = size_t{1} << sectorShift;
        const uint32_t dirStart = Word32(b, 0x30);
        // Sector 0 comes after the header, hence the plus one: with a shift of 9 a sector has 512
        // bytes, and directory sector 1 starts at byte 1024.
        const size_t at = (dirStart + 1) * sector;
        for (size_t e = at; e + 128 <= b.size() && e < at + sector; e += 128) {
            // Names are stored with two bytes to a character, so the letters sit at even offsets.
            // Three letters are enough to tell this entry from the others in the sample.
            if (b[e] == 'C' && b[e + 2] == 'o' && b[e + 4] == 'n') return e;
        }
        ADD_FAILURE() << "no Contents entry in the first directory sector";
        return 0;
    }

    fs::path dir;
};

TEST_F(CompoundFileTest, ListsItsRootAndReadsAStreamWhole) {
    const fs::path path = WriteSample();
    EXPECT_TRUE(CompoundFile::HasSignature(path.string()));
    std::string error;
    std::unique_ptr<CompoundFile> file = CompoundFile::Open(path.string(), error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_THAT(file->Streams(), ElementsAre("Contents"));
    EXPECT_THAT(file->Storages(), ElementsAre("Embedding 1"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file->ReadStream("Contents", bytes, error)) << error;
    EXPECT_EQ(bytes, Pattern(20000));
    // The buffer still holds the 20000 bytes read above, so the empty check at the end shows that
    // a failed read clears its output.
    EXPECT_FALSE(file->ReadStream("Embedding 1", bytes, error)) << "a storage is no stream";
    EXPECT_FALSE(file->ReadStream("Missing", bytes, error));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(CompoundFileTest, ASmallStreamIsReadFromTheSmallStreamArea) {
    const fs::path path = dir / "small.ckt";
    // 300 bytes stay below the format's limit of 4096, from which a stream gets ordinary sectors
    // of its own.
    ASSERT_TRUE(WriteCompoundFile(path.string(), {{"Contents", Pattern(300)}, {"Other", {9}}}));
    std::string error;
    auto file = CompoundFile::Open(path.string(), error);
    ASSERT_NE(file, nullptr) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file->ReadStream("Contents", bytes, error)) << error;
    EXPECT_EQ(bytes, Pattern(300));
}

TEST_F(CompoundFileTest, DamagedFilesFailAndNeverHang) {
    const std::vector<uint8_t> good = Bytes(WriteSample());
    const size_t entry = ContentsEntry(good);
    const uint32_t sectorShift = good[0x1E] | good[0x1F] << 8;
    const size_t sector = size_t{1} << sectorShift;
    const uint32_t fatSector = Word32(good, 0x4C);
    // A directory entry holds the stream's first sector at 0x74 and its size at 0x78. The header's
    // word at 0x4C locates the first allocation table sector, where the four-byte slot n names the
    // sector that follows sector n.
    const uint32_t first = Word32(good, entry + 0x74);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"a stream far larger than the file",
         [&](std::vector<uint8_t>& b) { SetWord32(b, entry + 0x78, 0x7FFFFFF0u); }},
        {"a sector chain that loops on itself",
         [&](std::vector<uint8_t>& b) {
             // The slot of the first sector now names that same sector. With 512-byte sectors the
             // stream needs 40 of them, so a reader that merely counted would return the right
             // length filled with repeats; a failure is demanded instead.
             SetWord32(b, (fatSector + 1) * sector + 4 * first, first);
         }},
        {"a chain that runs into the header's sector numbers",
         [&](std::vector<uint8_t>& b) {
             // With 512-byte sectors this number stands for offset 0x1000000 * 512, which is 8
             // GiB. Computed in 32 bits it wraps to 0, where the header lies.
             SetWord32(b, (fatSector + 1) * sector + 4 * first, 0x00FFFFFFu);
         }},
        {"cut in half", [&](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"cut after the header", [&](std::vector<uint8_t>& b) { b.resize(512); }},
        {"no directory", [&](std::vector<uint8_t>& b) { SetWord32(b, 0x30, 0x00FFFFFFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const fs::path path = dir / "damaged.ckt";
        Put(path, bytes);
        std::string error;
        std::unique_ptr<CompoundFile> file = CompoundFile::Open(path.string(), error);
        std::vector<uint8_t> read;
        // Damage may be noticed at Open or only once the stream is read. Both are accepted, as
        // long as an error text is set and no partial data comes back.
        if (file != nullptr) {
            EXPECT_FALSE(file->ReadStream("Contents", read, error));
            EXPECT_TRUE(read.empty());
        }
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(CompoundFileTest, APlainFileIsNoCompoundFile) {
    const fs::path path = dir / "plain.ckt";
    Put(path, Pattern(1000));
    EXPECT_FALSE(CompoundFile::HasSignature(path.string()));
    std::string error;
    EXPECT_EQ(CompoundFile::Open(path.string(), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CompoundFile::Open((dir / "missing").string(), error), nullptr);
}

}  // namespace
