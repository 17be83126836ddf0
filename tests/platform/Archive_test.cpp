#include "platform/Archive.h"

#include <gtest/gtest.h>

TEST(ArchiveTest, LongStringUsesEscalatingPrefix) {
    Archive ar;
    ar.WriteString(std::string(300, 'a'));
    const auto& b = ar.Bytes();
    ASSERT_EQ(b.size(), 3u + 300u);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 0x2C);
    EXPECT_EQ(b[2], 0x01);
}
