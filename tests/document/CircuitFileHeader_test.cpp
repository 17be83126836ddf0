// The start of a circuit file: the header written, the signature found
// behind foreign bytes, and a file that ends before its signature.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/CircuitFile.h"
#include "document/CktDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace circuitfileheader_test {

std::vector<uint8_t> Header(uint16_t version) {
    Archive ar;
    WriteCircuitHeader(ar, version);
    return ar.Bytes();
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CircuitFileHeader, WrittenHeaderHasTheFixedLayout) {
    const std::vector<uint8_t> bytes = Header(156);
    ASSERT_EQ(bytes.size(), kCircuitBodyOffset);
    ASSERT_EQ(bytes.size(), 142u);
    std::vector<uint8_t> want = {0, 0, 0, 0, 156, 0, 'V', '9', 'I', 'V', 'O', 'V', 'A', 0};
    want.insert(want.end(), 127, 'z');
    want.push_back(0);
    EXPECT_EQ(bytes, want);
}

TEST(CircuitFileHeader, SignatureScanFindsTheVersionBeforeTheSignature) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint16_t version;
        size_t end;  // position after the signature
    };
    const std::vector<uint8_t> partial = {'V', '9', 'I', 'X'};
    const Case cases[] = {
        {"well formed", Header(156), 156, 14},
        {"older version", Header(37), 37, 14},
        {"garbage in front", Concat({'g', 'a', 'r', 'b', 'V', '9'}, Header(99)), 99, 20},
        {"a broken signature in front", Concat(partial, Header(75)), 75, 18},
        // The version's low byte is the signature's first letter: the
        // attempt it starts fails on the high byte and the real one follows.
        {"version 86 begins like the signature", Header(86), 86, 14},
        {"version above 255", Header(0x1234), 0x1234, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive ar(c.bytes);
        EXPECT_EQ(ScanCircuitSignature(ar), c.version);
        EXPECT_EQ(ar.Position(), c.end);
        SkipCircuitFiller(ar);
        EXPECT_EQ(ar.Position(), c.end + kCircuitFillerSize);
    }
}

TEST(CircuitFileHeader, DocumentTakesTheVersionRead) {
    ScriptedUi ui;
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    CCktDoc doc;
    Archive ar(Header(53));
    ASSERT_TRUE(doc.ReadCircuitHeader(ar));
    EXPECT_EQ(doc.m_versionRead, 53);
    EXPECT_EQ(FileVersionRead, 53);
    EXPECT_TRUE(ui.Texts().empty());
}

// Every cut of the header before the signature's last byte fails the open
// with the message, and leaves the version as it stood.
TEST(CircuitFileHeader, EndOfFileBeforeTheSignatureFailsTheOpen) {
    const std::vector<uint8_t> whole = Concat({'x', 'V'}, Header(156));
    const size_t signatureEnd = 2 + 14;
    for (size_t cut = 0; cut < signatureEnd; ++cut) {
        SCOPED_TRACE(cut);
        ScriptedUi ui;
        FileVersionScope versions(140, kFileVersionCurrent);
        CCktDoc doc;
        doc.m_versionRead = 140;
        Archive ar(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_FALSE(doc.ReadCircuitHeader(ar));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Problem opening circuit."});
        EXPECT_EQ(doc.m_versionRead, 140);
        EXPECT_EQ(FileVersionRead, 140);
    }
    ScriptedUi ui;
    FileVersionScope versions(140, kFileVersionCurrent);
    CCktDoc doc;
    Archive ar(std::vector<uint8_t>(whole.begin(), whole.begin() + signatureEnd));
    EXPECT_TRUE(doc.ReadCircuitHeader(ar));
}

TEST(CircuitFileHeader, CutFillerIsAnArchiveError) {
    const std::vector<uint8_t> whole = Header(156);
    Archive ar(std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    ScanCircuitSignature(ar);
    EXPECT_THROW(SkipCircuitFiller(ar), ArchiveError);
}

}  // namespace circuitfileheader_test
