// The input-vector conversion and the "Edit Input Vector" dialog's checks.
#include "modeldialogs/InputVector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "digital/EngineTestVectors.h"
#include "platform/ScriptedUi.h"

namespace {

// One line table to convert and the outcome expected. The strength flag picks
// ExpandInputVectorStrength over ExpandInputVector, and the expected text is compared even for
// rows that fail.
struct ExpandCase {
    const char* name;
    const char* text;
    bool hex;
    int bits;
    bool strength;
    const char* expected;
    bool failed;
};

TEST(ExpandInputVector, ConvertsEachLineIntoBits) {
    // Bits come out lowest first: 5 in four bits is written 1 0 1 0, and hex 1F in eight bits is
    // five ones and three zeros. A strength letter is repeated on each bit, or dropped by the
    // plain conversion. Failing lines still give a full row: a missing or too large number counts
    // as zero, and a third token is ignored. A width of 66 puts two zeros above the 64 bits of the
    // number.
    const ExpandCase cases[] = {
        {"decimal", "0 5", false, 4, false, "0 1 0 1 0 \r\n", false},
        {"strength", "0 5S", false, 4, true, "0 1S 0S 1S 0S \r\n", false},
        {"strength ignored", "0 5S", false, 4, false, "0 1 0 1 0 \r\n", false},
        {"lower-case strength", "1u 3z ", false, 2, true, "1u 1Z 1Z \r\n", false},
        {"hex", "10n 1F", true, 8, false, "10n 1 1 1 1 1 0 0 0 \r\n", false},
        {"comments", "* time value\r\n' dropped\r\n; dropped too\n0 1", false, 1, true,
         "* time value\r\n0 1 \r\n", false},
        {"blank lines", "\r\n\r\n  0 2  \r\n\r\n", false, 2, true, "0 0 1 \r\n", false},
        {"time only", "0", false, 2, true, "0 0 0 \r\n", true},
        {"third token", "0 1 2", false, 2, true, "0 1 0 \r\n", true},
        {"beyond 64 bits", "0 99999999999999999999999", false, 2, true, "0 0 0 \r\n", true},
        {"64 bits", "0 FFFFFFFFFFFFFFFF", true, 66, false,
         "0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 0 \r\n",
         false},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        const ExpandedVector out = c.strength ? ExpandInputVectorStrength(c.text, c.hex, c.bits)
                                              : ExpandInputVector(c.text, c.hex, c.bits);
        EXPECT_EQ(out.text, c.expected);
        EXPECT_EQ(out.failed, c.failed);
        if (c.failed) {
            // Exactly one message per failing table, and the count must hold before the first is
            // read. Searching backwards from position 0 makes this a test of the beginning.
            ASSERT_EQ(ui.Texts().size(), 1u);
            EXPECT_EQ(ui.Texts()[0].rfind("Error in line: ", 0), 0u);
        } else {
            EXPECT_TRUE(ui.Texts().empty());
        }
    }
}

TEST(ExpandInputVector, TheTestVectorLoaderConvertsWithTheSourceMode) {
    EXPECT_EQ(BuildDigitalSourceWaveform()("0 3\r\n", InputVectorMode(2, false)), "0 1 1 \r\n");
    // Hex A is 1010, written lowest bit first as 0 1 0 1. A mode of 0, below, returns the text
    // unconverted.
    EXPECT_EQ(BuildDigitalSourceWaveform()("0 A\r\n", InputVectorMode(4, true)), "0 0 1 0 1 \r\n");
    EXPECT_EQ(BuildDigitalSourceWaveform()("0 3\r\n", 0), "0 3\r\n") << "no width given";
}

struct DialogCase {
    const char* name;
    const char* text;
    int bits;
    bool closes;
    // Null when the dialog should close; then the converted text is checked instead.
    const char* message;
};

TEST(InputVectorDlg, OkClosesOnlyOnAGoodTable) {
    // The widths 0 and 65 lie just outside the allowed range on either side. The bad line has a
    // time but no value, and the message quotes that line.
    const DialogCase cases[] = {
        {"good", "0 1\r\n1u 0", 1, true, nullptr},
        {"bad line", "0 1\r\n1u", 1, false, "Error in line: 1u"},
        {"no bits", "0 1", 0, false, "# of Bits must be from 1 to 64."},
        {"too many bits", "0 1", 65, false, "# of Bits must be from 1 to 64."},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        CInputVectorDlg dlg;
        dlg.timeValueText = c.text;
        dlg.bitCount = c.bits;
        EXPECT_EQ(dlg.OnOk(), c.closes);
        if (c.message != nullptr) {
            ASSERT_FALSE(ui.Texts().empty());
            EXPECT_EQ(ui.Texts().back(), c.message);
        } else {
            EXPECT_EQ(dlg.converted, "0 1 \r\n1u 0 \r\n");
        }
    }
}

TEST(InputVectorDlg, LoadFromFileReplacesTheTableOrNamesTheFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "z9_input_vector_test.txt";
    {
        std::ofstream out(file);
        // Written with bare line feeds; the loaded table is expected with carriage returns added.
        out << "0 1\n5n 0\n";
    }
    ScriptedUi ui;
    CInputVectorDlg dlg;
    dlg.timeValueText = "* time value";
    ui.AnswerFile(file.string());
    dlg.LoadFromFile();
    EXPECT_EQ(dlg.timeValueText, "0 1\r\n5n 0\r\n");
    std::filesystem::remove(file);
    // Names the file just deleted, so this load fails. The table must keep its earlier text and
    // the message must contain the path.
    ui.AnswerFile(file.string());
    dlg.LoadFromFile();
    EXPECT_EQ(dlg.timeValueText, "0 1\r\n5n 0\r\n");
    EXPECT_NE(ui.Texts().back().find(file.string()), std::string::npos);
}

}  // namespace
