#include "Supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kBoardSize = 4096;
int g_signalPipe = -1;

void OnTerminate(int) {
    const char byte = 1;
    // Nothing to do when the pipe is full: a wake-up is already pending.
    [[maybe_unused]] ssize_t ignored = write(g_signalPipe, &byte, 1);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

uint32_t FrameLength(const char* header) {
    const auto* b = reinterpret_cast<const unsigned char*>(header);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = strsignal(WTERMSIG(status));
        return name ? name : "signal " + std::to_string(WTERMSIG(status));
    }
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "unknown end";
}

// Hands the worker's frames on to the output one at a time, each only
// once it is whole, so a worker that dies mid-frame leaves no cut unit.
class Relay {
public:
    Relay(int in, int out) : m_in(in), m_out(out) {}

    // Takes what the worker wrote (the frame pipe is readable); false once
    // its output ended.
    bool Step() {
        if (m_headerHave < kFrameHeader) {
            const ssize_t n = read(m_in, m_header + m_headerHave, kFrameHeader - m_headerHave);
            if (n < 0 && errno == EINTR) return true;
            if (n <= 0) return false;
            m_headerHave += static_cast<size_t>(n);
            if (m_headerHave < kFrameHeader) return true;
            m_length = FrameLength(m_header);
            m_bodyHave = 0;
            if (m_length == 0) {
                FrameDone();
                return true;
            }
        }
        if (m_bodyHave == 0 && m_splice && SpliceBody()) return true;
        // A frame not yet whole in the pipe (or an output that takes no
        // spliced pages) is read up to its end and written in one piece.
        if (m_body.size() < m_length) m_body.resize(m_length);
        const ssize_t n = read(m_in, m_body.data() + m_bodyHave, m_length - m_bodyHave);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        m_bodyHave += static_cast<size_t>(n);
        if (m_bodyHave == m_length) {
            if (!WriteAll(m_out, m_body.data(), m_length)) m_outFailed = true;
            FrameDone();
        }
        return true;
    }

    bool SawEnd() const { return m_sawEnd; }
    bool OutFailed() const { return m_outFailed; }
    // An analysis was left open by the last whole frame.
    bool AnalysisOpen() const { return m_analysisOpen; }

private:
    // Moves a frame that is whole in the pipe to the output without
    // copying it through this process. False when it must be read instead.
    bool SpliceBody() {
        int available = 0;
        if (ioctl(m_in, FIONREAD, &available) != 0 || static_cast<size_t>(available) < m_length)
            return false;
        size_t left = m_length;
        while (left > 0) {
            const ssize_t n = splice(m_in, nullptr, m_out, nullptr, left, SPLICE_F_MOVE);
            if (n > 0) {
                left -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EINVAL && left == m_length) {
                // The output is no pipe, socket or file that splicing reaches.
                m_splice = false;
                return false;
            } else {
                m_outFailed = true;
                break;
            }
        }
        FrameDone();
        return true;
    }

    void FrameDone() {
        const auto flags = static_cast<uint8_t>(m_header[4]);
        if (flags & kFrameEndsSession) m_sawEnd = true;
        m_analysisOpen = (flags & kFrameAnalysisOpen) != 0;
        m_headerHave = 0;
        m_bodyHave = 0;
    }

    int m_in;
    int m_out;
    bool m_splice = true;
    char m_header[kFrameHeader] = {};
    size_t m_headerHave = 0;
    size_t m_length = 0;
    std::string m_body;
    size_t m_bodyHave = 0;
    bool m_sawEnd = false;
    bool m_outFailed = false;
    bool m_analysisOpen = false;
};

// The workbench still learns why nothing ran, and the stream still ends.
void CannotStart(int outFd, const char* step) {
    const std::string reason = std::strerror(errno);
    std::fprintf(stderr, "xrezer: %s: %s\n", step, reason.c_str());
    const std::string text = ">ERR The engine cannot start its simulation (" + std::string(step) +
                             ": " + reason + ")\n>ABORTED\n";
    WriteAll(outFd, text.data(), text.size());
}

}  // namespace

void AppendFrameHeader(std::string& out, size_t size, bool endsSession, bool analysisOpen) {
    const auto n = static_cast<uint32_t>(size);
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.push_back(static_cast<char>((endsSession ? kFrameEndsSession : 0) |
                                    (analysisOpen ? kFrameAnalysisOpen : 0)));
}

// Shared between the supervisor and its worker: what the worker runs, read
// once the worker is gone.
struct Board {
    int64_t card = -1;  // the deck's card being run; -1 outside the cards
    int64_t cards = 0;  // how many analysis cards the deck holds
    char stage[kBoardSize - 2 * sizeof(int64_t)] = {};
};
static_assert(sizeof(Board) <= kBoardSize);

namespace {

void WriteStage(Board* board, int64_t card, int64_t cards, std::string_view stage) {
    if (!board) return;
    const size_t n = std::min(stage.size(), sizeof board->stage - 1);
    std::memcpy(board->stage, stage.data(), n);
    board->stage[n] = '\0';
    board->card = card;
    if (cards >= 0) board->cards = cards;
}

// What the workbench asked of the session so far, so that a fresh worker
// starts as the last one stood.
struct ControlState {
    std::string partial;  // a control line not yet whole
    bool paused = false;
    bool stopped = false;

    void Take(std::string_view text) {
        partial.append(text);
        size_t lf;
        while ((lf = partial.find('\n')) != std::string::npos) {
            std::string line = partial.substr(0, lf);
            partial.erase(0, lf + 1);
            const size_t b = line.find_first_not_of(" \t\r");
            if (b == std::string::npos) continue;
            line.erase(0, b);
            for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (line.rfind(">PAUSE", 0) == 0)
                paused = true;
            else if (line.rfind(">CONT", 0) == 0)
                paused = false;
            else if (line.rfind(">STOP", 0) == 0)
                stopped = true;
        }
    }
};

}  // namespace

void WorkerChannel::Announce(std::string_view stage) const { WriteStage(board, -1, -1, stage); }

void WorkerChannel::AnnounceCard(size_t card, size_t cards, std::string_view stage) const {
    WriteStage(board, static_cast<int64_t>(card), static_cast<int64_t>(cards), stage);
}

bool StartSupervisedWorker(int outFd, WorkerChannel& channel, int& exitCode, int controlFd,
                           std::string pending) {
    exitCode = 1;
    void* shared =
        mmap(nullptr, kBoardSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Board* board = shared == MAP_FAILED ? nullptr : new (shared) Board;
    int signals[2];
    if (pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) {
        CannotStart(outFd, "pipe");
        return false;
    }
    const pid_t parent = getpid();
    ControlState controls;
    bool controlOpen = controlFd >= 0;
    bool handlersSet = false;
    bool terminated = false;
    size_t firstCard = 0;
    for (;;) {
        if (board) WriteStage(board, -1, -1, "the start");
        int frames[2];
        int toWorker[2] = {-1, -1};
        if (pipe2(frames, O_CLOEXEC) != 0 || (controlFd >= 0 && pipe2(toWorker, O_CLOEXEC) != 0)) {
            CannotStart(outFd, "pipe");
            return false;
        }
        // A larger pipe lets the worker hand over a batch in one write.
        fcntl(frames[1], F_SETPIPE_SZ, 1 << 20);
        const pid_t worker = fork();
        if (worker < 0) {
            CannotStart(outFd, "fork");
            return false;
        }
        if (worker == 0) {
            // The worker must not outlive its supervisor.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
            close(frames[0]);
            close(signals[0]);
            close(signals[1]);
            close(outFd);
            if (toWorker[0] >= 0) {
                // The worker reads the controls the supervisor hands on
                // where it would read the workbench's.
                dup2(toWorker[0], 0);
                close(toWorker[0]);
                close(toWorker[1]);
            }
            channel.fd = frames[1];
            channel.board = board;
            channel.firstCard = firstCard;
            return true;
        }
        close(frames[1]);
        if (toWorker[0] >= 0) close(toWorker[0]);
        if (!handlersSet) {
            handlersSet = true;
            g_signalPipe = signals[1];
            struct sigaction action {};
            action.sa_handler = OnTerminate;
            sigemptyset(&action.sa_mask);
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
        }
        if (toWorker[1] >= 0) {
            // The first worker gets the controls read with the deck; a
            // fresh one the pause it must start in.
            std::string start = firstCard == 0 ? pending : controls.paused ? ">PAUSE\n" : "";
            if (firstCard == 0) controls.Take(pending);
            if (!start.empty()) WriteAll(toWorker[1], start.data(), start.size());
            // The workbench is gone: the worker sees the end of its input too.
            if (!controlOpen) {
                close(toWorker[1]);
                toWorker[1] = -1;
            }
        }

        Relay relay(frames[0], outFd);
        for (;;) {
            pollfd fds[3] = {{frames[0], POLLIN, 0},
                             {signals[0], POLLIN, 0},
                             {controlOpen ? controlFd : -1, POLLIN, 0}};
            if (poll(fds, 3, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (read(signals[0], drain, sizeof drain) > 0) {
                }
                if (!terminated) {
                    terminated = true;
                    kill(worker, SIGKILL);
                }
            }
            if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
                char chunk[4096];
                const ssize_t n = read(controlFd, chunk, sizeof chunk);
                if (n > 0) {
                    controls.Take(std::string_view(chunk, static_cast<size_t>(n)));
                    // A worker that died cannot take them; the state is kept.
                    if (toWorker[1] >= 0) WriteAll(toWorker[1], chunk, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // The workbench is gone, which stops the session.
                    controlOpen = false;
                    controls.stopped = true;
                    if (toWorker[1] >= 0) {
                        close(toWorker[1]);
                        toWorker[1] = -1;
                    }
                }
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!relay.Step()) break;
                if (relay.OutFailed()) {
                    // Nobody reads the output any more.
                    kill(worker, SIGKILL);
                    break;
                }
            }
        }
        close(frames[0]);
        if (toWorker[1] >= 0) close(toWorker[1]);
        int status = 0;
        while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
        }
        if (relay.OutFailed()) {
            exitCode = 3;
            return false;
        }
        if (relay.SawEnd()) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
            return false;
        }
        if (terminated) {
            static const char aborted[] = ">ABORTED\n";
            WriteAll(outFd, aborted, sizeof aborted - 1);
            exitCode = 0;
            return false;
        }
        const std::string stage = board && board->stage[0] ? board->stage : "the start";
        const std::string failed =
            ">ERR The ngspice library failed (" + DescribeEnd(status) + ") in " + stage;
        // The open result is completed with what it got, as for an analysis
        // that fails; it may be the point the library died at.
        const std::string close = relay.AnalysisOpen() ? ">ENDANAL\n" : "";
        const int64_t card = board ? board->card : -1;
        if (card >= 0 && !controls.stopped) {
            const bool more = card + 1 < board->cards;
            std::string text = close + failed + "; this analysis is lost" +
                               (more ? ", the others go on.\n" : ".\n");
            if (!more) {
                text += ">ENDSESSION\n";
                WriteAll(outFd, text.data(), text.size());
                exitCode = 0;
                return false;
            }
            WriteAll(outFd, text.data(), text.size());
            firstCard = static_cast<size_t>(card) + 1;
            continue;
        }
        const std::string ending = failed + "; the simulation cannot go on.\n>ABORTED\n";
        WriteAll(outFd, ending.data(), ending.size());
        exitCode = 1;
        return false;
    }
}
