#pragma once
// The rules of a log window: the read-only window that shows what the engine
// wrote for one run of a project, also used for reports without a project.
// The Qt window holds the text; this holds what is decided about it.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FrameBars.h"
#include "platform/Geometry.h"

inline constexpr std::string_view kLogFileFilter = "log file (*.log)|*.log|All Files (*.*)|*.*||";
inline constexpr std::string_view kLogFileDefaultExt = "txt";
inline constexpr std::string_view kLogFileOpenFailed =
    "File can't be opened for writing.  Check to see if it's open or read only";

// The font every log window starts with: 12-point Arial.
LogFont DefaultLogWindowFont();

// What an update of the window's document asks of it.
enum class LogUpdate { Ignore, Repaint, ReloadText };

// Which document a Run from the log window runs.
enum class LogRunTarget { None, Circuit, Netlist };

class CChangingString;
class CCircuitProject;
class LogText;
class SimRun;

// The project's simulation log window as the engine session sees it: it
// shows the engine log of one run, and an error brings it up.
class RunLogView {
public:
    RunLogView() = default;
    RunLogView(const RunLogView&) = delete;
    RunLogView& operator=(const RunLogView&) = delete;
    // A window that goes leaves its project without a log window.
    virtual ~RunLogView();

    virtual void SetTextChars(const std::string& text) = 0;
    // The whole engine log of a run as the window's text. A window that
    // keeps what it showed of the same log before takes only what the run
    // appended since: a long run's log is millions of lines.
    virtual void ShowLog(const CChangingString& log);
    // An error the user must see: restored, on top, 200 by 200 pixels where
    // it stands.
    virtual void BringUpSmall() = 0;
    // Left-aligned lines with tab stops at these places (twips from the
    // left edge); a window without paragraph formats keeps its own.
    virtual void SetTabStops(const std::vector<int>& twips) {}
    // The run whose log the window reads in place is going, its log with it.
    virtual void RunLogGoes(SimRun& run) {}

    CCircuitProject* m_project = nullptr;
    // The run whose log it shows; the run lets go of it when it goes.
    SimRun* m_run = nullptr;
};

class LogWindow {
public:
    // The caption given at the initial update. `runSimIF` tells whether a
    // run's engine interface is being read; `sourceTitle` is the title of
    // that interface's netlist or circuit document, if any.
    static std::string InitialCaption(const std::string& pendingTitle, bool runSimIF,
                                      const std::optional<std::string>& sourceTitle, int runNumber);
    // The document title once the window is attached to its project.
    static std::string ProjectTitle(const std::optional<std::string>& openCircuitTitle,
                                    const std::optional<std::string>& openNetlistTitle);

    // A hint that names another run leaves this window alone; a hint of -1
    // reaches every log window.
    LogUpdate FilterUpdate(bool hasHintObject, int hintRunNumber, int hintNumber,
                           bool hasRunResult) const;

    // Save and Save As: asks for a path and writes `text`; false when
    // nothing was written.
    bool Save(const std::string& text);
    // The same for a window's lines, written as they stand (joined by LF)
    // without a copy of them: a run's log may be millions of lines, so it
    // is not kept in `m_strSaveText` as well.
    bool Save(const LogText& text);

    // Choose Font: replaces the shared log font with the user's choice;
    // false when cancelled.
    static bool ChooseFont(LogFont& sharedFont);

    // Toolbar: shows the main toolbar when hidden and hides it when shown;
    // the frame's own wish is left for the deactivation to record.
    bool ToggleToolBar(bool mainToolBarVisible);
    CommandState UpdateToolBar(bool isBarOwner, bool mainToolBarVisible);

    static LogRunTarget RunTarget(bool hasOpenCircuit, bool hasOpenNetlist);
    static CommandState RunState(bool sessionViewSet) { return {!sessionViewSet, false}; }
    static CommandState StopState(bool sessionViewSet) { return {sessionViewSet, false}; }

    int16_t m_nRunNumber = 0;
    bool m_bShowToolBar = true;
    std::string m_strSaveText;

private:
    bool SaveWith(const std::function<bool(std::FILE*)>& write);
};
