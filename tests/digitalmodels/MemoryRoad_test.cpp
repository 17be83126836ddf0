// The ROM of the starter parts database drawn as a user draws it, its
// contents loaded through its properties dialog: from a data file of
// address and value lines (lower case, comments after values, bare line
// feeds, an address out of range, the byte-order mark some editors open a
// UTF-8 file with), and from an empty edited text. A run through a
// test-vector file reads the words back on its outputs.
#include <gtest/gtest.h>

#include <fstream>

#include "digitalmodels/Memories.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/PLDModel.h"
#include "digitalmodels/PLDevice.h"
#include "editor/EditTextFieldDlg.h"
#include "platform/DialogRegistry.h"
#include "starter_drawing_support.h"
#include "vector_road_support.h"

namespace {

using namespace vectorroad;

class MemoryRoad : public StarterDrawingTest {
protected:
    // ROM4K with ports on A0 and A1 and on every output; the other
    // address lines and the active-low enable held low.
    CPart* DrawRom(CCktDoc& doc) {
        doc.SetCircuitMode(0);
        CPart* rom = PlaceInRow(doc, "ROM4K", "U1");
        CPart* low = PlaceInRow(doc, "Ground Digital", "LO1");
        if (rom == nullptr || low == nullptr) return nullptr;
        for (const char* name : {"A0", "A1"}) {
            CPart* port = PlaceInRow(doc, "Input", std::string("I_") + name);
            Join(doc, port, FirstPin(port), rom, name);
        }
        for (int a = 2; a < 12; ++a) Join(doc, low, FirstPin(low), rom, "A" + std::to_string(a));
        Join(doc, low, FirstPin(low), rom, "En");
        for (int bit = 0; bit < 8; ++bit) {
            const std::string name = "Out" + std::to_string(bit);
            CPart* port = PlaceInRow(doc, "Output_Port", "O_" + name);
            Join(doc, rom, name, port, FirstPin(port));
        }
        doc.wiringOutOfDate = true;
        EXPECT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        doc.LinkPartTraces();
        return rom;
    }

    // The word on the outputs while each of the addresses 0 to 3 is held
    // for 400 ns, read after the ROM's 100 ns delay; -1 when any output is
    // unknown.
    std::vector<int64_t> WordsRead(CCktDoc& doc) {
        constexpr int64_t kHold = 4 * kRow;
        TempFile vectors("rom-addresses.txt");
        {
            std::ofstream out(vectors.path, std::ios::binary);
            out << "Time\tI_A0\tI_A1\r\n0.0\t0\t0\r\n400.0\t1\t0\r\n800.0\t0\t1\r\n"
                   "1200.0\t1\t1\r\n1600.0\t-\t-\r\n";
        }
        const Traces traces = RunVectors(doc, vectors.path);
        std::vector<int64_t> words;
        for (int64_t address = 0; address < 4; ++address) {
            int64_t word = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const auto trace = traces.find("O_Out" + std::to_string(bit));
                if (trace == traces.end()) return {};
                const int64_t level = ValueAt(trace->second, address * kHold + kHold * 3 / 4);
                if (level != 0 && level != 1) {
                    word = -1;
                    break;
                }
                word |= level << bit;
            }
            words.push_back(word);
        }
        return words;
    }
};

TEST_F(MemoryRoad, ARomLoadedFromADataFileReadsItsWordsBackThroughARun) {
    CCktDoc doc;
    CPart* rom = DrawRom(doc);
    ASSERT_NE(rom, nullptr);
    TempFile contents("rom-contents.txt");
    {
        std::ofstream out(contents.path, std::ios::binary);
        out << "0 55\n0001 aA ; after the value\n' a comment line\n\n1000 12\n2 0f\n";
    }
    ui.AnswerFile(contents.path);
    {
        ScopedDialogHandler<CRomPropertiesDlgData> dialog([](CRomPropertiesDlgData& d) {
            EXPECT_TRUE(d.ChooseDataFile());
            return DialogResult::Ok;
        });
        rom->EditModel(nullptr, 1);
    }
    // Only the address past the last word is refused, with its line.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Illegal Address.  (0<= address <= 4095) at (or above) line 5"});
    ui.Clear();
    auto* model = dynamic_cast<TROM4K*>(rom->GetBehavior());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->dataFileName, contents.path);
    EXPECT_EQ(WordsRead(doc), (std::vector<int64_t>{0x55, 0xAA, 0x0F, -1}));
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

// Each text typed in Edit Data File, or, for the rows marked so, written
// as an editor writes a file and chosen with Set Data File.
TEST_F(MemoryRoad, ContentsTextsThroughTheDialog) {
    enum Road { kTyped, kDataFile };
    struct Case {
        const char* text;
        std::vector<std::string> messages;
        std::vector<int64_t> words;
        Road road = kTyped;
    };
    const Case cases[] = {
        {"", {}, {-1, -1, -1, -1}},
        {"\xEF\xBB\xBF"
         "0 55\r\n3 ff\r\n",
         {},
         {0x55, -1, -1, 0xFF},
         kDataFile},
        {"\xEF\xBB\xBF", {}, {-1, -1, -1, -1}, kDataFile},
        {"0 55", {}, {0x55, -1, -1, -1}},
        {"0000 55\r\n3 FF\r\n", {}, {0x55, -1, -1, 0xFF}},
        {"0 1FF\n1 01",
         {"Illegal content value.  (0<= value <= 255) at (or above) line 1"},
         {-1, 1, -1, -1}},
        {"0 11\n1\n2 22", {"Illegal Character. at (or above) line 2"}, {0x11, -1, -1, -1}},
        {"0 11\n1G 3\n", {"Illegal Character at (or above) line 2"}, {0x11, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCktDoc doc;
        CPart* rom = DrawRom(doc);
        ASSERT_NE(rom, nullptr);
        ui.Clear();
        TempFile file("rom-contents.txt");
        if (c.road == kDataFile) {
            std::ofstream(file.path, std::ios::binary) << c.text;
            ui.AnswerFile(file.path);
        }
        {
            ScopedDialogHandler<CEditTextFieldDlg> editor([&](CEditTextFieldDlg& e) {
                e.text = c.text;
                return DialogResult::Ok;
            });
            ScopedDialogHandler<CRomPropertiesDlgData> dialog([&](CRomPropertiesDlgData& d) {
                EXPECT_TRUE(c.road == kDataFile ? d.ChooseDataFile() : d.EditContentsText());
                return DialogResult::Ok;
            });
            rom->EditModel(nullptr, 1);
        }
        EXPECT_EQ(ui.Texts(), c.messages);
        ui.Clear();
        EXPECT_EQ(WordsRead(doc), c.words);
    }
}

// A circuit whose PLD equations were changed to complemented terms and
// whose ROM contents were typed, both in their dialogs, saves through the
// document's own save, opens again from the file with the same equations,
// the same contents and the same words on a run.
TEST_F(MemoryRoad, EditedEquationsAndContentsSaveAndReopenEqual) {
    CCktDoc doc;
    CPart* rom = DrawRom(doc);
    ASSERT_NE(rom, nullptr);
    auto* pld = dynamic_cast<TPLDevice*>(PlaceInRow(doc, "PLD", "PLD1"));
    ASSERT_NE(pld, nullptr);
    std::string equations = pld->GetPLDModel()->text;
    const size_t at = equations.find("Y0 = A * B");
    ASSERT_NE(at, std::string::npos);
    equations.replace(at, 10, "Y0 = /A * /B");
    const std::string contents = "0 5A\n1 a5 ; typed\n3 0\n";
    {
        ScopedDialogHandler<CPLDPropertiesDlgData> pldDialog([&](CPLDPropertiesDlgData& d) {
            d.EditDataFile(equations);
            return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
        });
        ScopedDialogHandler<CEditTextFieldDlg> editor([&](CEditTextFieldDlg& e) {
            e.text = contents;
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CRomPropertiesDlgData> romDialog([](CRomPropertiesDlgData& d) {
            EXPECT_TRUE(d.EditContentsText());
            return DialogResult::Ok;
        });
        pld->EditModel(nullptr, 1);
        rom->EditModel(nullptr, 1);
    }
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    const std::vector<int64_t> words = WordsRead(doc);
    EXPECT_EQ(words, (std::vector<int64_t>{0x5A, 0xA5, -1, 0}));

    TempFile saved("edited-devices.ckt");
    ASSERT_TRUE(doc.OnSaveDocument(saved.path)) << testing::PrintToString(ui.Texts());
    CCktDoc read;
    ASSERT_TRUE(read.OnOpenDocument(saved.path)) << testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    const TPLDmodel* reopenedPld = nullptr;
    const TROM4K* reopenedRom = nullptr;
    for (CPart* p : CircuitParts(read)) {
        if (auto* m = dynamic_cast<const TPLDmodel*>(p->GetBehavior())) reopenedPld = m;
        if (auto* m = dynamic_cast<const TROM4K*>(p->GetBehavior())) reopenedRom = m;
    }
    ASSERT_NE(reopenedPld, nullptr);
    ASSERT_NE(reopenedRom, nullptr);
    EXPECT_EQ(reopenedPld->text, equations);
    EXPECT_EQ(reopenedPld->formatCode, kPLDEquations);
    EXPECT_EQ(reopenedRom->contentsText, contents);
    read.wiringOutOfDate = true;
    ASSERT_TRUE(read.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    read.LinkPartTraces();
    EXPECT_EQ(WordsRead(read), words);
}

}  // namespace
