#pragma once
// The engine runs its simulation in a worker process under a small
// supervisor that owns the workbench's output. ngspice can die inside
// itself (a fatal signal in the library); the supervisor still hands on
// every unit the worker completed and says that the library failed. When
// the worker died in one of the deck's analyses, only that analysis is
// lost: the supervisor starts a fresh worker on the analyses after it.
// Otherwise it ends the stream with its final tag, so the workbench is
// never left waiting on a cut stream. A SIGTERM (or SIGINT, SIGHUP) to the
// engine likewise ends the stream on a unit boundary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Frames on the pipe from the worker: 4 bytes payload length (little-
// endian), 1 flag byte, the payload (whole protocol units).
inline constexpr size_t kFrameHeader = 5;
inline constexpr uint8_t kFrameEndsSession = 1;  // the payload holds the final tag
// An analysis is open after the payload: begun, not yet ended.
inline constexpr uint8_t kFrameAnalysisOpen = 2;

// Appends one frame's header for a payload of size bytes.
void AppendFrameHeader(std::string& out, size_t size, bool endsSession, bool analysisOpen = false);

// What the worker gets: where to write its frames, where in the deck it
// starts, and where it says what it is running (read by the supervisor
// should the worker die).
struct WorkerChannel {
    int fd = -1;
    // The first of the deck's analysis cards this worker runs; above 0 when
    // an earlier worker died in the card before.
    size_t firstCard = 0;
    // A stage outside the deck's cards: a death in it ends the session.
    void Announce(std::string_view stage) const;
    // A stage of the card with that index, of cards in all: a death in it
    // loses the card, and a fresh worker goes on with the next one.
    void AnnounceCard(size_t card, size_t cards, std::string_view stage) const;
    struct Board* board = nullptr;
};

// Forks a worker. In the worker it returns true with channel set up. In the
// supervisor it relays the worker's frames to outFd until the worker ended,
// starts fresh workers for the rest of the deck after a death in a card,
// writes the ending no worker could, and returns false with the engine's
// exit code in exitCode.
// With controlFd (the workbench's control lines, after the deck; pending:
// what was already read of them) the supervisor reads the controls and
// hands them on: each worker reads them on its standard input.
bool StartSupervisedWorker(int outFd, WorkerChannel& channel, int& exitCode, int controlFd = -1,
                           std::string pending = {});
