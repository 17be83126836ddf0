#pragma once
// The pipes between a session document and its engine process. The
// session's outgoing text goes to the engine's stdin piece by piece, as the
// engine would pull it; the engine's stdout is cut into protocol units, and
// the whole units of each read become one queued text, which ends between
// points (a point's units wait for the rest of it); stderr goes to the
// run's log. Output that ends without ">ENDSESSION" or ">ABORTED" (the
// engine died) counts as ">ABORTED 0.0000"; what it ended in the middle
// of (a line, a record, a point) is no data and is left out.
//
// An engine can send points faster than the session shows them. Once a few
// megabytes wait in the queue, stdout is left unread until the session has
// caught up: the engine then waits on its full pipe, and its output never
// piles up without bound, neither in memory nor in front of the run's end.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineStreamFramer.h"

class CIPCSrvDoc;
class Process;

class EnginePipes {
public:
    EnginePipes(CIPCSrvDoc& doc, std::unique_ptr<Process> process);
    ~EnginePipes();
    EnginePipes(const EnginePipes&) = delete;
    EnginePipes& operator=(const EnginePipes&) = delete;

    // Hands the session's outgoing text to the engine.
    void FlushOutgoing();
    // Read what the engine wrote so far, a bounded amount each time (the
    // pipe watch calls these, and again while more waits in the pipe).
    void ReadOutput();
    void ReadErrors();
    // The session read some of its queue: stdout is read again once the
    // queue is short.
    void QueueRead();
    bool ReadingHeld() const { return m_held; }

    Process& GetProcess() { return *m_process; }
    bool OutputEnded() const { return m_outputEnded; }
    // The engine's output ended in the middle of a line or a record, which
    // was left out.
    bool OutputEndedMidLine() const { return m_framer.EndedInsideUnit(); }
    // The engine said its last line and ends by itself: it is let finish
    // and collected now, before the session's end is shown (which may take
    // the program a while).
    void CollectAfterEnd();
    // The session is over: stdin is closed (so the engine ends if it has
    // not), and the watches go.
    void Shutdown();

private:
    void WatchWritable();
    void WatchOutput();
    void EndOfOutput();
    // The engine ended: it is collected at once, whatever the session still
    // has to read of it, so none is left behind as a zombie.
    void CollectEnded();

    CIPCSrvDoc& m_doc;
    std::unique_ptr<Process> m_process;
    EngineStreamFramer m_framer;
    std::string m_chunk;
    // The units read so far of a point (or a property list) whose end has
    // not come yet: queued with the rest of it.
    std::string m_openBlock;
    uint64_t m_outWatch = 0;
    uint64_t m_errWatch = 0;
    uint64_t m_inWatch = 0;
    uint64_t m_exitWatch = 0;
    bool m_endSeen = false;
    bool m_outputEnded = false;
    // stdout left unread while the queue is long.
    bool m_held = false;
};
