#pragma once
// Runs the engine program on a deck in a folder of its own and decodes its
// output with the workbench's framer into analyses, points and values.

#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineStreamFramer.h"
#include "engine/ValueRecord.h"
#include "platform/Process.h"

struct StreamPoint {
    double index = 0.0;
    std::map<std::string, std::complex<double>> values;
    bool Has(const std::string& name) const { return values.count(name) != 0; }
    double Real(const std::string& name) const;
    std::complex<double> Value(const std::string& name) const;
};

struct StreamAnalysis {
    std::string name;
    std::vector<StreamPoint> points;
    std::vector<std::string> lines;  // every text line between its start and end
    // Records outside points (listing properties), each with the last tag
    // line before it.
    std::vector<std::pair<std::string, ValueRecord>> listingRecords;
    bool ended = false;
};

struct EngineTranscript {
    std::vector<std::string> lines;  // every text line, in order
    std::vector<StreamAnalysis> analyses;
    size_t records = 0;
    size_t badRecords = 0;

    const StreamAnalysis* Find(const std::string& name, int nth = 0) const;
    std::vector<std::string> Names() const;
    size_t CountPrefix(const std::string& prefix) const;
    bool HasPrefix(const std::string& prefix) const { return CountPrefix(prefix) != 0; }
    size_t TotalPoints() const;
    void Add(const EngineUnit& unit);
};

// The text of a fixture deck under tests/fixtures/xrezer/.
std::string ReadFixtureDeck(const std::string& name);
// The deck framed as the workbench sends it.
std::string FrameDeck(const std::string& deck);

class XrezerRun {
public:
    // A fresh working folder for this run; removed afterwards.
    XrezerRun();
    ~XrezerRun();
    XrezerRun(const XrezerRun&) = delete;
    XrezerRun& operator=(const XrezerRun&) = delete;

    const std::string& Folder() const { return m_folder; }
    bool Start(const std::vector<std::string>& args);
    bool StartInteractive() { return Start({"-ipc", "INTERACTIVE", "0"}); }
    void Send(const std::string& text) { m_process.WriteStdin(text); }
    void CloseInput() { m_process.CloseStdin(); }
    void Signal(int signal) { m_process.Kill(signal); }

    // Reads and decodes until done(transcript) holds or the output ends.
    // False when the output ended (or the patience ran out) first.
    bool ReadUntil(const std::function<bool(const EngineTranscript&)>& done);
    // Reads to the end of the output and waits for the program to end.
    const EngineTranscript& Finish();
    // Sends a pause and reads until the engine says that it took hold;
    // false when the output ended first.
    bool Pause();
    // Reads nothing until the engine waits for this reader to take what it
    // wrote. False when the kernel does not tell where the engine waits.
    bool WaitUntilOutputWaits();
    const EngineTranscript& Transcript() const { return m_transcript; }
    const Process::ExitStatus& ExitStatus() const { return m_process.GetExitStatus(); }
    std::string Stderr() const { return m_stderr; }
    // Every byte the engine wrote, as the workbench would read it.
    const std::string& Raw() const { return m_raw; }

    // Runs a whole framed deck, closing stdin only after the session ended
    // (the end of stdin would stop the engine).
    const EngineTranscript& RunDeck(const std::string& deck,
                                    const std::vector<std::string>& extraArgs = {});

private:
    bool Pump();

    std::string m_folder;
    Process m_process;
    EngineStreamFramer m_framer;
    EngineTranscript m_transcript;
    std::string m_stderr;
    std::string m_raw;
    bool m_ended = false;
};

// The session ended (">ENDSESSION" or ">ABORTED" seen).
bool SessionEnded(const EngineTranscript& t);
