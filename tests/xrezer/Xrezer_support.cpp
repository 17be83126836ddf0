/*
 * Runs one engine process and turns what it writes into a transcript that tests can query. Bytes
 * from stdout go through the framer, and EngineTranscript::Add files each unit it yields under the
 * analysis begun last, as long as that one has not ended. ReadUntil repeats Pump until a condition
 * on the transcript holds or the output ends; Pause, Finish and RunDeck are built on it. The
 * transcript grows in place inside the XrezerRun, so references returned by RunDeck and Finish
 * live no longer than that object.
 */
#include "Xrezer_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Patience.h"
#include "engine/EngineLineTag.h"
#include "engine/ValueRecord.h"

namespace {

// The kernel's name for where the process's main thread waits: "0" while
// it runs, nothing when the kernel does not say.
std::string WaitChannel(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string channel;
    std::getline(in, channel);
    return channel;
}

}  // namespace

double StreamPoint::Real(const std::string& name) const { return Value(name).real(); }

// A missing name fails the test but still yields 0, so the checks after it go on without touching
// an end iterator.
std::complex<double> StreamPoint::Value(const std::string& name) const {
    auto it = values.find(name);
    EXPECT_NE(it, values.end()) << "no value " << name << " at " << index;
    return it == values.end() ? std::complex<double>{} : it->second;
}

// Counts nth from 0 among analyses of that name: the && lowers it only on a name match, so
// Find("TRAN", 1) passes over the first TRAN and returns the second.
const StreamAnalysis* EngineTranscript::Find(const std::string& name, int nth) const {
    for (const StreamAnalysis& a : analyses)
        if (a.name == name && nth-- == 0) return &a;
    return nullptr;
}

std::vector<std::string> EngineTranscript::Names() const {
    std::vector<std::string> names;
    for (const StreamAnalysis& a : analyses) names.push_back(a.name);
    return names;
}

size_t EngineTranscript::CountPrefix(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

size_t EngineTranscript::TotalPoints() const {
    size_t n = 0;
    for (const StreamAnalysis& a : analyses) n += a.points.size();
    return n;
}

void EngineTranscript::Add(const EngineUnit& unit) {
    // This pointer goes stale when analyses grows, which is why the BeginAnal case returns right
    // after its push_back.
    StreamAnalysis* open = analyses.empty() || analyses.back().ended ? nullptr : &analyses.back();
    if (unit.kind == EngineUnit::Kind::Record) {
        ++records;
        ValueRecord r;
        if (!DecodeValueRecord(unit.bytes, r)) {
            ++badRecords;
            return;
        }
        // A point's opening line is stored in lines too, so lines.back() exists whenever points is
        // not empty. A last line of ">PROP" sends the record to the listing.
        if (open && !open->points.empty() && open->lines.back() != ">PROP") {
            open->points.back().values[r.name] = {r.re, r.im};
        } else if (open && !open->lines.empty()) {
            open->listingRecords.emplace_back(open->lines.back(), r);
        }
        return;
    }
    const std::string& line = unit.bytes;
    lines.push_back(line);
    switch (MatchEngineLineTag(line)) {
        case EngineLineTag::BeginAnal:
            // ">BEGINANAL_" has 11 characters, so ">BEGINANAL_TRAN" is stored as "TRAN".
            analyses.push_back(StreamAnalysis{line.substr(11), {}, {}, {}, false});
            return;
        case EngineLineTag::DataB:
            if (open)
                open->points.push_back(StreamPoint{std::strtod(line.c_str() + 6, nullptr), {}});
            break;
        case EngineLineTag::DataMC:
            if (open)
                open->points.push_back(StreamPoint{std::strtod(line.c_str() + 8, nullptr), {}});
            break;
        case EngineLineTag::EndAnal:
            if (open) open->ended = true;
            break;
        default:
            break;
    }
    // open was taken before the switch, so the end line is stored here as well; the start line is
    // not.
    if (open) open->lines.push_back(line);
}

bool SessionEnded(const EngineTranscript& t) {
    return t.HasPrefix(">ENDSESSION") || t.HasPrefix(">ABORTED");
}

std::string ReadFixtureDeck(const std::string& name) {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/xrezer/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The deck must end in a newline, or ">ENDNET" would be glued to its last line.
std::string FrameDeck(const std::string& deck) { return ">NETLIST\n" + deck + ">ENDNET\n"; }

XrezerRun::XrezerRun() {
    // mkdtemp writes the final name over the X's in this buffer. If it fails, m_folder stays empty
    // and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "z9xrezer.XXXXXX").string();
    if (mkdtemp(pattern.data())) m_folder = pattern;
    EXPECT_FALSE(m_folder.empty());
}

XrezerRun::~XrezerRun() {
    // The process is killed and waited for first, so that it no longer works in the folder being
    // removed.
    if (m_process.IsRunning()) {
        m_process.Kill(9);
        m_process.Wait(-1);
    }
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

bool XrezerRun::Start(const std::vector<std::string>& args) {
    Process::StartOptions options;
    options.workingDir = m_folder;
    bool ok = m_process.Start(Z9_XREZER_PATH, args, options);
    EXPECT_TRUE(ok) << m_process.GetError();
    return ok;
}

bool XrezerRun::Pump() {
    std::string bytes;
    m_process.ReadStdout(bytes);
    m_process.ReadStderr(m_stderr);
    m_raw += bytes;
    m_framer.Feed(bytes);
    // Finish runs once, before the loop below, so that units it releases are still collected in
    // this call.
    if (m_process.StdoutAtEnd() && !m_ended) {
        m_framer.Finish();
        m_ended = true;
    }
    EngineUnit unit;
    while (m_framer.Next(unit)) m_transcript.Add(unit);
    return !bytes.empty();
}

bool XrezerRun::ReadUntil(const std::function<bool(const EngineTranscript&)>& done) {
    bool ended = false;
    const bool held = WaitUntil(
        [&] {
            Pump();
            // The condition is tested even at the end of the output, so a last line that fulfils
            // it counts as success.
            ended = m_ended && !done(m_transcript);
            return ended || done(m_transcript);
        },
        [&] { m_process.WaitForData(1000); });
    return held && !ended;
}

bool XrezerRun::Pause() {
    // Counting first keeps the note of an earlier pause from passing for the answer to this one.
    const size_t before = m_transcript.CountPrefix(">NOTE Paused");
    Send("\n>PAUSE\n");
    return ReadUntil(
        [before](const EngineTranscript& t) { return t.CountPrefix(">NOTE Paused") > before; });
}

bool XrezerRun::WaitUntilOutputWaits() {
    // Nothing is read, so the engine fills the pipe to this reader and
    // then waits in its write until the reader takes some; the kernel names
    // that wait.
    m_process.Pump();  // commands queued for its input go out first
    if (WaitChannel(m_process.GetPid()).empty()) return false;
    return WaitUntil(
        [&] {
            return m_process.PendingStdin() == 0 &&
                   WaitChannel(m_process.GetPid()).rfind("pipe_wait", 0) == 0;
        },
        [&] {
            m_process.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
}

const EngineTranscript& XrezerRun::Finish() {
    // The condition never holds, so this reads to the end and returns false; m_ended tells whether
    // the end was reached.
    ReadUntil([](const EngineTranscript&) { return false; });
    EXPECT_TRUE(m_ended) << "engine output did not end; its stderr: " << m_stderr;
    EXPECT_TRUE(m_process.Wait(kPatienceMs)) << "engine did not end";
    Pump();
    return m_transcript;
}

const EngineTranscript& XrezerRun::RunDeck(const std::string& deck,
                                           const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {"-ipc", "INTERACTIVE", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!Start(args)) return m_transcript;
    Send(deck);
    ReadUntil(SessionEnded);
    CloseInput();
    return Finish();
}
