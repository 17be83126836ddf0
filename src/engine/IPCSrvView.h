#pragma once
// The session window's core: it drains the session document's queue of
// engine texts through the line dispatcher, which interprets every tag of
// the engine line protocol, keeps the run's engine log, ends the session and
// chains the runs of a series; in batch mode it polls the status file and
// reads the engine's output file. The Qt window shows its state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/EngineLineTag.h"
#include "engine/EngineSessionHooks.h"
#include "platform/Timers.h"
#include "platform/View.h"

class CIPCSrvDoc;
class SessionControl;

class CIPCSrvView : public CView, public TimerTarget {
public:
    // Timer 1 refreshes graphs while points arrive; timer 2 polls the batch
    // status file.
    static constexpr unsigned kRefreshTimer = 1;
    static constexpr unsigned kBatchTimer = 2;

    CIPCSrvView();
    ~CIPCSrvView() override;
    const char* ClassName() const override { return "CIPCSrvView"; }
    CIPCSrvDoc* GetSessionDoc() const;

    // The call the document posts when it queued a text: safe to run after
    // the session is gone.
    std::function<void()> DrainCall();
    // Processes the oldest queued text, posts itself again while texts
    // remain, and finishes the session once it ended and the queue is empty.
    void OnQueuedText();
    // Processes the oldest queued text to its end and removes it.
    void ProcessEngineLines();

    // --- batch mode -----------------------------------------------------------------------
    // The launch succeeded: poll the status file every second.
    void StartSession();
    void PollBatchStatus();
    // Reads "ipcout.txt" of the data folder through the dispatcher.
    void ReadBatchOutput();
    int m_preRunCount = 0;

    void OnTimer(unsigned id) override;

    // --- progress on the schematic and in the toolbar (src/engine/LiveDisplay.cpp)
    // After each point, throttled by the display update settings.
    void UpdateLiveDisplay();
    // The circuit's state display for the analysis being received.
    void ShowStateDisplay();
    // --- the session window (dialog 566; src/engine/SessionWindow.cpp) ---------
    struct ButtonStates {
        bool pause = false;
        bool resume = false;
        bool stop = false;
    };
    ButtonStates GetButtonStates() const;
    void OnPause();
    void OnContinue();
    // The session ends here as one the engine answered a stop for, unless
    // it has ended already; it reads nothing more.
    void EndAsStopped();
    // Also the public Stop other windows call.
    void OnStop();
    void Stop() { OnStop(); }
    // The other windows' Stop commands and the frame's run state reach the
    // session through the application while it is live: from its start
    // until it closes.
    void RegisterLive();
    void UnregisterLive();
    // The window is asked to close: false when the user keeps it open.
    bool OnClose();
    void OnTopmost(bool on);
    // Progress text, status title and the simulation toolbar's texts.
    void UpdateStatusTitle();
    // The Qt window that shows this view; told when its texts or buttons
    // changed (not owned).
    struct Window {
        virtual ~Window() = default;
        virtual void Refresh() = 0;
        virtual void SetTopmost(bool on) = 0;
        // The view is going: the window must not call it again.
        virtual void ViewGone() = 0;
    };
    void SetWindow(Window* window) { m_window = window; }
    Window* GetWindow() const { return m_window; }
    // The last state the Qt window shows.
    std::string m_statusTitle = "Static";
    bool m_showAborted = false;
    int32_t m_topmost = 0;

    // The progress text the window shows.
    std::string m_progressText;
    // State displays run in this session.
    int m_stateDisplays = 0;

    // The list modes, one set for the process.
    static bool ListModeOpen(EngineListMode mode);
    // An event row of an unknown index closes the event data list.
    static void CloseEventData();
    static void ClearListModes();

private:
    // One line (or record) at text[pos]; moves pos past it.
    void ProcessUnit(std::string_view text, size_t& pos, bool batch);
    void ProcessLine(std::string_view line, bool batch);
    bool TakeListRow(std::string_view line, bool batch);
    void BatchValueLine(std::string_view line);
    void FirstPass();
    void EndOfSession(std::string_view line);
    // An error while the engine's output was read ends the session; the
    // error's text for the user, which the run's log also ends with.
    std::string ReceptionFailed(const std::string& what);
    void AfterSessionEnded();
    void Echo(std::string_view line);
    void FinishSeries();

    void RefreshWindow();
    Window* m_window = nullptr;
    std::unique_ptr<SessionControl> m_liveLink;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_sessionEnding = false;
    bool m_finished = false;
};

// One value field of a batch value line, from the start of `text` up to
// TAB, LF or the end: its value ("-1.#IND00e+000" is the no-value mark
// -99999), whether it ended the line, and its length.
struct BatchValue {
    double value = 0.0;
    bool last = true;
    size_t length = 0;
};
BatchValue ParseBatchValue(std::string_view text);
