#pragma once
// Where the engine session meets the application: the engine program's
// path, the simulation data folder, the batch setting and the session
// document's creation. The application installs its own; the stand-in keeps
// the values in memory.
#include <string>
#include <vector>

class CIPCSrvDoc;
class Process;

class EngineEnvironment {
public:
    virtual ~EngineEnvironment() = default;

    static EngineEnvironment& Get();
    // Installs `environment` (not owned); null puts the stand-in back.
    static EngineEnvironment* Install(EngineEnvironment* environment);

    // The application's engine path ("RezerPath").
    virtual std::string EnginePath() const { return m_enginePath; }
    // Takes a new engine path; `save` writes it to the profile at once.
    virtual void SetEnginePath(const std::string& path, bool save) { m_enginePath = path; }
    // The simulation data folder ("SimData") and storing it back.
    virtual std::string DataFolder() const { return m_dataFolder; }
    virtual void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
    // Writes the application's settings now, so a corrected data folder
    // outlives a session that ends without the program's orderly exit.
    virtual void SaveSettings() {}
    // The configured engine is this system's own (its path names "xrezer").
    virtual bool IsXRezerEngine() const;
    // Writes "IPCDebug" in section [Debug] of the program's INI file.
    virtual void WriteIPCDebug(const std::string& value) { m_ipcDebug = value; }
    const std::string& IPCDebug() const { return m_ipcDebug; }
    // A new session document for a run, not yet shown; it takes the
    // pending run. The stand-in's documents delete themselves once closed.
    virtual CIPCSrvDoc* OpenSessionDocument();

protected:
    std::string m_enginePath;
    std::string m_dataFolder;
    std::string m_ipcDebug;
};

class ScopedEngineEnvironment {
public:
    explicit ScopedEngineEnvironment(EngineEnvironment& environment)
        : m_previous(EngineEnvironment::Install(&environment)) {}
    ~ScopedEngineEnvironment() { EngineEnvironment::Install(m_previous); }
    ScopedEngineEnvironment(const ScopedEngineEnvironment&) = delete;
    ScopedEngineEnvironment& operator=(const ScopedEngineEnvironment&) = delete;

private:
    EngineEnvironment* m_previous;
};

// The engine's path; when none is set, says so and takes "xrezer" in the
// current folder.
std::string GetEnginePath();
// Asks the user for the engine program; empty when cancelled.
std::string LocateEngine();

// The command tail of a run: " -ipc INTERACTIVE 0" or " -ipc BATCH 0",
// then " WIDE" and " DEEP" as asked.
std::string BuildEngineTail(bool batch, bool wide, bool deep);
// The command line shown in messages: the path in double quotes (quotes
// already there are kept), then the tail.
std::string BuildEngineCommandLine(const std::string& path, const std::string& tail);
// The argument vector of the tail (the words after the program).
std::vector<std::string> SplitEngineTail(const std::string& tail);

// Starts the engine in the data folder with pipes and hands it to the
// session (interactive) or lets the session keep it (batch). Answers as the
// system's program start did: above 31 started, 2 program missing, 3 path
// missing, anything else another failure.
int LaunchEngine(const std::string& path, const std::string& tail, CIPCSrvDoc& session);

// The data folder as stored: trailing blanks gone, ending in exactly one
// '/'.
std::string NormaliseDataFolder(const std::string& folder);
// The data folder, created private to the user when missing; empty (after
// a message) when it cannot be made.
std::string PrepareDataFolder();
