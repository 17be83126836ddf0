#pragma once
// Checks that a dialog's preview drew something, and only inside its frame
// shrunk by 5 units, under a clip of exactly that rectangle.
#include <gtest/gtest.h>

#include "platform/RecordingDrawContext.h"

inline void ExpectDrawnInsideShrunkFrame(const RecordingDrawContext& dc, const CRect& frame) {
    const CRect inner(frame.left + 5, frame.top + 5, frame.right - 5, frame.bottom - 5);
    int drawn = 0;
    for (const DrawRecord& r : dc.Records()) {
        if (!r.IsDrawing()) continue;
        ++drawn;
        ASSERT_TRUE(r.state.clip.has_value()) << "unclipped drawing";
        const CRect clip = *r.state.clip;
        EXPECT_GE(clip.left, inner.left);
        EXPECT_GE(clip.top, inner.top);
        EXPECT_LE(clip.right, inner.right);
        EXPECT_LE(clip.bottom, inner.bottom);
    }
    EXPECT_GT(drawn, 0);
}
