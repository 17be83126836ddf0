// How ngspice's printed lines are sorted into error, warning, note and
// comment lines of the engine protocol.

#include "EngineMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two levels of sorting are pinned here. ClassifyEngineMessage judges a single lower-case line by
// its words alone, while EngineMessageSorter is also told the stream and whether a circuit is
// loading, and lets earlier lines influence later ones. The sequences of printed lines go through
// ExpectSorted, where the order of the rows is part of what is tested. The cutting of overlong
// lines for the log is checked last, apart from the sorting.
TEST(EngineMessage, LinesAreSortedByWhatTheySay) {
    const struct {
        const char* lower;
        EngineMessageClass expected;
    } cases[] = {
        {"error on line 4 or its substitute:", EngineMessageClass::Error},
        {"error: circuit not parsed.", EngineMessageClass::Error},
        {"error: transient op failed, timestep too small", EngineMessageClass::Error},
        {"run simulation(s) aborted", EngineMessageClass::Error},
        {"could not find a valid modelname error", EngineMessageClass::Error},
        // Warnings stay warnings even when they speak of an error.
        {"warning: singular matrix:  check node v1#branch", EngineMessageClass::Warning},
        {"warning: error in parameter, default used", EngineMessageClass::Warning},
        {"trying gmin =   1.0000e-03 warning: further gmin increment", EngineMessageClass::Warning},
        {"get error: no such parameter", EngineMessageClass::Warning},
        {"note: starting dynamic gmin stepping", EngineMessageClass::Note},
        {"error: couldn't stop ngspice", EngineMessageClass::Note},
        {"doanalyses: pause requested", EngineMessageClass::Note},
        {"doing analysis at temp = 27.000000 and tnom = 27.000000", EngineMessageClass::Chatter},
        {"no. of data rows : 4", EngineMessageClass::Chatter},
        {"doanalyses: tran:  timestep too small; time = 6.9e-07, timestep = 1.25e-21: trouble "
         "with node \"b\"",
         EngineMessageClass::Error},
        {"", EngineMessageClass::Chatter},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyEngineMessage(c.lower), c.expected) << c.lower;
}

// Lines as ngspice prints them, in order, each with the stream it came on
// and whether a circuit was loading.
struct PrintedLine {
    const char* text;
    bool fromStderr;
    // The same kind of text counts differently with this flag: unheaded words on the error stream
    // are an error while loading and chatter during a run.
    bool loading;
    EngineMessageClass expected;
};

void ExpectSorted(const std::vector<PrintedLine>& lines) {
    // One sorter serves the whole list because it remembers the heading it is under. A fresh one
    // per line could not tell a warning's indented line from chatter.
    EngineMessageSorter sorter;
    for (const PrintedLine& l : lines)
        EXPECT_EQ(sorter.Sort(l.text, l.fromStderr, l.loading), l.expected) << l.text;
}

TEST(EngineMessage, AWarningsOwnLinesStayWarnings) {
    using C = EngineMessageClass;
    // The second "unrecognized parameter" line comes on the other stream and still belongs to the
    // warning, so a change of stream alone does not end it.
    ExpectSorted({
        {"Circuit: t", false, true, C::Chatter},
        {"Warning: Model issue on line 5 :", true, true, C::Warning},
        {"  .model dm d is=1e-14 foo=3 bar=2 ...", true, true, C::Warning},
        {"unrecognized parameter (foo) - ignored", true, true, C::Warning},
        {"unrecognized parameter (bar) - ignored", false, true, C::Warning},
        {"Doing analysis at TEMP = 27.000000 and TNOM = 27.000000", false, false, C::Chatter},
        // Once something else was said, an indented line is chatter again.
        {"  No. of Data Rows : 1", false, false, C::Chatter},
    });
}

TEST(EngineMessage, AnErrorsOwnLinesStayErrors) {
    using C = EngineMessageClass;
    // The third line has no indent and no word "error", yet it is still an error. The note then
    // ends that group, which is why the next indented line is chatter.
    ExpectSorted({
        {"Error on line 4 or its substitute:", true, true, C::Error},
        {"  r1 1 0 nosuchmodel", true, true, C::Error},
        {"could not find a valid modelname", true, true, C::Error},
        {"Note: No compatibility mode selected!", false, true, C::Note},
        {"  indented chatter after a note", false, true, C::Chatter},
        // A load's complaint on the error stream without a heading.
        {"unknown subckt: x1 a b sub", true, true, C::Error},
        {"Doing analysis at TEMP = 27.000000 and TNOM = 27.000000", false, false, C::Chatter},
        {"other words on the second stream during a run", true, false, C::Chatter},
    });
}

TEST(EngineMessage, LongLinesAreCutForTheLog) {
    // It starts as true so that the first check proves CutMessage clears the flag, not merely
    // leaves it alone.
    bool cut = true;
    EXPECT_EQ(CutMessage("short", cut), "short");
    EXPECT_FALSE(cut);
    // A text of exactly the limit is kept whole; cutting begins one character later.
    const std::string exact(kMaxMessageLength, 'x');
    EXPECT_EQ(CutMessage(exact, cut).size(), kMaxMessageLength);
    EXPECT_FALSE(cut);
    const std::string longer(50 * kMaxMessageLength, 'x');
    EXPECT_EQ(CutMessage(longer, cut).size(), kMaxMessageLength);
    EXPECT_TRUE(cut);
}

}  // namespace
