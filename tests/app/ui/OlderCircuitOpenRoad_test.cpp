// File > Open > the version 1.1 or older logic circuit command on a file
// that is no such circuit, as a user meets it. Answered No at a question,
// the open is abandoned and leaves no window; a file the reader cannot
// follow leaves what was read in a window of no file, whose Save asks for
// a name. Either way the file is byte for byte as it was, and each open of
// it reads it again. A whole older circuit still opens as its file.
#include <fstream>
#include <iterator>
#include <random>

#include "RoadSupport.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of no format, the same in every run.
std::string RandomBytes(size_t count) {
    std::mt19937 draw(197);
    std::string bytes;
    while (bytes.size() < count) bytes.push_back(static_cast<char>(draw() & 0xff));
    return bytes;
}

constexpr const char* kErrorLoading = "Error loading version 1.1 circuit.";
constexpr const char* kTableQuestion =
    "Over 5000 device models... are you sure that this is a logic simulator circuit? (no will "
    "abort the open operation)";

class OlderCircuitOpenRoad : public WorkbenchRoad {
protected:
    // The older-format `command` with the chooser answered `path` and each
    // question answered from `answers`: the circuit windows it opened.
    std::vector<CktViewWidget*> OpenOlder(int command, const std::string& path,
                                          const std::vector<MsgAnswer>& answers) {
        const NewWindows<CktViewWidget> fresh(*frame);
        ui.Clear();
        ui.AnswerFile(path);
        for (MsgAnswer answer : answers) ui.Answer(answer);
        Command(command);
        Settle();
        EXPECT_EQ(ui.PendingAnswers(), 0u) << ::testing::PrintToString(ui.Texts());
        return fresh.Found();
    }

    // Events handled, and the windows of an abandoned open (hidden at
    // once) gone.
    void Settle() {
        PumpUntil([] { return false; }, 200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // What File > Open of the pristine example shows.
    std::string ExampleContents() {
        CktViewWidget* example = OpenExample("rc-lowpass.ckt", "reference.ckt");
        EXPECT_NE(example, nullptr);
        const std::string contents = example != nullptr ? Contents(Schematic(*example).Doc()) : "";
        CloseEverything();
        return contents;
    }

    // No document of the program's is the file's.
    bool NoDocumentOf(const std::string& path) {
        for (CDocument* doc : workbench.App().GetDocManager()->GetDocuments())
            if (doc->GetPathName() == path) return false;
        return true;
    }
};

TEST_F(OlderCircuitOpenRoad, AnAbandonedOrFailedOpenNeverWritesOverTheFile) {
    Start();
    const std::string example = ExampleContents();
    ASSERT_NE(example.find("R1@"), std::string::npos) << example;
    const std::string circuit = work.Path("mine.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/rc-lowpass.ckt", circuit);
    const std::string noise = work.Write("noise.ckt", RandomBytes(4096));
    const std::string wireQuestion =
        "Over 1000 wires... are you sure that this is a circuit of the older logic "
        "simulator or of Rezer version 1? (no will abort the open operation)";

    const struct {
        const char* what;
        int command;
        std::string path;
        std::vector<MsgAnswer> answers;
        std::vector<std::string> texts;
        bool windowLeft;
    } cases[] = {
        {"version 1.1, No",
         ID_OPEN_VERSION11_CIRCUIT,
         circuit,
         {MsgAnswer::No},
         {wireQuestion},
         false},
        {"older logic, No",
         ID_OPEN_OLD_LOGIC_CIRCUIT,
         circuit,
         {MsgAnswer::No},
         {wireQuestion},
         false},
        {"version 1.1, no circuit, No",
         ID_OPEN_VERSION11_CIRCUIT,
         noise,
         {MsgAnswer::No},
         {kTableQuestion},
         false},
        {"version 1.1, no circuit, Yes",
         ID_OPEN_VERSION11_CIRCUIT,
         noise,
         {MsgAnswer::Yes, MsgAnswer::Ok},
         {kTableQuestion, kErrorLoading},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = BytesOf(c.path);
        ASSERT_FALSE(before.empty());
        // Twice: the second open reads the file again and tells the same.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const std::vector<CktViewWidget*> left = OpenOlder(c.command, c.path, c.answers);
            EXPECT_EQ(ui.Texts(), c.texts);
            EXPECT_EQ(CircuitWindowOf(*frame, c.path), nullptr) << DescribeWindows(*frame);
            EXPECT_TRUE(NoDocumentOf(c.path));
            ASSERT_EQ(left.size(), c.windowLeft ? 1u : 0u) << DescribeWindows(*frame);
            if (!c.windowLeft) continue;
            // What was read is in a window of no file: a part placed and
            // File > Save ask for a name; the user cancels.
            CktViewWidget* window = left.front();
            CCktDoc& doc = *window->View().GetDocument();
            EXPECT_EQ(doc.GetPathName(), "");
            EXPECT_EQ(doc.GetTitle().rfind("Circuit", 0), 0u) << doc.GetTitle();
            Activate(window);
            Schematic sheet(*window);
            UserHands hands(*frame, sheet);
            ASSERT_NE(hands.Place({"Analog", "Passive", "Resistors", "1K"}, {576, 480}), nullptr);
            hands.Arrow();
            ui.Clear();
            ui.CancelFile();
            Command(ID_FILE_SAVE);
            PumpUntil([] { return false; }, 100);
            ASSERT_FALSE(ui.Records().empty());
            EXPECT_EQ(ui.Records().back().kind, ScriptedUi::Kind::SaveFile);
            EXPECT_EQ(doc.GetPathName(), "");
            EXPECT_EQ(BytesOf(c.path), before);
        }
        EXPECT_EQ(BytesOf(c.path), before);

        // File > Open reads the file as it is.
        ui.Clear();
        ui.AnswerFile(c.path);
        Command(ID_FILE_OPEN);
        Settle();
        CktViewWidget* reopened = CircuitWindowOf(*frame, c.path);
        if (c.path == circuit) {
            ASSERT_NE(reopened, nullptr) << DescribeWindows(*frame);
            EXPECT_EQ(Contents(Schematic(*reopened).Doc()), example);
            EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        } else {
            // Read again and refused again, as any file of no format.
            EXPECT_EQ(reopened, nullptr);
            EXPECT_FALSE(ui.Texts().empty());
        }
        CloseEverything();
        EXPECT_EQ(BytesOf(c.path), before);
    }
}

// A whole older circuit keeps opening as its own file.
TEST_F(OlderCircuitOpenRoad, AWholeOlderCircuitOpensAsItsFile) {
    Start();
    const std::string path = work.Path("nand.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/tests/fixtures/interchange/oldlogic-nand.ckt", path);
    const std::vector<CktViewWidget*> opened = OpenOlder(ID_OPEN_OLD_LOGIC_CIRCUIT, path, {});
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(opened.size(), 1u) << DescribeWindows(*frame);
    CCktDoc& doc = *opened.front()->View().GetDocument();
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetCircuitMode(), 0);
    EXPECT_GT(doc.GetParts().GetCount(), 0);
    CloseEverything();
}

}  // namespace
