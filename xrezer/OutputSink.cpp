#include "OutputSink.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Supervisor.h"
#include "engine/ValueRecord.h"

namespace {

// Batch text form of one value: no value (NaN) is written the way the
// workbench reads as "no value".
void AppendTextValue(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "-1.#IND00e+000";
        return;
    }
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%.9e",
                          static_cast<double>(ClampToRecordFloat(value)));
    out.append(buffer, static_cast<size_t>(n));
}

bool TextNameFits(std::string_view name) {
    return !name.empty() && name.find_first_of(" \t\n") == std::string_view::npos;
}

}  // namespace

void ProtocolText::Line(std::string_view line) {
    // The supervisor completes an analysis its worker left open in dying.
    if (line.size() >= 8 && line[0] == '>') {
        if (line.substr(0, 11) == ">BEGINANAL_")
            m_mark = AnalysisMark::Begun;
        else if (line == ">ENDANAL")
            m_mark = AnalysisMark::Ended;
    }
    m_bytes.append(line);
    m_bytes.push_back('\n');
}

bool ProtocolText::Record(std::string_view name, double value) {
    if (m_form == OutputForm::Binary) return AppendValueRecord(m_bytes, name, value);
    if (!TextNameFits(name) || name.size() > kMaxRealRecordName) return false;
    m_bytes.append(name);
    m_bytes.push_back('\t');
    AppendTextValue(m_bytes, value);
    m_bytes.push_back('\n');
    return true;
}

bool ProtocolText::Record(std::string_view name, double re, double im) {
    if (m_form == OutputForm::Binary) return AppendValueRecord(m_bytes, name, re, im);
    if (!TextNameFits(name) || name.size() > kMaxComplexRecordName) return false;
    m_bytes.append(name);
    m_bytes.push_back('\t');
    AppendTextValue(m_bytes, re);
    m_bytes.push_back('\t');
    AppendTextValue(m_bytes, im);
    m_bytes.push_back('\n');
    return true;
}

bool ProtocolText::PropertyRow(std::string_view name, double value) {
    if (m_form == OutputForm::Binary) return AppendValueRecord(m_bytes, name, value);
    if (!TextNameFits(name)) return false;
    m_bytes.append(name);
    m_bytes.push_back(' ');
    AppendTextValue(m_bytes, value);
    m_bytes.push_back('\n');
    return true;
}

OutputSink::OutputSink(int fd, OutputForm form, bool framed)
    : m_fd(fd), m_form(form), m_framed(framed) {
    m_writer = std::thread([this] { WriterLoop(); });
}

OutputSink::~OutputSink() { Close(); }

void OutputSink::Send(ProtocolText& text, bool urgent) { Send(text, urgent, false); }

void OutputSink::Send(ProtocolText& text, bool urgent, bool last) {
    if (text.Empty() && !urgent) return;
    std::unique_lock lock(m_mutex);
    m_roomReady.wait(lock, [&] { return m_pending.size() < kHighWater || m_failed || m_closing; });
    if (m_failed || m_sealed) {
        text.Bytes().clear();
        text.ClearMark();
        return;
    }
    m_pending.append(text.Bytes());
    text.Bytes().clear();
    if (text.Mark() != ProtocolText::AnalysisMark::None)
        m_analysisOpen = text.Mark() == ProtocolText::AnalysisMark::Begun;
    text.ClearMark();
    // Sealed under the same lock, so no other thread's unit slips in after it.
    if (last) m_sealed = true;
    if (urgent) m_urgent = true;
    if (urgent || m_pending.size() >= kBatchBytes) m_dataReady.notify_one();
}

void OutputSink::SendLine(std::string_view line, bool urgent) {
    ProtocolText text = Begin();
    text.Line(line);
    Send(text, urgent);
}

void OutputSink::SendLast(std::string_view line) {
    ProtocolText text = Begin();
    text.Line(line);
    Send(text, true, true);
}

void OutputSink::Flush() {
    // The caller writes: handing over to the writer thread and waiting for
    // it costs two wake-ups, each a scheduling delay on a busy machine.
    WritePending();
}

void OutputSink::Abandon(int code) {
    Close();
    if (m_exitHook) m_exitHook();
    std::fflush(stderr);
    _exit(code);
}

bool OutputSink::WriteAll(std::string_view first, std::string_view second) {
    iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()}};
    iovec* part = parts;
    int count = 2;
    while (count > 0) {
        if (part->iov_len == 0) {
            ++part;
            --count;
            continue;
        }
        const ssize_t n = writev(m_fd, part, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        auto done = static_cast<size_t>(n);
        while (count > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    return true;
}

void OutputSink::WritePending() {
    std::lock_guard writing(m_writeMutex);
    bool endsSession;
    bool analysisOpen;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) return;
        m_batch.swap(m_pending);
        m_urgent = false;
        // Nothing is queued after the final unit, so this batch holds it.
        endsSession = m_sealed;
        analysisOpen = m_analysisOpen;
    }
    m_roomReady.notify_all();
    // The frame header goes out with the batch in one write, without
    // copying the batch behind it.
    std::string header;
    if (m_framed) AppendFrameHeader(header, m_batch.size(), endsSession, analysisOpen);
    if (!WriteAll(header, m_batch)) {
        // The workbench is gone (or the file cannot be written): nobody
        // will read what follows. ngspice's thread may be waiting for
        // room and cannot be unwound, so the engine ends here.
        if (m_exitHook) m_exitHook();
        _exit(3);
    }
    m_batch.clear();
}

void OutputSink::WriterLoop() {
    using namespace std::chrono_literals;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_dataReady.wait_for(lock, 30ms, [&] {
                return m_closing || m_urgent || m_pending.size() >= kBatchBytes;
            });
            if (m_pending.empty() && m_closing) return;
            if (m_pending.empty()) {
                m_urgent = false;
                continue;
            }
        }
        WritePending();
    }
}

bool OutputSink::Close() {
    WritePending();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_dataReady.notify_one();
    m_roomReady.notify_all();
    if (m_writer.joinable()) m_writer.join();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return !m_failed;
}

bool OutputSink::Failed() {
    std::lock_guard lock(m_mutex);
    return m_failed;
}
