#pragma once
// Where the engine's protocol output goes: a bounded buffer drained by a
// writer thread, so ngspice's thread only encodes and never waits on the
// pipe unless the workbench falls far behind (then it waits, which slows
// the simulation instead of growing memory without end).

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// The two written forms: binary value records on the pipe, text value lines
// in the batch output file.
enum class OutputForm { Binary, Text };

// Collects whole protocol units (lines, records) before they are handed to
// the sink in one piece, so nothing from another thread lands inside a
// data point.
class ProtocolText {
public:
    explicit ProtocolText(OutputForm form) : m_form(form) {}
    void Line(std::string_view line);
    // False when the name cannot be carried (refused, nothing written).
    bool Record(std::string_view name, double value);
    bool Record(std::string_view name, double re, double im);
    // A numeric property row of a listing: a record on the pipe, "name value"
    // in the text form.
    bool PropertyRow(std::string_view name, double value);
    std::string& Bytes() { return m_bytes; }
    bool Empty() const { return m_bytes.empty(); }
    // Whether the text begins or ends an analysis (the last of either
    // counts); the mark goes with the text into the sink.
    enum class AnalysisMark { None, Begun, Ended };
    AnalysisMark Mark() const { return m_mark; }
    void ClearMark() { m_mark = AnalysisMark::None; }

private:
    OutputForm m_form;
    std::string m_bytes;
    AnalysisMark m_mark = AnalysisMark::None;
};

class OutputSink {
public:
    // Takes ownership of fd. A failed write means the reader is gone (or the
    // output file cannot be written): the engine then ends at once. framed:
    // every write is one frame for the supervisor, holding whole units.
    OutputSink(int fd, OutputForm form, bool framed = false);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    OutputForm Form() const { return m_form; }
    ProtocolText Begin() const { return ProtocolText(m_form); }
    // Queues the text; urgent asks the writer to write it without waiting
    // for more (analysis boundaries, errors, the end).
    void Send(ProtocolText& text, bool urgent = false);
    void SendLine(std::string_view line, bool urgent = false);
    // The session's last line (">ENDSESSION" or ">ABORTED"): queued and
    // written at once, and everything sent after it is dropped, so a point
    // that ngspice's thread delivers while it is being halted can never
    // follow the end of the session.
    void SendLast(std::string_view line);
    // Run (once) before the process ends because output can no longer be
    // delivered or ngspice gave up; batch mode uses it to still say "done".
    void SetExitHook(void (*hook)()) { m_exitHook = hook; }
    // Writes everything queued so far from the calling thread and returns
    // once it is written; it does not wait for the writer thread to wake.
    void Flush();
    // Writes what is queued, runs the exit hook and ends the process.
    [[noreturn]] void Abandon(int code);
    // Writes everything queued and stops the writer. False when a write failed.
    bool Close();
    bool Failed();

    static constexpr size_t kHighWater = 8u << 20;
    static constexpr size_t kBatchBytes = 64u << 10;

private:
    void Send(ProtocolText& text, bool urgent, bool last);
    void WriterLoop();
    // Takes everything queued and writes it, in the calling thread.
    void WritePending();
    // Writes both texts, in order, whatever the pipe takes per call.
    bool WriteAll(std::string_view first, std::string_view second);

    int m_fd;
    OutputForm m_form;
    bool m_framed;
    std::mutex m_mutex;
    // Held while a batch is taken from the queue and written, so batches
    // reach the pipe in the order they were queued whichever thread writes.
    // Taken before m_mutex.
    std::mutex m_writeMutex;
    std::string m_batch;  // guarded by m_writeMutex
    std::condition_variable m_dataReady;
    std::condition_variable m_roomReady;
    std::string m_pending;
    bool m_urgent = false;
    bool m_closing = false;
    bool m_failed = false;
    bool m_sealed = false;
    // An analysis is open after what is queued (and after the batch being
    // written, for its frame).
    bool m_analysisOpen = false;
    void (*m_exitHook)() = nullptr;
    std::thread m_writer;
};
