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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
        if (static_cast<uint8_t>(m_header[4]) & kFrameEndsSession) m_sawEnd = true;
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

void AppendFrameHeader(std::string& out, size_t size, bool endsSession) {
    const auto n = static_cast<uint32_t>(size);
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.push_back(static_cast<char>(endsSession ? kFrameEndsSession : 0));
}

void WorkerChannel::Announce(std::string_view stage) const {
    if (!board) return;
    const size_t n = std::min(stage.size(), kBoardSize - 1);
    std::memcpy(board, stage.data(), n);
    board[n] = '\0';
}

bool StartSupervisedWorker(int outFd, WorkerChannel& channel, int& exitCode) {
    exitCode = 1;
    void* shared =
        mmap(nullptr, kBoardSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    char* board = shared == MAP_FAILED ? nullptr : static_cast<char*>(shared);
    if (board) board[0] = '\0';
    int frames[2], signals[2];
    if (pipe2(frames, O_CLOEXEC) != 0 || pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) {
        CannotStart(outFd, "pipe");
        return false;
    }
    // A larger pipe lets the worker hand over a batch in one write.
    fcntl(frames[1], F_SETPIPE_SZ, 1 << 20);
    const pid_t parent = getpid();
    const pid_t worker = fork();
    if (worker < 0) {
        CannotStart(outFd, "fork");
        return false;
    }
    if (worker == 0) {
        // The worker must not outlive its supervisor.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(frames[0]);
        close(signals[0]);
        close(signals[1]);
        close(outFd);
        channel.fd = frames[1];
        channel.board = board;
        return true;
    }
    close(frames[1]);
    g_signalPipe = signals[1];
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);

    Relay relay(frames[0], outFd);
    bool terminated = false;
    for (;;) {
        pollfd fds[2] = {{frames[0], POLLIN, 0}, {signals[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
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
    std::string ending;
    if (terminated) {
        ending = ">ABORTED\n";
        exitCode = 0;
    } else {
        const std::string stage = board && board[0] ? board : "the start";
        ending = ">ERR The ngspice library failed (" + DescribeEnd(status) + ") in " + stage +
                 "; the simulation cannot go on.\n>ABORTED\n";
        exitCode = 1;
    }
    WriteAll(outFd, ending.data(), ending.size());
    return false;
}
