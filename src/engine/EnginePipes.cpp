#include "engine/EnginePipes.h"

#include <algorithm>
#include <csignal>

#include "engine/EngineLineTag.h"
#include "engine/IPCSrvDoc.h"
#include "platform/PipeWatch.h"
#include "platform/Process.h"
#include "results/SimulationResult.h"

namespace {

// How long an engine that said its last line may take to end by itself.
constexpr int kEndGraceMs = 1000;
// The engine's output let wait in the queue: a few tenths of a second of
// reading, so the run's end (or Stop's answer) is never far behind.
constexpr size_t kQueueHeld = size_t(4) << 20;
// Each read takes at most what keeps the queue within kQueueHeld, but at
// least a pipe's worth, so a nearly full queue is not topped up a few
// bytes at a time. An engine that fills its pipe as fast as it is read
// would otherwise keep one read going, and the window waiting, for as long
// as it runs.
constexpr size_t kLeastRead = size_t(64) << 10;
// The log has no queue: a read of it takes at most this much.
constexpr size_t kMostLogRead = size_t(1) << 20;

}  // namespace

EnginePipes::EnginePipes(CIPCSrvDoc& doc, std::unique_ptr<Process> process)
    : m_doc(doc), m_process(std::move(process)) {
    PipeWatch& watch = PipeWatch::Get();
    WatchOutput();
    if (m_process->StderrFd() >= 0)
        m_errWatch =
            watch.Add(m_process->StderrFd(), PipeWatch::Event::Readable, [this] { ReadErrors(); });
    if (m_process->ExitFd() >= 0)
        m_exitWatch =
            watch.Add(m_process->ExitFd(), PipeWatch::Event::Readable, [this] { CollectEnded(); });
}

EnginePipes::~EnginePipes() {
    Shutdown();
    // After its last line the engine ends by itself (its stdin is closed
    // now) and is let finish; one still running mid-session has nobody to
    // talk to.
    if (m_endSeen) m_process->Wait(kEndGraceMs);
    if (m_process->IsRunning()) {
        m_process->Kill(SIGTERM);
        if (!m_process->Wait(2000)) m_process->Kill(SIGKILL);
        m_process->Wait(-1);
    }
}

void EnginePipes::Shutdown() {
    m_held = false;
    PipeWatch& watch = PipeWatch::Get();
    for (uint64_t* id : {&m_outWatch, &m_errWatch, &m_inWatch, &m_exitWatch}) {
        if (*id != 0) watch.Remove(*id);
        *id = 0;
    }
    m_process->CloseStdin();
}

void EnginePipes::FlushOutgoing() {
    std::string piece;
    while (!m_doc.OutgoingText().empty()) {
        const size_t before = m_doc.OutgoingText().size();
        piece.clear();
        if (!m_doc.IPCReceiveLine(piece)) break;
        if (!piece.empty()) {
            piece += '\n';
            if (!m_process->WriteStdin(piece)) break;
        }
        // Text without a line end stays until its line is complete.
        if (m_doc.OutgoingText().size() == before) break;
    }
    WatchWritable();
}

void EnginePipes::WatchWritable() {
    PipeWatch& watch = PipeWatch::Get();
    const bool pending = m_process->PendingStdin() != 0 && m_process->StdinFd() >= 0;
    if (pending && m_inWatch == 0) {
        m_inWatch = watch.Add(m_process->StdinFd(), PipeWatch::Event::Writable, [this] {
            m_process->Pump();
            WatchWritable();
        });
    } else if (!pending && m_inWatch != 0) {
        watch.Remove(m_inWatch);
        m_inWatch = 0;
    }
}

void EnginePipes::WatchOutput() {
    if (m_outWatch == 0 && m_process->StdoutFd() >= 0)
        m_outWatch = PipeWatch::Get().Add(m_process->StdoutFd(), PipeWatch::Event::Readable,
                                          [this] { ReadOutput(); });
}

void EnginePipes::QueueRead() {
    if (!m_held || m_outputEnded || m_doc.QueuedBytes() >= kQueueHeld / 2) return;
    m_held = false;
    WatchOutput();
}

void EnginePipes::ReadOutput() {
    std::string bytes;
    const size_t queued = m_doc.QueuedBytes();
    m_process->ReadStdout(bytes, std::max(kLeastRead, kQueueHeld - std::min(queued, kQueueHeld)));
    m_framer.Feed(bytes);
    const bool atEnd = m_process->StdoutAtEnd();
    if (atEnd) m_framer.Finish();
    // The units of a block the last read left open come first.
    m_chunk.swap(m_openBlock);
    m_openBlock.clear();
    size_t whole = 0;
    EngineUnit unit;
    while (m_framer.Next(unit)) {
        if (unit.kind == EngineUnit::Kind::Record) {
            m_chunk += unit.bytes;
        } else {
            const EngineLineTag tag = MatchEngineLineTag(unit.bytes);
            if (tag == EngineLineTag::EndSession || tag == EngineLineTag::Aborted) m_endSeen = true;
            m_chunk += unit.bytes;
            m_chunk += '\n';
        }
        if (!m_framer.InRecordBlock()) whole = m_chunk.size();
    }
    // A text ends between points: a stop that ends the reading of a text
    // then never leaves half a point behind. A point the engine's output
    // ended in is never completed: its values would end the result on a
    // point that some of its traces have no value at, so it is left out.
    m_openBlock.assign(m_chunk, whole);
    m_chunk.resize(whole);
    if (atEnd) m_openBlock.clear();
    if (!m_chunk.empty()) m_doc.IPCSendLine(m_chunk);
    if (atEnd) {
        EndOfOutput();
    } else if (m_doc.QueuedBytes() >= kQueueHeld && m_outWatch != 0) {
        m_held = true;
        PipeWatch::Get().Remove(m_outWatch);
        m_outWatch = 0;
    }
}

void EnginePipes::ReadErrors() {
    std::string text;
    m_process->ReadStderr(text, kMostLogRead);
    if (!text.empty() && m_doc.m_run != nullptr) m_doc.m_run->GetLog().Append(text);
    if (m_process->StderrAtEnd() && m_errWatch != 0) {
        PipeWatch::Get().Remove(m_errWatch);
        m_errWatch = 0;
    }
}

void EnginePipes::CollectAfterEnd() {
    if (!m_endSeen) return;
    if (m_exitWatch != 0) PipeWatch::Get().Remove(m_exitWatch);
    m_exitWatch = 0;
    m_process->Wait(kEndGraceMs);
}

void EnginePipes::CollectEnded() {
    // Collecting closes the descriptor the watch is on.
    if (m_exitWatch != 0) PipeWatch::Get().Remove(m_exitWatch);
    m_exitWatch = 0;
    m_process->IsRunning();
}

void EnginePipes::EndOfOutput() {
    if (m_outWatch != 0) {
        PipeWatch::Get().Remove(m_outWatch);
        m_outWatch = 0;
    }
    if (m_outputEnded) return;
    m_outputEnded = true;
    // An engine that died mid-run never says goodbye; the session must
    // still end and keep the points it got.
    if (!m_endSeen) m_doc.IPCSendLine(">ABORTED 0.0000\n");
}
