#include "Supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
// Room for a writer's batch with its frame header in one read.
constexpr size_t kReadSize = 128u << 10;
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

struct Relay {
    int in;
    int out;
    pid_t worker;
    // Bytes read and not yet handed on: data[begin, size).
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t capacity = 0;
    size_t begin = 0;
    bool sawEnd = false;
    bool outFailed = false;

    // Room for n more bytes behind those held; frames are read straight
    // into it and handed on from it, never copied on their way.
    char* Room(size_t n) {
        if (size + n > capacity && begin > 0) {
            std::memmove(data.get(), data.get() + begin, size - begin);
            size -= begin;
            begin = 0;
        }
        if (size + n > capacity) {
            const size_t grown = std::max(capacity * 2, size + n);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            if (size > 0) std::memcpy(bigger.get(), data.get(), size);
            data = std::move(bigger);
            capacity = grown;
        }
        return data.get() + size;
    }

    // Hands on every complete frame; a partial one waits for its rest.
    void Forward() {
        while (!outFailed && size - begin >= kFrameHeader) {
            const char* header = data.get() + begin;
            const size_t length = FrameLength(header);
            if (size - begin - kFrameHeader < length) break;
            if (!WriteAll(out, header + kFrameHeader, length)) outFailed = true;
            if (static_cast<uint8_t>(header[4]) & kFrameEndsSession) sawEnd = true;
            begin += kFrameHeader + length;
        }
        if (begin == size) size = begin = 0;
    }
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

    Relay relay{frames[0], outFd, worker, nullptr, 0, 0, 0, false, false};
    bool terminated = false;
    char chunk[1 << 16];
    for (;;) {
        pollfd fds[2] = {{frames[0], POLLIN, 0}, {signals[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            while (read(signals[0], chunk, sizeof chunk) > 0) {
            }
            if (!terminated) {
                terminated = true;
                kill(worker, SIGKILL);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Read straight behind what is buffered: a frame is not copied
            // on its way, and one read takes a whole batch.
            const ssize_t n = read(frames[0], relay.Room(kReadSize), kReadSize);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            relay.size += static_cast<size_t>(n);
            relay.Forward();
            if (relay.outFailed) {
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
    if (relay.outFailed) {
        exitCode = 3;
        return false;
    }
    if (relay.sawEnd) {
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
