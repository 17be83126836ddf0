#pragma once
// Autosave files: while a circuit is modified its image is written now and
// then beside its file (or, for a circuit never saved, into the current
// folder), so a crash loses little; the application recovers them at the
// next start.
//
// The image is made on the window's thread, which owns the document; only
// the copy of those bytes into the file runs on a thread of its own, so a
// large circuit or a slow disk never holds the window up. That thread is
// the workbench's one exception to running everything on the window's
// thread: it touches nothing but its job (the path and the bytes), and
// its document waits for it before it saves or goes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The autosave file of a document: its path with the extension replaced by
// the template's extension whose fourth character is "~" (".ckt" gives
// ".ck~"). Only the file name's own extension is cut, so a folder with a dot
// in its name stays whole; a file name without one keeps all of it. A
// document without a path autosaves in `currentDir` as "~" and its title.
std::string AutosaveFileName(const std::string& path, const std::string& title,
                             const std::string& filterExt, const std::string& currentDir);

// Puts the image into the file whole (a new file renamed over the old one),
// or answers false and leaves the old file as it was.
using AutosaveFileWriter =
    std::function<bool(const std::string& path, const std::vector<uint8_t>& image)>;
bool WriteAutosaveFile(const std::string& path, const std::vector<uint8_t>& image);

// Tests put a writer of their own in the place of WriteAutosaveFile for as
// long as the object lives; a write already under way keeps the writer it
// started with.
class ScopedAutosaveFileWriter {
public:
    explicit ScopedAutosaveFileWriter(AutosaveFileWriter writer);
    ~ScopedAutosaveFileWriter();
    ScopedAutosaveFileWriter(const ScopedAutosaveFileWriter&) = delete;
    ScopedAutosaveFileWriter& operator=(const ScopedAutosaveFileWriter&) = delete;

private:
    AutosaveFileWriter m_previous;
};

// One image on its way into its autosave file, written by a thread the job
// starts and owns. Made and looked at on the window's thread only; the
// thread reads the path, the writer and the image and sets the outcome.
class AutosaveJob {
public:
    // Starts the write; throws std::system_error when no thread can start.
    AutosaveJob(std::string path, std::vector<uint8_t> image);
    // Waits for the write to end.
    ~AutosaveJob();
    AutosaveJob(const AutosaveJob&) = delete;
    AutosaveJob& operator=(const AutosaveJob&) = delete;

    const std::string& Path() const { return m_path; }
    // Whether the write has ended (never waits).
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Waits for the write to end; whether the file holds the image.
    bool Finish();

private:
    void Write();

    const std::string m_path;
    const std::vector<uint8_t> m_image;
    const AutosaveFileWriter m_writer;
    bool m_written = false;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
