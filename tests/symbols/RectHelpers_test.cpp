// The rectangle and font helpers the symbols share with the rest of the
// program.
#include "model/RectHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RectHelpers, GrowAndOffsetMakeCopies) {
    const CRect r(10, 20, 30, 40);
    EXPECT_EQ(GrowRect4(r), CRect(6, 16, 34, 44));
    // Each edge moves by 4 on its own, so 5 - 4 = 1 and 0 + 4 = 4 turn an inverted rectangle into
    // one in order.
    EXPECT_EQ(GrowRect4(CRect(5, 5, 0, 0)), CRect(1, 1, 4, 4));  // no normalising
    EXPECT_EQ(OffsetRectCopy(r, -10, 5), CRect(0, 25, 20, 45));
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
}

TEST(RectHelpers, CopyLogFontCopiesEveryField) {
    LogFont source;
    source.height = -13;
    source.width = 7;
    source.escapement = 900;
    source.orientation = 900;
    source.weight = 700;
    source.italic = 1;
    source.underline = 1;
    source.strikeOut = 1;
    source.charSet = 2;
    source.outPrecision = 3;
    source.clipPrecision = 4;
    source.quality = 5;
    source.pitchAndFamily = 6;
    std::strcpy(source.faceName, "Courier New");
    LogFont destination;
    // The old face name is filled to its last byte so that leftovers would show if the copy did
    // not cover or end the name properly.
    std::memset(destination.faceName, 'x', sizeof destination.faceName);
    LogFont& result = CopyLogFont(destination, source);
    EXPECT_EQ(&result, &destination);
    EXPECT_EQ(destination, source);
    // Copying a font onto itself must leave it as it was and still return the destination.
    EXPECT_EQ(&CopyLogFont(destination, destination), &destination);
    EXPECT_EQ(destination, source);
}

}  // namespace
