// The two written forms of the engine's output, byte for byte, and the end
// of a session being the last thing written.

#include "OutputSink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "Supervisor.h"
#include "engine/ValueRecord.h"

namespace {

// Everything a sink writes into a pipe, read after the sink closed.
std::string WrittenBy(OutputForm form, void (*write)(OutputSink&)) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    {
        OutputSink sink(fds[1], form);
        write(sink);
        sink.Close();
    }
    std::string bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
    close(fds[0]);
    return bytes;
}

TEST(OutputSink, BatchTextFormOfValuesAndProperties) {
    const struct {
        const char* what;
        std::string expected;
        bool (*append)(ProtocolText&);
    } cases[] = {
        {"real", "v(out)\t1.500000000e+00\n",
         [](ProtocolText& t) { return t.Record("v(out)", 1.5); }},
        {"complex", "v(out)\t2.500000000e-01\t-1.000000000e+00\n",
         [](ProtocolText& t) { return t.Record("v(out)", 0.25, -1.0); }},
        // No value is written the way the workbench reads as no value.
        {"no value", "v(out)\t-1.#IND00e+000\n",
         [](ProtocolText& t) {
             return t.Record("v(out)", std::numeric_limits<double>::quiet_NaN());
         }},
        // Beyond single precision: clamped, never an infinity.
        {"huge", "bv\t3.402823466e+38\n", [](ProtocolText& t) { return t.Record("bv", 1e99); }},
        {"property", "resistance 1.000000000e+03\n",
         [](ProtocolText& t) { return t.PropertyRow("resistance", 1000.0); }},
    };
    for (const auto& c : cases) {
        ProtocolText text(OutputForm::Text);
        EXPECT_TRUE(c.append(text)) << c.what;
        EXPECT_EQ(text.Bytes(), c.expected) << c.what;
    }
    ProtocolText refused(OutputForm::Text);
    EXPECT_FALSE(refused.Record("two words", 1.0));
    EXPECT_FALSE(refused.Record(std::string(kMaxRealRecordName + 1, 'n'), 1.0));
    EXPECT_TRUE(refused.Empty());
}

TEST(OutputSink, PipeFormCarriesBinaryRecords) {
    ProtocolText text(OutputForm::Binary);
    ASSERT_TRUE(text.Record("v(out)", 1.0));
    // 'A' + 11 (name, separator, four value bytes), 1.0f little-endian, LF.
    EXPECT_EQ(text.Bytes(), std::string("Lv(out) \x00\x00\x80\x3f\n", 13));
}

TEST(OutputSink, NothingFollowsTheLastLine) {
    const std::string bytes = WrittenBy(OutputForm::Text, [](OutputSink& sink) {
        sink.SendLine(">BEGINANAL_TRAN");
        sink.SendLast(">ABORTED");
        // A point that ngspice's thread delivers while it is being halted.
        ProtocolText late = sink.Begin();
        late.Line(">DATAB 1");
        late.Line(">ENDDATA");
        sink.Send(late, true);
        sink.SendLine(">ENDSESSION");
    });
    EXPECT_EQ(bytes, ">BEGINANAL_TRAN\n>ABORTED\n");
}

// The engine ends right after flushing its last line, with the sink still
// open: a flush must leave every queued byte in the pipe, framed, however
// little was queued and whichever thread was to write it.
TEST(OutputSink, AFlushLeavesEverythingQueuedInThePipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string bytes;
    {
        OutputSink sink(fds[1], OutputForm::Binary, true);
        sink.SendLine(">BEGINANAL_TRAN");
        ProtocolText point = sink.Begin();
        point.Line(">DATAB 0");
        ASSERT_TRUE(point.Record("out", 0.5));
        point.Line(">ENDDATA");
        sink.Send(point);
        sink.SendLast(">ENDSESSION");
        sink.Flush();
        // Read before the sink closes: nothing may be left to its writer.
        ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
        char chunk[4096];
        ssize_t n;
        while ((n = read(fds[0], chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
    }
    close(fds[0]);
    std::string payload;
    bool ended = false;
    size_t at = 0;
    while (at + kFrameHeader <= bytes.size()) {
        const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const size_t length = h[0] | h[1] << 8 | h[2] << 16 | size_t(h[3]) << 24;
        ASSERT_LE(at + kFrameHeader + length, bytes.size());
        payload.append(bytes, at + kFrameHeader, length);
        ended = ended || (h[4] & kFrameEndsSession) != 0;
        at += kFrameHeader + length;
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_TRUE(ended);
    EXPECT_EQ(payload, std::string(">BEGINANAL_TRAN\n>DATAB 0\nIout \x00\x00\x00\x3f\n"
                                   ">ENDDATA\n>ENDSESSION\n",
                                   56));
}

// Each frame says whether an analysis is open after it, so that the
// supervisor can complete one its worker left open in dying.
TEST(OutputSink, FramesSayWhetherAnAnalysisIsOpenAfterThem) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    OutputSink sink(fds[1], OutputForm::Binary, true);
    // The flag of the frames a flush wrote, the last one's.
    auto flushed = [&](const std::vector<std::string>& lines) {
        ProtocolText text = sink.Begin();
        for (const std::string& line : lines) text.Line(line);
        sink.Send(text);
        sink.Flush();
        std::string bytes;
        char chunk[4096];
        ssize_t n;
        while ((n = read(fds[0], chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
        EXPECT_GE(bytes.size(), kFrameHeader);
        return bytes.size() >= kFrameHeader && (bytes[4] & kFrameAnalysisOpen) != 0;
    };
    EXPECT_FALSE(flushed({"* a comment"}));
    EXPECT_TRUE(flushed({">BEGINANAL_TRAN"}));
    EXPECT_TRUE(flushed({">DATAB 0", ">ENDDATA"}));
    EXPECT_FALSE(flushed({">DATAB 1", ">ENDDATA", ">ENDANAL"}));
    EXPECT_FALSE(flushed({">NOTE next"}));
    EXPECT_TRUE(flushed({">ENDANAL", ">BEGINANAL_AC"}));
    EXPECT_FALSE(flushed({">ENDANAL"}));
    sink.Close();
    close(fds[0]);
}

}  // namespace
