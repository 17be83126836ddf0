// Records nested as deep as the program itself writes them: a wire of
// 200,000 segments is a chain of vertex and segment records each inside the
// one before. It saves and opens again on the deep stack; on a small stack
// the same file is a clear load error, not a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "model/wiring_support.h"
#include "platform/Archive.h"
#include "platform/DeepStack.h"
#include "platform/FileVersion.h"

namespace {

// One wire drawn as a chain of `segments` segments from (0,0) rightwards.
void BuildLongWire(TestCircuit& c, int segments) {
    CVertex* previous = c.AddVertex(0, 0);
    for (int i = 1; i <= segments; ++i) {
        CVertex* next = c.AddVertex(i * 10, 0);
        c.AddSegment(previous, next);
        previous = next;
    }
    c.AddWire("LONG");
}

std::vector<uint8_t> StoreLists(CCktDoc& doc) {
    Archive ar;
    doc.GetParts().Serialize(ar);
    doc.GetVertices().Serialize(ar);
    doc.GetSegments().Serialize(ar);
    doc.GetWires().Serialize(ar);
    return ar.Bytes();
}

void LoadLists(const std::vector<uint8_t>& bytes, CCktDoc& doc) {
    Archive in(bytes);
    {
        DocumentLoadScope loading(doc);
        in.ReadWhole([&] {
            doc.GetParts().Serialize(in);
            doc.GetVertices().Serialize(in);
            doc.GetSegments().Serialize(in);
            doc.GetWires().Serialize(in);
        });
    }
    doc.AdoptLoadedElements();
}

TEST(DeepNesting, AWireOf200000SegmentsSavesAndOpensAgain) {
    constexpr int kSegments = 200000;
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    std::vector<uint8_t> bytes;
    {
        TestCircuit original;
        BuildLongWire(original, kSegments);
        RunWithDeepStack([&] { bytes = StoreLists(original.doc); });
    }
    TestCircuit loaded;
    RunWithDeepStack([&] { LoadLists(bytes, loaded.doc); });
    ASSERT_EQ(loaded.doc.GetSegments().GetSize(), kSegments);
    ASSERT_EQ(loaded.doc.GetVertices().GetSize(), kSegments + 1);
    auto* last = static_cast<CSegment*>(loaded.doc.GetSegments().GetAt(kSegments - 1));
    EXPECT_EQ(last->GetEndPosition(1), (CPoint{kSegments * 10, 0}));
    auto* middle = static_cast<CVertex*>(loaded.doc.GetVertices().GetAt(kSegments / 2));
    EXPECT_EQ(middle->GetSegmentCount(), 2);
    // The list and both segment ends hold the middle vertex.
    EXPECT_EQ(middle->GetRefCount(), 3);
}

TEST(DeepNesting, NestingDeeperThanTheStackIsALoadErrorNotACrash) {
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    std::vector<uint8_t> bytes;
    {
        TestCircuit original;
        BuildLongWire(original, 20000);
        RunWithDeepStack([&] { bytes = StoreLists(original.doc); });
    }
    TestCircuit loaded;
    std::string error;
    RunWithDeepStack(
        [&] {
            try {
                LoadLists(bytes, loaded.doc);
            } catch (const ArchiveError& e) {
                error = e.what();
            }
        },
        size_t{1} << 20);
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    EXPECT_EQ(loaded.doc.GetVertices().GetSize(), 0);

    // Saving on that stack says the same instead of overflowing.
    TestCircuit original;
    BuildLongWire(original, 20000);
    std::string saveError;
    RunWithDeepStack(
        [&] {
            try {
                StoreLists(original.doc);
            } catch (const ArchiveError& e) {
                saveError = e.what();
            }
        },
        size_t{1} << 20);
    EXPECT_NE(saveError.find("nested too deeply"), std::string::npos) << saveError;
}

}  // namespace
