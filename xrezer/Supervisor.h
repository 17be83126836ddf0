#pragma once
// The engine runs its simulation in a worker process under a small
// supervisor that owns the workbench's output. ngspice can die inside
// itself (a fatal signal in the library); the supervisor still hands on
// every unit the worker completed, then says that the library failed and
// ends the stream with its final tag, so the workbench is never left
// waiting on a cut stream. A SIGTERM (or SIGINT, SIGHUP) to the engine
// likewise ends the stream on a unit boundary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Frames on the pipe from the worker: 4 bytes payload length (little-
// endian), 1 flag byte, the payload (whole protocol units).
inline constexpr size_t kFrameHeader = 5;
inline constexpr uint8_t kFrameEndsSession = 1;  // the payload holds the final tag

// Appends one frame's header for a payload of size bytes.
void AppendFrameHeader(std::string& out, size_t size, bool endsSession);

// What the worker gets: where to write its frames, and where it says what
// it is running (read by the supervisor should the worker die).
struct WorkerChannel {
    int fd = -1;
    void Announce(std::string_view stage) const;
    char* board = nullptr;
};

// Forks the worker. In the worker it returns true with channel set up. In
// the supervisor it relays the worker's frames to outFd until the worker
// ended, writes the ending the worker could not, and returns false with
// the engine's exit code in exitCode.
bool StartSupervisedWorker(int outFd, WorkerChannel& channel, int& exitCode);
