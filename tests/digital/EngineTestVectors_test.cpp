// "Load Test Vector File...": columns of a vector table become the
// time-value tables and waveforms of the engine digital sources (the
// code-model parts whose model is a "d_source") of their names.
#include "digital/EngineTestVectors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/XRezerBehavior.h"
#include "digital/digital_trace_support.h"
#include "digitalmodels/DigitalModelPin.h"
#include "platform/ScriptedUi.h"

namespace {

// An engine digital source as the parts database makes one: a code-model
// behavior whose process model is of the "d_source" type and holds the
// waveform in its first value.
CXRezerBehavior* NewEngineSource(const std::string& name, int bits, bool hexadecimal) {
    auto* type = new CPrimitiveModelType;
    type->m_identifiers = {"d_source"};
    auto* model = new CPrimitiveModel;
    model->SetModelType(type);
    model->SetName("DS_" + name);
    model->AddValue(std::make_unique<CValue>(kValueString, 0));
    auto* behavior = new CXRezerBehavior;
    auto* pin = new TModelPin("Out", 0);
    pin->m_domain = kDomainDigital;
    behavior->AdoptPin(pin);
    behavior->SetProcessModel(model);
    behavior->m_bitCount = static_cast<int16_t>(bits);
    behavior->m_hexadecimal = hexadecimal ? 1 : 0;
    return behavior;
}

class VectorTest : public ::testing::Test {
protected:
    CXRezerBehavior& Source(const std::string& name, int bits = 1, bool hexadecimal = false) {
        CXRezerBehavior* behavior = NewEngineSource(name, bits, hexadecimal);
        behavior->AddRef();
        CPart* part = new CPart(SymbolWithPins({"Out"}), behavior, &c.doc);
        behavior->Release();
        c.Place(part, name);
        return *behavior;
    }
    static std::string Waveform(CXRezerBehavior& source) {
        return source.GetProcessModel()->GetValue(0)->GetText();
    }
    bool Load(const std::string& text) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("z9vectors_" + std::to_string(::getpid()) + ".txt"))
                                     .string();
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        const bool ok = c.doc.LoadTestVectors(path);
        std::filesystem::remove(path);
        return ok;
    }
    ScriptedUi ui;
    traces::TraceCircuit c;
};

TEST(EngineTestVectors, TimeTexts) {
    const std::pair<double, const char*> cases[] = {
        {12.5, "12500p"}, {0.05, "50p"}, {7.0, "7n"}, {0.0, "0n"}, {9e15, "9000000000000000n"}};
    for (const auto& [ns, text] : cases) EXPECT_EQ(VectorTimeText(ns), text) << ns;
}

// Times whose picoseconds no 64-bit count holds have no text.
TEST(EngineTestVectors, TimesBeyondSixtyFourBitsHaveNoText) {
    for (double ns : {1e300, 1e40, -1e300, 9.3e15, std::nan(""), HUGE_VAL})
        EXPECT_EQ(VectorTimeText(ns), std::nullopt) << ns;
}

TEST_F(VectorTest, EachColumnFillsItsEngineSource) {
    CXRezerBehavior& a = Source("A");
    CXRezerBehavior& b = Source("B");
    ASSERT_EQ(a.m_timeValueText, "* time value");
    ASSERT_TRUE(Load("; stimulus\ntime A B\n10 1 0\n12.5 - 1 ; comment\n; 20 1 1\n30 x 0\n"));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(a.m_timeValueText, "10n 1\r\n");
    EXPECT_EQ(b.m_timeValueText, "10n 0\r\n12500p 1\r\n30n 0\r\n");
    // The waveform is the table converted bit by bit, as the source's own
    // dialog writes it for the engine.
    EXPECT_EQ(Waveform(a), "10n 1 \r\n");
    EXPECT_EQ(Waveform(b), "10n 0 \r\n12500p 1 \r\n30n 0 \r\n");
    EXPECT_TRUE(a.GetProcessModel()->GetValue(0)->IsSpecified());
    EXPECT_TRUE(c.doc.IsModified());
}

TEST_F(VectorTest, WideSourcesTakeTheirBitsAndStrengths) {
    CXRezerBehavior& bus = Source("BUS", 4, true);
    ASSERT_TRUE(Load("t bus\n0 5\n100 A,Z\n"));
    EXPECT_EQ(bus.m_timeValueText, "0n 5\r\n100n A,Z\r\n");
    EXPECT_EQ(Waveform(bus), "0n 1 0 1 0 \r\n100n 0z 1z 0z 1z \r\n");
}

TEST_F(VectorTest, AnUnknownColumnIsSkippedAndTheOthersKeepTheirSources) {
    CXRezerBehavior& a = Source("A");
    CXRezerBehavior& b = Source("B");
    ASSERT_TRUE(Load("t A C B\n10 1 0 1\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Source C not found"});
    EXPECT_EQ(a.m_timeValueText, "10n 1\r\n");
    EXPECT_EQ(b.m_timeValueText, "10n 1\r\n") << "B keeps its own column";
}

// A part of the same name that is no engine source is not found.
TEST_F(VectorTest, OnlyEngineDigitalSourcesAreFound) {
    auto* probe = NewEngineSource("P", 1, false);
    probe->GetProcessModel()->GetModelType()->m_identifiers = {"d_probe"};
    probe->AddRef();
    c.Place(new CPart(SymbolWithPins({"Out"}), probe, &c.doc), "P");
    probe->Release();
    ASSERT_TRUE(Load("t P\n10 1\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Source P not found"});
    EXPECT_EQ(probe->m_timeValueText, "* time value");
}

// A time no engine count can hold is refused with its line; no source
// takes anything from the file.
TEST_F(VectorTest, ALineWithATimeBeyondAnyCountIsRefusedAndNothingChanges) {
    const char* times[] = {"1e300", "1234567890123456789012345678901234567890"};
    for (const char* time : times) {
        ui.Clear();
        CXRezerBehavior& a = Source(std::string("A") + time);
        a.m_timeValueText = "0 1";
        a.GetProcessModel()->GetValue(0)->AssignString("0 1 \r\n");
        const std::string line = std::string(time) + " 0";
        EXPECT_FALSE(Load(std::string("time A") + time + "\n10 1\n" + line + "\n20 1\n"));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error in line: " + line});
        EXPECT_EQ(a.m_timeValueText, "0 1");
        EXPECT_EQ(Waveform(a), "0 1 \r\n");
    }
}

TEST_F(VectorTest, AFileThatCannotBeOpened) {
    EXPECT_FALSE(c.doc.LoadTestVectors("/nonexistent/z9/vectors.txt"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Couldn't process commands."});
}

TEST_F(VectorTest, TheCommandAsksForTheFile) {
    Source("A");
    ui.CancelFile();
    c.doc.OnLoadTestVectorFile();
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].file.defaultExt, "txt");
    EXPECT_EQ(ui.Records()[0].file.filter, "test vector file (*.txt)|*.txt|All Files (*.*)|*.*||");
}

}  // namespace
