// xrezer: the workbench's simulation engine. Started as
//   xrezer -ipc INTERACTIVE 0 [WIDE] [DEEP]   deck on stdin, protocol on stdout
//   xrezer -ipc BATCH 0 [WIDE] [DEEP]         ipcin.txt in, ipcout.txt and status.txt out
// in the simulation data folder as working directory.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "DeckTranslator.h"
#include "OutputSink.h"
#include "Simulator.h"
#include "Supervisor.h"

namespace {

struct Arguments {
    bool batch = false;
    bool wide = false;
    bool deep = false;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool ParseArguments(int argc, char** argv, Arguments& args) {
    if (argc < 3 || Upper(argv[1]) != "-IPC") return false;
    const std::string mode = Upper(argv[2]);
    if (mode == "BATCH")
        args.batch = true;
    else if (mode != "INTERACTIVE")
        return false;
    for (int i = 3; i < argc; ++i) {
        const std::string word = Upper(argv[i]);
        if (word == "WIDE")
            args.wide = true;
        else if (word == "DEEP")
            args.deep = true;
        else if (word.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return true;
}

std::string TrimLine(std::string line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t b = 0;
    while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    return line.substr(b);
}

// Whether the line at text[begin, end) is a tag line starting with tag
// (upper case), leading blanks and case aside; looks at no more than it must.
bool IsTagLine(std::string_view text, size_t begin, size_t end, std::string_view tag) {
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    if (end - begin < tag.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[begin + i])) != tag[i]) return false;
    return true;
}

// Reads stdin up to and including the ">ENDNET" line. leftover receives
// what was read past it (control lines sent early). False at end of file
// before the deck was complete.
bool ReadDeck(std::string& deck, std::string& leftover) {
    std::string buffer;
    char chunk[65536];
    size_t scanned = 0;
    for (;;) {
        size_t lf;
        while ((lf = buffer.find('\n', scanned)) != std::string::npos) {
            const bool end = IsTagLine(buffer, scanned, lf, ">ENDNET");
            scanned = lf + 1;
            if (end) {
                leftover = buffer.substr(scanned);
                buffer.resize(scanned);
                deck = std::move(buffer);
                return true;
            }
        }
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A last line without its line end still counts.
            const bool end = IsTagLine(buffer, scanned, buffer.size(), ">ENDNET");
            deck = std::move(buffer);
            return end;
        }
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Control lines from the workbench while the deck runs; the end of stdin
// means the workbench is gone, which stops the run.
void ReadControls(Simulator& simulator, std::string pending) {
    char chunk[4096];
    for (;;) {
        size_t lf;
        while ((lf = pending.find('\n')) != std::string::npos) {
            std::string line = Upper(TrimLine(pending.substr(0, lf)));
            pending.erase(0, lf + 1);
            if (line.rfind(">PAUSE", 0) == 0)
                simulator.Post(EngineCommand::Pause);
            else if (line.rfind(">CONT", 0) == 0)
                simulator.Post(EngineCommand::Cont);
            else if (line.rfind(">STOP", 0) == 0)
                simulator.Post(EngineCommand::Stop);
        }
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            simulator.Post(EngineCommand::Stop);
            return;
        }
        pending.append(chunk, static_cast<size_t>(n));
    }
}

// The deck text is let go once translated: a deck of many megabytes is
// not held twice while ngspice runs it.
TranslatedDeck TranslatedOnce(std::string text, bool wide) {
    TranslatedDeck deck = TranslateDeck(text, wide);
    std::string().swap(text);
    return deck;
}

bool ReadFile(const char* path, std::string& text) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

// The status file is replaced in one step, so a poll never reads it half written.
bool WriteStatus(const char* word) {
    const char* temp = "status.txt.tmp";
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t len = std::strlen(word);
    bool ok = write(fd, word, len) == static_cast<ssize_t>(len);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    return ok && rename(temp, "status.txt") == 0;
}

int RunBatch(const Arguments& args) {
    if (!WriteStatus("running")) {
        std::fprintf(stderr, "xrezer: cannot write status.txt: %s\n", std::strerror(errno));
        return 1;
    }
    int fd = open("ipcout.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "xrezer: cannot write ipcout.txt: %s\n", std::strerror(errno));
        WriteStatus("done");
        return 1;
    }
    WorkerChannel channel;
    int code = 1;
    if (!StartSupervisedWorker(fd, channel, code)) {
        const bool closed = close(fd) == 0;
        // "done" only once the output file is complete and closed, whatever
        // became of the worker.
        WriteStatus("done");
        return closed ? code : 1;
    }
    std::string deckText;
    const bool haveDeck = ReadFile("ipcin.txt", deckText);
    OutputSink sink(channel.fd, OutputForm::Text, true);
    if (!haveDeck) {
        sink.SendLine(">ERR Cannot read the deck file ipcin.txt");
        sink.SendLast(">ENDSESSION");
    } else {
        Simulator simulator(sink, {args.wide, args.deep, &channel});
        simulator.Run(TranslatedOnce(std::move(deckText), args.wide), channel.firstCard);
    }
    const bool ok = sink.Close();
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

int RunInteractive(const Arguments& args, int protocolFd) {
    // The deck is read before the worker starts: should the library die in
    // one of its analyses, a fresh worker runs the rest of it.
    std::string deckText, leftover;
    if (!ReadDeck(deckText, leftover)) {
        // The workbench went away before the deck was complete.
        static const char aborted[] = ">ABORTED\n";
        [[maybe_unused]] ssize_t ignored = write(protocolFd, aborted, sizeof aborted - 1);
        return 0;
    }
    WorkerChannel channel;
    int code = 1;
    if (!StartSupervisedWorker(protocolFd, channel, code, 0, std::move(leftover))) return code;
    OutputSink sink(channel.fd, OutputForm::Binary, true);
    Simulator simulator(sink, {args.wide, args.deep, &channel});
    // The supervisor hands the workbench's control lines on to this
    // worker's standard input.
    std::thread controls(ReadControls, std::ref(simulator), std::string());
    // The reader may sit in read() until the workbench closes the pipe; the
    // process ends without waiting for it.
    controls.detach();
    simulator.Run(TranslatedOnce(std::move(deckText), args.wide), channel.firstCard);
    // The session's last line is queued and nothing can follow it: written
    // from here, the process ends without waiting for the writer thread to
    // wake and stop.
    sink.Flush();
    // The control reader may still post to the simulator (the workbench
    // closes stdin when the session ends), so the process ends while the
    // simulator still exists.
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s -ipc INTERACTIVE|BATCH 0 [WIDE] [DEEP]\n", argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    // Only the protocol goes to the workbench's pipe: the library's own
    // printing (should any bypass its callbacks) lands on stderr.
    int protocolFd = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (protocolFd < 0 || dup2(2, 1) < 0) {
        std::perror("xrezer");
        return 1;
    }
    if (args.batch) close(protocolFd);
    int rc = args.batch ? RunBatch(args) : RunInteractive(args, protocolFd);
    std::fflush(stderr);
    // ngspice keeps its state and its threads to the end of the process;
    // tearing them down is not needed and not safe, so end here.
    _exit(rc);
}
