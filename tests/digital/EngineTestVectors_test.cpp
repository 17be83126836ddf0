// "Load Test Vector File...": columns of a vector table become the line
// buffers and waveforms of the engine digital sources of their names.
#include "digital/EngineTestVectors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "digital/digital_trace_support.h"
#include "platform/ScriptedUi.h"

namespace {

class VectorSource : public CBehavior, public DigitalSourceLines {
public:
    VectorSource() { m_params.push_back(std::make_unique<CValue>(kValueString, 0)); }
    bool IsDigitalSource() const override { return true; }
};

class VectorTest : public ::testing::Test {
protected:
    VectorSource& Source(const std::string& name) {
        auto* model = new VectorSource;
        model->AddRef();
        CPart* part = new CPart(SymbolWithPins({"1"}), model, &c.doc);
        model->Release();
        c.Place(part, name);
        return *model;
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
        {12.5, "12500p"}, {0.05, "50p"}, {7.0, "7n"}, {0.0, "0n"}};
    for (const auto& [ns, text] : cases) EXPECT_EQ(VectorTimeText(ns), text) << ns;
}

TEST_F(VectorTest, EachColumnFillsItsSource) {
    VectorSource& a = Source("A");
    VectorSource& b = Source("B");
    a.lineBuffer = "old\r\n";
    ASSERT_TRUE(Load("; stimulus\ntime A B\n10 1 0\n12.5 - 1 ; comment\n; 20 1 1\n30 x 0\n"));
    EXPECT_EQ(a.lineBuffer, "10n 1\r\n");
    EXPECT_EQ(b.lineBuffer, "10n 0\r\n12500p 1\r\n30n 0\r\n");
    EXPECT_EQ(a.GetParam(0)->GetText(), "10n 1\r\n");
    EXPECT_TRUE(a.GetParam(0)->IsSpecified());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(VectorTest, AnUnknownColumnIsSkippedAndTheOthersKeepTheirSources) {
    VectorSource& a = Source("A");
    VectorSource& b = Source("B");
    ASSERT_TRUE(Load("t A C B\n10 1 0 1\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Source C not found"});
    EXPECT_EQ(a.lineBuffer, "10n 1\r\n");
    EXPECT_EQ(b.lineBuffer, "10n 1\r\n") << "B keeps its own column";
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
