#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace {

std::string ErrnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// The environment the child gets: the caller's (when inherited) with the
// given entries added or replacing those of the same name.
std::vector<std::string> BuildEnvironment(const Process::StartOptions& options) {
    std::map<std::string, std::string> byName;
    std::vector<std::string> order;
    auto add = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        if (byName.find(name) == byName.end()) order.push_back(name);
        byName[name] = entry;
    };
    if (options.inheritEnv)
        for (char** e = environ; e && *e; ++e) add(*e);
    for (const std::string& entry : options.env) add(entry);
    std::vector<std::string> result;
    result.reserve(order.size());
    for (const std::string& name : order) result.push_back(byName[name]);
    return result;
}

// Writing into a pipe whose reader is gone raises SIGPIPE, which would end
// the whole workbench. Block it for this thread around the write and consume
// a pending one, so the write just fails with EPIPE.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    bool wasPending = sigismember(&pending, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    ssize_t n = write(fd, data, size);
    int err = errno;
    if (n < 0 && err == EPIPE && !wasPending) {
        timespec zero{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    errno = err;
    return n;
}

// A descriptor that becomes readable when the child ends, so a wait wakes
// at its end instead of checking now and then; -1 where the system has
// none (the wait then checks every few milliseconds). Always close-on-exec.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

Process::~Process() {
    CloseFd(m_stdinFd);
    CloseFd(m_stdoutFd);
    CloseFd(m_stderrFd);
    if (m_pid > 0 && !Reap(false)) {
        kill(m_pid, SIGKILL);
        Reap(true);
    }
    CloseFd(m_pidFd);
}

bool Process::Start(const std::string& program, const std::vector<std::string>& args,
                    const StartOptions& options) {
    if (m_pid > 0) {
        m_error = "a program is already running in this process object";
        return false;
    }
    m_error.clear();
    m_startErrno = 0;
    // Pipes of an earlier child of this object that ended are let go.
    CloseFd(m_stdinFd);
    CloseFd(m_stdoutFd);
    CloseFd(m_stderrFd);
    m_status = ExitStatus{};
    m_stdinPending.clear();
    m_stdinOffset = 0;
    m_stdoutKept.clear();
    m_stderrKept.clear();
    m_closeStdinWhenDrained = false;
    m_stdinBroken = false;

    // The spawn reports a missing working folder as the program's own error,
    // which would send the user looking for the wrong thing.
    if (!options.workingDir.empty()) {
        const std::string what =
            "cannot start " + program + ": working folder '" + options.workingDir + "'";
        struct stat info {};
        if (::stat(options.workingDir.c_str(), &info) != 0) {
            m_startErrno = errno;
            m_error = ErrnoText(what.c_str(), errno);
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            m_startErrno = ENOTDIR;
            m_error = what + " is not a folder";
            return false;
        }
    }

    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* p : {inPipe, outPipe, errPipe})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0) close(p[i]);
    };
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
        pipe2(errPipe, O_CLOEXEC) != 0) {
        m_startErrno = errno;
        m_error = ErrnoText("cannot create pipes", errno);
        closeAll();
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto 0, 1 and 2 clears close-on-exec on the copies only.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // Descriptors the caller inherited without close-on-exec stay out too.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!options.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());

    // The child starts with default signal dispositions and an empty mask,
    // whatever the caller has set up for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> envText = BuildEnvironment(options);
    std::vector<char*> argv, envp;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    bool search = program.find('/') == std::string::npos;
    int rc = search ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data())
                    : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        m_startErrno = rc;
        m_error = ErrnoText(("cannot start " + program).c_str(), rc);
        closeAll();
        return false;
    }

    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    m_stdinFd = inPipe[1];
    m_stdoutFd = outPipe[0];
    m_stderrFd = errPipe[0];
    for (int fd : {m_stdinFd, m_stdoutFd, m_stderrFd})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_pidFd = OpenPidFd(pid);
    return true;
}

void Process::CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool Process::FlushStdin() {
    while (m_stdinFd >= 0 && m_stdinOffset < m_stdinPending.size()) {
        ssize_t n = WriteWithoutSigpipe(m_stdinFd, m_stdinPending.data() + m_stdinOffset,
                                        m_stdinPending.size() - m_stdinOffset);
        if (n > 0) {
            m_stdinOffset += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The child closed its stdin or ended: nothing queued can arrive.
        m_stdinBroken = true;
        CloseFd(m_stdinFd);
        m_stdinPending.clear();
        m_stdinOffset = 0;
        return false;
    }
    if (m_stdinOffset == m_stdinPending.size()) {
        m_stdinPending.clear();
        m_stdinOffset = 0;
        if (m_closeStdinWhenDrained) CloseFd(m_stdinFd);
    }
    return true;
}

bool Process::WriteStdin(std::string_view data) {
    if (m_stdinFd < 0 || m_closeStdinWhenDrained || m_stdinBroken) return false;
    m_stdinPending.append(data);
    return FlushStdin();
}

void Process::CloseStdin() {
    m_closeStdinWhenDrained = true;
    FlushStdin();
}

void Process::Pump() { FlushStdin(); }

size_t Process::ReadInto(int& fd, std::string& out, size_t limit) {
    size_t total = 0;
    char buffer[65536];
    while (fd >= 0 && total < limit) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - total));
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        CloseFd(fd);  // end of file or a broken pipe: the child closed it
    }
    return total;
}

size_t Process::ReadStdout(std::string& out, size_t limit) {
    size_t kept = m_stdoutKept.size();
    out.append(m_stdoutKept);
    m_stdoutKept.clear();
    return kept + ReadInto(m_stdoutFd, out, limit);
}

size_t Process::ReadStderr(std::string& out, size_t limit) {
    size_t kept = m_stderrKept.size();
    out.append(m_stderrKept);
    m_stderrKept.clear();
    return kept + ReadInto(m_stderrFd, out, limit);
}

bool Process::WaitForData(int timeoutMs) {
    if (!m_stdoutKept.empty() || !m_stderrKept.empty()) return true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        FlushStdin();
        pollfd fds[3];
        nfds_t count = 0;
        for (int fd : {m_stdoutFd, m_stderrFd})
            if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
        if (count == 0) return true;  // both at their end: the caller should notice
        size_t readers = count;
        if (m_stdinFd >= 0 && PendingStdin() > 0) fds[count++] = pollfd{m_stdinFd, POLLOUT, 0};
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        int rc = poll(fds, count, wait);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return false;
        for (size_t i = 0; i < readers; ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) return true;
        if (rc == 0) return false;  // timed out
    }
}

bool Process::Reap(bool block) {
    if (m_pid <= 0) return true;
    int status = 0;
    pid_t rc;
    do {
        rc = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) return false;
    if (rc == m_pid) {
        if (WIFEXITED(status)) {
            m_status.exited = true;
            m_status.code = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            m_status.signalled = true;
            m_status.signal = WTERMSIG(status);
        }
    }
    m_pid = -1;
    CloseFd(m_pidFd);
    return true;
}

bool Process::IsRunning() { return m_pid > 0 && !Reap(false); }

bool Process::Wait(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (IsRunning()) {
        // Keep the pipes moving: a child blocked writing its output, or
        // waiting for the rest of its input, never ends.
        FlushStdin();
        ReadInto(m_stdoutFd, m_stdoutKept);
        ReadInto(m_stderrFd, m_stderrKept);
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            wait = static_cast<int>(left.count());
        }
        pollfd fds[4];
        nfds_t count = 0;
        for (int fd : {m_stdoutFd, m_stderrFd})
            if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
        if (m_stdinFd >= 0 && PendingStdin() > 0) fds[count++] = pollfd{m_stdinFd, POLLOUT, 0};
        if (m_pidFd >= 0)
            fds[count++] = pollfd{m_pidFd, POLLIN, 0};
        else if (wait < 0 || wait > 10)
            wait = 10;  // nothing tells of the child's end but asking again
        if (poll(fds, count, wait) < 0 && errno != EINTR) return false;
    }
    return true;
}

void Process::Kill(int signal) {
    if (m_pid > 0 && IsRunning()) kill(m_pid, signal);
}
