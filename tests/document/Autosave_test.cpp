// Autosave file names, and the files written and deleted as a circuit's
// modified mark comes and goes.
#include "document/Autosave.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/connectivity_support.h"
#include "model/Letter.h"
#include "platform/ScriptedUi.h"

namespace autosave_test {

namespace fs = std::filesystem;

// With a path, the file stays in that path's folder; without one, the title goes into the current
// folder behind a leading tilde, and a slash is added where the folder lacks one. The name's own
// extension is cut and the given one used, with a tilde in place of its third letter: ".ckt" gives
// ".ck~", ".schx" gives ".sc~x", and ".ck", which has no third letter, gets the tilde appended. A
// dot that starts the name, as in ".amp", is not taken for an extension, and a bare "amp.ckt" is
// not joined to the current folder.
TEST(AutosaveFileName, Cases) {
    const struct {
        const char* path;
        const char* title;
        const char* ext;
        const char* currentDir;
        const char* expected;
    } cases[] = {
        {"", "untitled_1", ".ckt", "/D", "/D/~untitled_1.ck~"},
        {"", "untitled_1", ".ckt", "/D/", "/D/~untitled_1.ck~"},
        {"/w/amp.ckt", "amp.ckt", ".ckt", "/D", "/w/amp.ck~"},
        // The folder's dot is not the extension's.
        {"/w/v1.2/amp.ckt", "amp.ckt", ".ckt", "/D", "/w/v1.2/amp.ck~"},
        {"/w/v1.2/amp", "amp", ".ckt", "/D", "/w/v1.2/amp.ck~"},
        {"/w/amp.old.ckt", "amp.old.ckt", ".ckt", "/D", "/w/amp.old.ck~"},
        {"/w/.amp", ".amp", ".ckt", "/D", "/w/.amp.ck~"},
        {"amp.ckt", "amp.ckt", ".ckt", "/D", "amp.ck~"},
        {"/w/amp.ckt", "amp.ckt", ".ck", "/D", "/w/amp.ck~"},
        {"/w/amp.sch", "amp.sch", ".schx", "/D", "/w/amp.sc~x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutosaveFileName(c.path, c.title, c.ext, c.currentDir), c.expected) << c.path;
}

// Gives each test an empty folder and a hooks object holding the list of autosave entries. The
// hooks belong to the fixture, so they outlive the documents made in a test body, whose
// destruction still drops entries from that list.
class AutosaveRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folders.
        dir = fs::temp_directory_path() /
              ("z9_autosave_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run could hold an old autosave file and upset the checks
        // that a file is absent.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    CktDocHooks hooks;
};

TEST_F(AutosaveRoad, AModifiedCircuitIsWrittenAndAnUnmodifiedOneDeletesItsFile) {
    // Installed before the document is made and therefore undone after it is destroyed, so the
    // document's destructor still finds these hooks.
    ScopedCktDocHooks install(hooks);
    CCktDoc doc;
    doc.SetPathName((dir / "amp.ckt").string(), false);
    doc.SetModifiedFlag(true);
    doc.m_autosaveDue = true;
    // StartAutosave hands the image to a writer thread and FinishAutosave waits for that thread,
    // so the file can be looked for only after both.
    doc.StartAutosave();
    doc.FinishAutosave();
    const std::string written = (dir / "amp.ck~").string();
    EXPECT_EQ(doc.m_autosavePath, written);
    EXPECT_TRUE(fs::exists(written));
    EXPECT_FALSE(doc.m_autosaveDue);
    EXPECT_FALSE(doc.m_autosaveSerializing);
    EXPECT_EQ(hooks.AutosaveEntries(), std::vector<std::string>{written});
    {
        // The image is the circuit file itself, so it opens as one.
        CCktDoc reopened;
        ScriptedUi ui;
        EXPECT_TRUE(reopened.OnOpenDocument(written));
        EXPECT_TRUE(ui.Texts().empty());
    }

    // The circuit is still marked as modified, so the same file is written again; the path must
    // not enter the list a second time.
    doc.StartAutosave();
    doc.FinishAutosave();
    EXPECT_EQ(hooks.AutosaveEntries(), std::vector<std::string>{written}) << "listed once";

    // For an unmodified circuit StartAutosave is a cleanup: file, path and entry are gone when it
    // returns, and with no write begun there is nothing to finish.
    doc.SetModifiedFlag(false);
    doc.StartAutosave();
    EXPECT_FALSE(fs::exists(written));
    EXPECT_TRUE(doc.m_autosavePath.empty());
    EXPECT_TRUE(hooks.AutosaveEntries().empty());
}

TEST_F(AutosaveRoad, AnUntitledCircuitAutosavesInTheCurrentFolder) {
    ScopedCktDocHooks install(hooks);
    // The current folder belongs to the whole process, so it is put back at the end, before
    // TearDown removes the folder the test moved into.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    {
        CCktDoc doc;
        // No path is set here, which makes the autosave name come from this title and the current
        // folder.
        doc.m_defaultTitle = "untitled_1";
        doc.SetModifiedFlag(true);
        doc.StartAutosave();
        doc.FinishAutosave();
        EXPECT_EQ(fs::path(doc.m_autosavePath), dir / "~untitled_1.ck~");
        EXPECT_TRUE(fs::exists(dir / "~untitled_1.ck~"));
    }
    EXPECT_TRUE(hooks.AutosaveEntries().empty()) << "a destroyed document drops its entry";
    EXPECT_FALSE(fs::exists(dir / "~untitled_1.ck~")) << "and its file, which nothing would offer";
    fs::current_path(before);
}

// Hooks whose list cannot be written: the entry stays.
class StuckListHooks : public CktDocHooks {
public:
    // Reports failure and leaves the list alone, which is how a document learns that its entry is
    // still there.
    bool RemoveAutosaveEntry(const std::string&) override { return false; }
};

// Where the entry goes the file goes, and only then: a file whose entry
// stays or that was never listed, and anything but a file of the autosave
// form that is not the circuit itself, stays where it is.
TEST_F(AutosaveRoad, TheFileGoesOnlyWithItsOwnEntry) {
    // The file can go in two ways, by an explicit DropAutosave or by the document's destructor,
    // and each setup must end the same in both.
    enum class End { Dropped, Destroyed };
    enum class Setup { Listed, NotListed, EntryStays, CircuitItself, NoTilde, Link };
    const struct {
        const char* name;
        Setup setup;
        bool fileGoes;
    } cases[] = {
        {"listed", Setup::Listed, true},
        {"never listed", Setup::NotListed, false},
        {"the entry cannot be removed", Setup::EntryStays, false},
        {"the circuit's own file", Setup::CircuitItself, false},
        {"not of the autosave form", Setup::NoTilde, false},
        {"a link to another file", Setup::Link, false},
    };
    for (const End end : {End::Dropped, End::Destroyed}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (end == End::Dropped ? ", saved" : ", destroyed"));
            CktDocHooks listing;
            StuckListHooks stuck;
            // The stuck hooks serve the one setup whose entry cannot be removed; the cast gives
            // both arms of the choice the common base type.
            ScopedCktDocHooks install(
                c.setup == Setup::EntryStays ? static_cast<CktDocHooks&>(stuck) : listing);
            const fs::path target = dir / "kept.ckt";
            // Stands for a file of the user's. It is the target of the link in the Link setup and
            // has to survive every round.
            std::ofstream(target) << "the user's\n";
            fs::path file = dir / "amp.ck~";
            if (c.setup == Setup::NoTilde) file = dir / "amp.bak";
            if (c.setup == Setup::Link)
                fs::create_symlink(target, file);
            else
                std::ofstream(file) << "image\n";
            const std::string path = file.string();
            {
                CCktDoc doc;
                // In the CircuitItself setup the circuit's path and its autosave path are the
                // same, so deleting the autosave file would delete the circuit.
                doc.SetPathName(c.setup == Setup::CircuitItself ? path : (dir / "amp.ckt").string(),
                                false);
                // Set by hand in place of a real autosave, so that path, entry and file can be
                // made to disagree.
                doc.m_autosavePath = path;
                if (c.setup != Setup::NotListed && c.setup != Setup::EntryStays)
                    listing.AddAutosaveEntry(path);
                if (end == End::Dropped) {
                    doc.DropAutosave();
                    // Path and file have separate fates. For the circuit's own file, the wrong
                    // form and the link, the entry is removed and the path cleared although the
                    // file stays.
                    EXPECT_EQ(doc.m_autosavePath.empty(),
                              c.setup != Setup::NotListed && c.setup != Setup::EntryStays)
                        << "a path whose entry is gone is named afresh by the next autosave";
                }
            }
            // The status of the link itself is asked for, so a link left in place counts as
            // present whatever became of its target.
            EXPECT_EQ(fs::exists(fs::symlink_status(file)), !c.fileGoes);
            EXPECT_TRUE(fs::exists(target));
            EXPECT_TRUE(listing.AutosaveEntries().empty());
            // The next round uses the same names, and making a symbolic link throws when something
            // already stands at its path.
            fs::remove(file);
            fs::remove(target);
        }
    }
}

// Answers that any part is open for probing. The question is put per part, so the test circuit
// needs at least one.
class ProbingHooks : public CktDocHooks {
public:
    bool IsOpenForProbing(const CPart& part) const override { return true; }
};

class SubcktDoc : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

// A text item that cannot be written: the circuit's image fails midway.
class FailingLetter : public CLetter {
public:
    using CLetter::CLetter;
    // Throws while the image is being made, which is before any write can start.
    void Serialize(Archive& ar) override { throw std::runtime_error("disk full"); }
};

TEST_F(AutosaveRoad, NothingIsWrittenWhileLoadingForASubcircuitOrWhileProbing) {
    ProbingHooks probing;
    // Round 0 is a circuit still loading, round 1 a subcircuit's document and round 2 a circuit
    // with a part open for probing.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        ScopedCktDocHooks install(which == 2 ? static_cast<CktDocHooks&>(probing) : hooks);
        SubcktDoc subckt;
        conn::Circuit circuit;
        circuit.Add("X1", conn::Kind::Plain, {"1"});
        CCktDoc& doc = which == 1 ? static_cast<CCktDoc&>(subckt) : circuit.doc;
        if (which == 0) doc.m_loading = 1;
        doc.SetPathName((dir / "amp.ckt").string(), false);
        doc.SetModifiedFlag(true);
        doc.m_autosaveDue = true;
        doc.StartAutosave();
        // A refused autosave keeps the mark it found, whereas a started one clears it; that is
        // what lets a later period try again.
        EXPECT_TRUE(doc.m_autosaveDue) << "left for a later try";
        EXPECT_TRUE(doc.m_autosavePath.empty());
        EXPECT_FALSE(fs::exists(dir / "amp.ck~"));
    }
}

// Covers the two places of failure: first the making of the image, which ends inside
// StartAutosave, then the write, whose result is known after FinishAutosave.
TEST_F(AutosaveRoad, FailuresLeaveNoFileNoEntryAndTheFlagCleared) {
    ScopedCktDocHooks install(hooks);
    {
        CCktDoc doc;
        (new FailingLetter(&doc))->AddToList(doc.GetLetters());
        doc.SetPathName((dir / "amp.ckt").string(), false);
        doc.SetModifiedFlag(true);
        doc.StartAutosave();
        // The mark has to be cleared on the way out of the exception too, or the document would go
        // on looking as if it were being serialized.
        EXPECT_FALSE(doc.m_autosaveSerializing);
        EXPECT_TRUE(doc.m_autosavePath.empty());
        EXPECT_FALSE(fs::exists(dir / "amp.ck~"));
    }
    CCktDoc doc;
    // The folder "missing" is not created, so the image is made but its file cannot be.
    doc.SetPathName((dir / "missing" / "amp.ckt").string(), false);
    doc.SetModifiedFlag(true);
    doc.StartAutosave();
    doc.FinishAutosave();
    EXPECT_TRUE(doc.m_autosavePath.empty()) << "a file that cannot be made is forgotten";
    EXPECT_FALSE(doc.m_autosaveSerializing);
    EXPECT_TRUE(hooks.AutosaveEntries().empty());
}

// A disk that is slow to write: each write waits until the test lets it
// go (or, should the window's thread wait for the write and so never let
// it go, until a minute has passed), and the order of what happened is
// kept.
class HeldWriter {
public:
    bool Write(const std::string& path, const std::vector<uint8_t>& image) {
        std::unique_lock lock(m_mutex);
        m_events.push_back("write started");
        m_writerThreads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
        // The condition is tested before waiting, so once released, later writes through the same
        // object pass without being held.
        m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_released; });
        // The lock is given up for the real write, so that the test's thread can note events and
        // read them meanwhile.
        lock.unlock();
        const bool written = m_fails ? false : WriteAutosaveFile(path, image);
        lock.lock();
        m_events.push_back("write ended");
        return written;
    }
    void Note(const std::string& event) {
        const std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    // Lasting: nothing sets the flag back, so a release that comes before the write waits is not
    // lost.
    void Release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    void WaitForStart() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return !m_events.empty(); });
    }
    // Returns a copy taken under the lock, since the writer thread may still be adding events.
    std::vector<std::string> Events() {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<std::thread::id> WriterThreads() {
        const std::lock_guard lock(m_mutex);
        return m_writerThreads;
    }
    // Read without the lock, so it has to be set before the autosave starts its thread.
    bool m_fails = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::vector<std::string> m_events;
    std::vector<std::thread::id> m_writerThreads;
};

using Events = std::vector<std::string>;

// The image is made at once; its write runs on a thread of its own while
// the window's thread goes on: a second autosave meanwhile is skipped, and
// what the circuit does meanwhile is not in the file.
TEST_F(AutosaveRoad, TheWriteRunsOffTheWindowsThreadOneAtATime) {
    ScopedCktDocHooks install(hooks);
    HeldWriter disk;
    ScopedAutosaveFileWriter slow([&](const std::string& path, const std::vector<uint8_t>& image) {
        return disk.Write(path, image);
    });
    // Declared after the disk and its writer, so the document is destroyed first, while both still
    // exist.
    CCktDoc doc;
    doc.SetPathName((dir / "amp.ckt").string(), false);
    doc.SetModifiedFlag(true);
    doc.StartAutosave();
    disk.Note("autosave returned");
    disk.WaitForStart();
    const std::string written = (dir / "amp.ck~").string();
    EXPECT_TRUE(doc.IsAutosaveWriting());
    EXPECT_FALSE(fs::exists(written));
    // Path and entry are in place while the write is still held, before the file itself exists.
    EXPECT_EQ(doc.m_autosavePath, written);
    EXPECT_EQ(hooks.AutosaveEntries(), std::vector<std::string>{written});

    // Edited while the write waits, and the period passes again.
    (new CLetter(&doc))->AddToList(doc.GetLetters());
    doc.m_autosaveDue = true;
    doc.StartAutosave();
    EXPECT_TRUE(doc.m_autosaveDue) << "skipped while the write runs";
    disk.Note("second autosave returned");

    // The release has to come before FinishAutosave, which would otherwise sit waiting for a write
    // that is held.
    disk.Release();
    doc.FinishAutosave();
    EXPECT_FALSE(doc.IsAutosaveWriting());
    const Events events = disk.Events();
    // Two writer events and two notes. The first autosave's return and the start of its write may
    // come in either order, so only the last event and the number of starts are checked.
    ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
    EXPECT_EQ(events.back(), "write ended") << ::testing::PrintToString(events);
    EXPECT_EQ(std::count(events.begin(), events.end(), "write started"), 1);
    ASSERT_EQ(disk.WriterThreads().size(), 1u);
    EXPECT_NE(disk.WriterThreads().front(), std::this_thread::get_id());
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(hooks.AutosaveEntries(), std::vector<std::string>{written});
    {
        CCktDoc reopened;
        ScriptedUi ui;
        ASSERT_TRUE(reopened.OnOpenDocument(written));
        EXPECT_EQ(reopened.GetLetters().GetSize(), 0) << "the image is the circuit as it was";
    }

    // The next period writes the edit.
    doc.StartAutosave();
    // The disk stays released, so this second write is not held up.
    doc.FinishAutosave();
    CCktDoc reopened;
    ScriptedUi ui;
    ASSERT_TRUE(reopened.OnOpenDocument(written));
    EXPECT_EQ(reopened.GetLetters().GetSize(), 1);
}

// Hooks that let the held write go as the circuit is being destroyed, just
// before the destruction drops its autosave.
class ReleasingHooks : public CktDocHooks {
public:
    void CircuitDestroyed(CCktDoc&) override {
        // Releasing here lets the test reach the destructor with the write still held, yet not
        // block in it.
        if (disk != nullptr) disk->Release();
    }
    HeldWriter* disk = nullptr;
};

// A circuit closed while its autosave writes waits for the write, then
// takes the file and its entry with it; a write that fails leaves neither.
TEST_F(AutosaveRoad, ACloseWaitsForTheWriteAndAFailedWriteLeavesNothing) {
    ReleasingHooks releasing;
    ScopedCktDocHooks install(releasing);
    const std::string written = (dir / "amp.ck~").string();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the write fails" : "closed mid-write");
        HeldWriter disk;
        disk.m_fails = fails;
        releasing.disk = &disk;
        ScopedAutosaveFileWriter slow(
            [&](const std::string& path, const std::vector<uint8_t>& image) {
                return disk.Write(path, image);
            });
        {
            // Leaving this block destroys the document. In the first round the write is still held
            // then, and the hook releases it during the destruction.
            CCktDoc doc;
            doc.SetPathName((dir / "amp.ckt").string(), false);
            doc.SetModifiedFlag(true);
            doc.StartAutosave();
            disk.WaitForStart();
            EXPECT_EQ(releasing.AutosaveEntries(), std::vector<std::string>{written});
            if (fails) {
                disk.Release();
                doc.FinishAutosave();
                EXPECT_TRUE(doc.m_autosavePath.empty());
                EXPECT_TRUE(releasing.AutosaveEntries().empty());
                EXPECT_FALSE(fs::exists(written));
                // The failing round has made its checks already; the order of events below
                // concerns a close during a write.
                continue;
            }
        }
        disk.Note("closed");
        // "closed" is noted after the destructor returns, so its place behind "write ended" shows
        // that the destructor waited.
        EXPECT_EQ(disk.Events(), (Events{"write started", "write ended", "closed"}));
        EXPECT_FALSE(fs::exists(written)) << "put back after the close took it";
        EXPECT_TRUE(releasing.AutosaveEntries().empty());
    }
    // The last disk was local to the loop, so the pointer must not outlast it.
    releasing.disk = nullptr;
}

}  // namespace autosave_test
