// RAM and ROM devices: the contents text with its messages, data files, and
// the memories on wires run by the kernel, also after a trip through the
// archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "digital/digital_support.h"
#include "digitalmodels/Memories.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// The index is not range-checked, so callers must name addresses within the ROM's size.
std::vector<int64_t> Words(const TROM& rom, std::initializer_list<size_t> at) {
    std::vector<int64_t> out;
    for (size_t i : at) out.push_back(rom.words[i]);
    return out;
}

// Messages must match in number and order. An address missing from the map is checked to be still
// -1, so a case also proves that nothing else was written.
struct ContentsCase {
    const char* text;
    std::vector<std::string> messages;
    std::map<size_t, int64_t> words;  // the others stay -1
};

TEST(MemoryContents, ReadsPairsAndReportsFaultsWithTheirLines) {
    // Numbers are hexadecimal in either case, and a repeated address keeps the last value. An
    // out-of-range address or value drops only its own line: 20 is 32, past 31, yet the next line
    // still loads 4 at 3. A bad character or a missing value ends the reading, so "5 6" after "1G
    // 4" is not loaded, while words read before the fault stay. Twenty significant digits are
    // refused, but leading zeros are harmless.
    const ContentsCase cases[] = {
        {"0 3F\n1A 07 ; a comment\n", {}, {{0, 0x3F}, {0x1A, 7}}},
        {"", {}, {}},
        {"1f ff\n1F FE", {}, {{31, 0xFE}}},
        {"' heading\n\n  2\t10 'x\n", {}, {{2, 0x10}}},
        {"20 1\n3 4\n",
         {"Illegal Address.  (0<= address <= 31) at (or above) line 1"},
         {{3, 4}}},
        {"1F 100\n", {"Illegal content value.  (0<= value <= 255) at (or above) line 1"}, {}},
        {"1G 4\n5 6\n", {"Illegal Character at (or above) line 1"}, {}},
        {"1 2\n7\n8 9\n", {"Illegal Character. at (or above) line 2"}, {{1, 2}}},
        {"1 2\n7;x\n", {"Illegal Character. at (or above) line 2"}, {{1, 2}}},
        {"x 1\n", {"Illegal Character. at (or above) line 1"}, {}},
        {"3 12345678901234567890\n4 5\n", {"Illegal Character at (or above) line 1"}, {}},
        {"3 0000000000000000012\n", {}, {{3, 0x12}}},
    };
    for (const ContentsCase& k : cases) {
        ScriptedUi ui;
        // A fresh ROM for each case keeps words of one text from showing up in the next.
        TROM32 rom;
        rom.SetContentsFromText(k.text);
        EXPECT_EQ(ui.Texts(), k.messages) << k.text;
        for (size_t i = 0; i < 32; ++i) {
            const auto it = k.words.find(i);
            EXPECT_EQ(rom.words[i], it == k.words.end() ? -1 : it->second) << k.text << " @" << i;
        }
    }
}

// Limits differ by class: TROM256 takes full 32-bit values, kept positive in 64-bit words, while
// TRAM16x4 takes at most 15. Unnamed words default to -1, except in TRAM1024, where they are 0.
TEST(MemoryContents, EachClassHasItsLimitsAndDefault) {
    ScriptedUi ui;
    TROM256 wide;
    wide.SetContentsFromText("FF FFFFFFFF\n0 1\n");
    EXPECT_EQ(Words(wide, {0, 1, 255}), (std::vector<int64_t>{1, -1, 0xFFFFFFFFll}));
    TROM4K big;
    // 1000 is hexadecimal, so it is 4096, one past the last address.
    big.SetContentsFromText("FFF AB\n1000 1\n");
    EXPECT_EQ(big.words[4095], 0xAB);
    TRAM16x4 small;
    // 10 is 16 here, one more than four bits can hold.
    small.SetContentsFromText("F F\n3 10\n");
    EXPECT_EQ(small.initialWords[15], 15);
    EXPECT_EQ(small.initialWords[0], -1);
    TRAM1024 kilo;
    kilo.SetContentsFromText("3FF 80\n");
    EXPECT_EQ(kilo.initialWords[1023], 0x80);
    EXPECT_EQ(kilo.initialWords[0], 0);
    TRAM4K four;
    four.SetContentsFromText("");
    EXPECT_EQ(four.initialWords[0], -1);
    // One ui collects the messages of all the memories, so their order follows the order of the
    // calls above.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Illegal Address.  (0<= address <= 4095) at (or above) line 2",
                              "Illegal content value.  (0<= value <= 15) at (or above) line 2",
                          }));
}

TEST(MemoryContents, DataFileWithBareLineFeedsReadsTheSame) {
    ScriptedUi ui;
    const auto dir = std::filesystem::temp_directory_path() / "z9_memory_contents";
    std::filesystem::create_directories(dir);
    const std::string unix = (dir / "unix.txt").string(), dos = (dir / "dos.txt").string();
    // Binary mode keeps the line ends exactly as written on platforms that would otherwise
    // translate them.
    std::ofstream(unix, std::ios::binary) << "0 11\n1 22 ' two\n1F 33\n";
    std::ofstream(dos, std::ios::binary) << "0 11\r\n1 22 ' two\r\n1F 33\r\n";
    TROM32 a, b;
    a.dataFileName = unix;
    b.dataFileName = dos;
    a.LoadDataFile();
    b.LoadDataFile();
    EXPECT_EQ(a.words, b.words);
    EXPECT_EQ(Words(a, {0, 1, 31}), (std::vector<int64_t>{0x11, 0x22, 0x33}));
    // The stored texts must match too, not just the words, so the two kinds of line end have to be
    // brought to one form.
    EXPECT_EQ(a.contentsText, b.contentsText);
    TROM32 missing;
    missing.dataFileName = (dir / "none.txt").string();
    missing.contentsText = "0 1";
    // A file that cannot be opened gives one message and leaves the text already held in place.
    missing.LoadDataFile();
    EXPECT_EQ(missing.contentsText, "0 1");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"null file pointer"}));
    std::filesystem::remove_all(dir);
}

TEST(MemoryContents, RomEdifTextCarriesABalancedContentsText) {
    // The property is itself enclosed in parentheses, so a text with an unclosed one would upset
    // the nesting of everything after it; such a text is left out of the output altogether.
    TROM32 rom;
    rom.contentsText = "0 1 ; (a)";
    EXPECT_NE(rom.WriteEdifProperties().find("(property Text\r\n0 1 ; (a))\r\n"), std::string::npos);
    rom.contentsText = "0 1 ; (a";
    EXPECT_EQ(rom.WriteEdifProperties().find("(property Text"), std::string::npos);
}

// ---- on wires ------------------------------------------------------------------------------

struct MemoryBench {
    // Builds one memory with a wire on every pin, named after the pin. Each output sits alone on
    // its wire, and each other pin gets a TestSource, kept in sources under the pin's name so that
    // tests can drive it.
    explicit MemoryBench(int type, const PinSetup& pins) {
        memory = c.Add<TCustomDev>("U1", type, pins, "10n");
        for (int i = 0; i < memory->GetModelPinCount(); ++i) {
            TModelPin* pin = memory->GetModelPin(i);
            const std::string name = pin->GetName();
            if (pin->IsOutput()) {
                c.Join(name, {{memory, name}});
            } else {
                auto* source = static_cast<TestSource*>(c.Place("S_" + name, TestSource::Make()));
                sources[name] = source;
                c.Join(name, {{source, "port"}, {memory, name}});
            }
        }
    }
    // Resets the simulation before setting the sources to 0, then runs a step so that the memory
    // settles on known inputs. Levels set before Start are overwritten, so tests call Set only
    // afterwards.
    void Start() {
        c.doc.initialConditionMode = 0;
        c.doc.alertViolations = 0;
        c.doc.ResetDigitalSim(0);
        for (auto& [name, source] : sources) source->Set(c.doc, 0);
        Step();
    }
    // at() throws for a name that is not a driven pin, so a misspelt pin fails the test instead of
    // being ignored.
    void Set(const std::string& pin, int level) { sources.at(pin)->Set(c.doc, level); }
    // Bit i of the value goes to the pin named prefix plus i. With prefix A, 5 bits and value 3,
    // A0 and A1 become 1 and A2 to A4 become 0.
    void SetNumber(const std::string& prefix, int bits, int64_t value) {
        for (int i = 0; i < bits; ++i) Set(prefix + std::to_string(i), (value >> i) & 1);
    }
    // Set only changes a source; the outputs follow after a step. The interval has to cover the
    // memory's 10n delay, because tests read the outputs after a single step.
    void Step() {
        c.doc.stepInterval.SetInteger(1000);
        c.doc.StepDigitalSim();
    }
    // The output wires as a number; -1 when one is not 0 or 1.
    int64_t Out(int bits) const {
        // Bit 0 comes from Out0, so levels 0, 1, 0, 1 on Out0 to Out3 give 10. A result of -1
        // doesn't tell an unknown output from a floating one; OutLevel and OutStrength do.
        int64_t value = 0;
        for (int i = 0; i < bits; ++i) {
            const CWire* wire = c.doc.FindWireByName("Out" + std::to_string(i));
            if (wire->level != 0 && wire->level != 1) return -1;
            value |= int64_t{wire->level} << i;
        }
        return value;
    }
    int OutLevel(int bit) const { return c.doc.FindWireByName("Out" + std::to_string(bit))->level; }
    int OutStrength(int bit) const {
        return c.doc.FindWireByName("Out" + std::to_string(bit))->strength;
    }

    // Declared before the circuit, so it exists before the devices are built and outlives them.
    ScriptedUi ui;
    DigitalCircuit c;
    TCustomDev* memory = nullptr;
    std::map<std::string, TestSource*> sources;
};

// Only the outputs are listed; the benches still find address, data and control pins on the
// device.
PinSetup OutputsOf(int bits) {
    PinSetup setup;
    for (int i = 0; i < bits; ++i) setup.outputs.push_back("Out" + std::to_string(i));
    return setup;
}

TEST(MemoryRun, Rom32ReadsItsWordsFloatsWhenDisabledAndIsUnknownOnAnUnknownAddress) {
    MemoryBench b(4, OutputsOf(8));
    // Eight outputs, five address lines and En.
    ASSERT_EQ(b.memory->GetModelPinCount(), 14);
    b.memory->SetContentsFromText("0 5A\n3 C3\n1F 7E\n");
    b.Start();
    b.Set("En", 1);
    b.SetNumber("A", 5, 3);
    b.Step();
    EXPECT_EQ(b.Out(8), 0xC3);
    b.SetNumber("A", 5, 31);
    b.Step();
    EXPECT_EQ(b.Out(8), 0x7E);
    b.SetNumber("A", 5, 4);  // a word the text does not name
    b.Step();
    EXPECT_EQ(b.Out(8), -1);
    EXPECT_EQ(b.OutLevel(0), -1);
    b.Set("A2", -1);
    b.Step();
    // Strength separates the two cases: an unknown address still drives at 3, while a disabled ROM
    // drops to 1 and floats.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.OutLevel(i), -1);
        EXPECT_EQ(b.OutStrength(i), 3);
    }
    b.Set("En", 0);
    b.Step();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.OutStrength(i), 1) << i;
}

TEST(MemoryRun, Rom4KIsEnabledByALowWireWhateverItsStoredFlag) {
    MemoryBench b(122, OutputsOf(8));
    // Clears the flag that would mark En as active low; the ROM must still be enabled by a 0.
    b.memory->FindModelPin("En")->isInverted = 0;
    b.memory->SetContentsFromText("ABC 99\n");
    b.Start();
    b.SetNumber("A", 12, 0xABC);
    b.Set("En", 0);
    b.Step();
    EXPECT_EQ(b.Out(8), 0x99);
    b.Set("En", 1);
    b.Step();
    EXPECT_EQ(b.OutStrength(0), 1);
}

TEST(MemoryRun, Ram16x4StoresAnUnknownBitAsItCame) {
    MemoryBench b(5, OutputsOf(4));
    b.Start();
    b.Set("G1", 1);
    b.SetNumber("A", 4, 6);
    b.SetNumber("In", 4, 0b1011);
    // Replaces bit 2 of the number just set, so the data on In0 to In3 is 1, 1, unknown, 1.
    b.Set("In2", -1);
    // 0 writes and 1 reads. The outputs float during the write, hence strength 1 before the read
    // and the stored bits after it.
    b.Set("Read/Write", 0);
    b.Step();
    EXPECT_EQ(b.OutStrength(0), 1);
    b.Set("Read/Write", 1);
    b.Step();
    EXPECT_EQ(b.OutLevel(0), 1);
    EXPECT_EQ(b.OutLevel(1), 1);
    EXPECT_EQ(b.OutLevel(2), -1);
    EXPECT_EQ(b.OutLevel(3), 1);
    // With the direction unknown the chip is still selected, so it drives unknown levels rather
    // than floating.
    b.Set("Read/Write", -1);
    b.Step();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.OutLevel(i), -1);
    b.Set("G1", 0);
    b.Step();
    EXPECT_EQ(b.OutStrength(0), 1);
}

TEST(MemoryRun, Ram1024IsUnknownAfterResetUntilWrittenAndStoresUnknownForAnUndrivenBit) {
    MemoryBench b(54, OutputsOf(8));
    b.Start();
    b.Set("G1", 1);
    b.Set("Read/Write", 1);
    b.SetNumber("A", 10, 700);
    b.Step();
    // Word 700 has not been written since the reset.
    EXPECT_EQ(b.Out(8), -1);
    b.SetNumber("In", 8, 0x5C);
    b.Set("Read/Write", 0);
    b.Step();
    b.Set("Read/Write", 1);
    b.Step();
    EXPECT_EQ(b.Out(8), 0x5C);
    // A write with one undriven data bit stores an unknown word.
    b.SetNumber("A", 10, 701);
    // A level of -2 leaves the pin undriven.
    b.Set("In3", -2);
    b.Set("Read/Write", 0);
    b.Step();
    b.Set("Read/Write", 1);
    b.Step();
    EXPECT_EQ(b.Out(8), -1);
    // In0 was a clean 0, so an unknown level here shows that the whole word was lost, unlike the
    // 16x4 RAM, which keeps its bits apart.
    EXPECT_EQ(b.OutLevel(0), -1);
    // A read with Read/Write unknown neither writes nor drives known outputs.
    b.SetNumber("A", 10, 700);
    // Data different from the stored 0x5C makes an accidental write visible in the last read.
    b.SetNumber("In", 8, 0x11);
    b.Set("Read/Write", -1);
    b.Step();
    EXPECT_EQ(b.Out(8), -1);
    b.Set("Read/Write", 1);
    b.Step();
    EXPECT_EQ(b.Out(8), 0x5C);
}

TEST(MemoryRun, Ram4KInMode4ReadsItsContentsTextAfterTheArchive) {
    // Fixes the archive version for writing and reading alike for the length of the test.
    FileVersionScope versions(156, 156);
    MemoryBench b(121, OutputsOf(8));
    auto* ram = static_cast<TRAM4K*>(b.memory);
    ram->contentsText = "10 AA\nFFF 01\n";
    ram->SetContentsFromText(ram->contentsText);
    // Mode 4 makes a reset fill the memory from the words of the contents text.
    ram->initialMode = 4;
    DigitalCircuit copy;
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(b.c, copy);
    ASSERT_EQ(read.count("U1"), 1u);
    auto* back = dynamic_cast<TRAM4K*>(read.at("U1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->initialMode, 4);
    EXPECT_EQ(back->contentsText, "10 AA\nFFF 01\n");
    EXPECT_EQ(back->initialWords[0x10], 0xAA);
    copy.doc.initialConditionMode = 0;
    // memory is filled by the reset, not by the load, so it is checked only after this call.
    // Address 0 is not in the text and comes out as -1.
    copy.doc.ResetDigitalSim(0);
    EXPECT_EQ(back->memory[0xFFF], 1);
    EXPECT_EQ(back->memory[0], -1);
}

TEST(MemoryRun, AMemoryLackingAPinSkipsItsEvaluationWithAMessage) {
    ScriptedUi ui;
    DigitalCircuit c;
    auto* rom = c.Add<TCustomDev>("U1", 4, OutputsOf(8));
    // The memory finds its pins by name, so a renamed one counts as missing.
    rom->GetModelPin(5)->m_name = PinName("Enable");
    c.doc.initialConditionMode = 0;
    c.doc.ResetDigitalSim(0);
    ASSERT_FALSE(ui.Texts().empty());
    // Only the first text is checked, since the message may come more than once.
    EXPECT_EQ(ui.Texts().front(), "One or more pins are not defined.");
}

TEST(MemoryRun, ResetModesOfTheRams) {
    ScriptedUi ui;
    TRAM16x4 ram;
    // A is binary 1010, so row 2 has bit 0 at 0 and bit 1 at 1. Row 0 is not named and stays
    // unknown in mode 4.
    ram.SetContentsFromText("2 A\n");
    struct Case {
        int mode;
        int32_t bit0Row2, bit1Row2, bit0Row0;
    };
    // Modes 0, 1 and 2 fill every checked bit with 0, 1 and unknown, ignoring the text; mode 4
    // uses it.
    for (const Case& k : {Case{0, 0, 0, 0}, Case{1, 1, 1, 1}, Case{2, -1, -1, -1},
                          Case{4, 0, 1, -1}}) {
        ram.initialMode = k.mode;
        ram.ResetState(nullptr, nullptr, false);
        EXPECT_EQ(ram.memory[2][0], k.bit0Row2) << k.mode;
        EXPECT_EQ(ram.memory[2][1], k.bit1Row2) << k.mode;
        EXPECT_EQ(ram.memory[0][0], k.bit0Row0) << k.mode;
    }
    // Mode 3 has no predictable pattern to compare with, so the test asks only that every bit is a
    // known level.
    ram.initialMode = 3;
    ram.ResetState(nullptr, nullptr, false);
    for (auto& row : ram.memory)
        for (int32_t bit : row) EXPECT_TRUE(bit == 0 || bit == 1);
}

}  // namespace

namespace {

// Random texts over the characters the reader treats specially, and cut or
// spoiled archive records of every memory class: messages at most, never a
// crash or a leak.
TEST(MemoryRobustness, FuzzedContentsAndRecords) {
    ScriptedUi ui;
    const char alphabet[] = "0123456789abcdefABCDEFgG \t\r\n;'\xff-x";
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the higher ones are
        // used.
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(next() % 80);
        // The subtraction leaves out the terminating zero of the array.
        for (int i = 0; i < length; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
        TROM32 a;
        TROM256 b;
        TROM4K c;
        TRAM16x4 d;
        TRAM1024 e;
        TRAM4K f;
        for (TCustomDev* m : std::initializer_list<TCustomDev*>{&a, &b, &c, &d, &e, &f})
            m->SetContentsFromText(text);
    }
    FileVersionScope versions(156, 156);
    for (TCustomDev* original : std::initializer_list<TCustomDev*>{
             new TROM32, new TROM256, new TROM4K, new TRAM16x4, new TRAM1024, new TRAM4K}) {
        original->contentsText = "0 1\n1 2\n";
        Archive out;
        out.WriteObject(original);
        const std::vector<uint8_t> bytes = out.Bytes();
        // Cuts the record at every third byte, from an empty one up to nearly the full length.
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            Archive in(part);
            try {
                // The unique_ptr frees the object even when Adopt or FinishLoad throws.
                // ArchiveError is the one exception accepted for a cut record; another type would
                // fail the test.
                std::unique_ptr<Persistent> read(in.ReadObject());
                if (read == nullptr) continue;
                in.Adopt(read.get());
                in.FinishLoad();
            } catch (const ArchiveError&) {
            }
        }
        delete original;
    }
}

}  // namespace
