#pragma once
// A child program with pipes on its stdin, stdout and stderr. Started from an
// argument vector (no shell ever sees the arguments); every pipe end is
// non-blocking and close-on-exec, so the single-threaded caller polls instead
// of waiting and no descriptor leaks into other children.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

class Process {
public:
    struct StartOptions {
        std::string workingDir;        // empty: the caller's
        std::vector<std::string> env;  // "NAME=value" entries
        bool inheritEnv = true;        // env is added to (and overrides) the caller's
    };

    // How the program ended, once it has.
    struct ExitStatus {
        bool exited = false;  // ended by returning or calling exit()
        int code = 0;         // its exit code when exited
        bool signalled = false;
        int signal = 0;  // the signal that ended it when signalled
    };

    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts program (searched on PATH when it holds no '/') with args as
    // argv[1..]. False when it could not be started; GetError says why.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const StartOptions& options);
    bool Start(const std::string& program, const std::vector<std::string>& args) {
        return Start(program, args, StartOptions{});
    }
    const std::string& GetError() const { return m_error; }
    // The system's error number of a failed start (ENOENT for a missing
    // program, ENOTDIR for a bad path...); 0 after a good one.
    int GetStartErrno() const { return m_startErrno; }
    pid_t GetPid() const { return m_pid; }

    // Queues data for the child's stdin and writes what the pipe takes now;
    // the rest goes out as Pump or WaitForData find room. False once stdin
    // is closed or the child stopped reading for good.
    bool WriteStdin(std::string_view data);
    // Closes stdin once everything queued has been written (at once when
    // nothing is pending), so the child sees end of file after the data.
    void CloseStdin();
    size_t PendingStdin() const { return m_stdinPending.size() - m_stdinOffset; }
    // The workbench's ends of the pipes, for watching them; -1 once closed.
    int StdinFd() const { return m_stdinFd; }
    int StdoutFd() const { return m_stdoutFd; }
    int StderrFd() const { return m_stderrFd; }
    // Readable once the child has ended, for watching it; -1 when the
    // system gives none or the child was collected.
    int ExitFd() const { return m_pidFd; }

    // Append what the child has written so far, at most `limit` bytes read
    // from the pipe (output a wait for the child's end already kept comes
    // first, whole); never block. A child that writes as fast as it is read
    // would otherwise keep one call going for as long as it writes: the
    // rest stays in the pipe, readable, for the next call.
    static constexpr size_t kNoLimit = static_cast<size_t>(-1);
    size_t ReadStdout(std::string& out, size_t limit = kNoLimit);
    size_t ReadStderr(std::string& out, size_t limit = kNoLimit);
    bool StdoutAtEnd() const { return m_stdoutFd < 0; }
    bool StderrAtEnd() const { return m_stderrFd < 0; }

    // Moves queued stdin data and waits up to timeoutMs (-1: no limit) until
    // stdout or stderr has data or reached its end. True when there is
    // something to read (or an end to notice).
    bool WaitForData(int timeoutMs);
    // Writes queued stdin data that fits without waiting.
    void Pump();

    // True while the child has not ended; reaps it as soon as it has.
    bool IsRunning();
    // Waits up to timeoutMs (-1: no limit) for the child to end, still
    // moving stdin data and keeping its output (read it afterwards).
    bool Wait(int timeoutMs);
    const ExitStatus& GetExitStatus() const { return m_status; }
    void Kill(int signal);

private:
    void CloseFd(int& fd);
    bool FlushStdin();
    size_t ReadInto(int& fd, std::string& out, size_t limit = kNoLimit);
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_stdinFd = -1;
    int m_stdoutFd = -1;
    int m_stderrFd = -1;
    int m_pidFd = -1;  // readable once the child has ended
    bool m_closeStdinWhenDrained = false;
    bool m_stdinBroken = false;
    std::string m_stdinPending;
    size_t m_stdinOffset = 0;
    std::string m_stdoutKept;  // read while waiting for the end, not yet handed out
    std::string m_stderrKept;
    ExitStatus m_status;
    std::string m_error;
    int m_startErrno = 0;
};
