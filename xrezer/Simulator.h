#pragma once
// Runs a translated deck on the ngspice shared library and writes the
// engine protocol: every analysis card on a circuit load of its own, points
// streamed from ngspice's background thread as it accepts them, listings
// and Fourier tables made in the foreground afterwards, and the controls
// (pause, continue, stop) honoured while it runs.

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "DeckTranslator.h"
#include "EngineMessage.h"
#include "NoiseNanWatch.h"
#include "OutputSink.h"
#include "Supervisor.h"

enum class EngineCommand { Pause, Cont, Stop };

class Simulator {
public:
    struct Settings {
        bool wide = false;                       // device currents
        bool deep = false;                       // subcircuit-internal nodes and currents
        const WorkerChannel* channel = nullptr;  // where the worker says what it runs
    };

    Simulator(OutputSink& sink, Settings settings);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Runs the deck from its analysis card firstCard on (above 0 when an
    // earlier worker died in the card before) and ends the session
    // (">ENDSESSION" or ">ABORTED").
    void Run(TranslatedDeck deck, size_t firstCard = 0);

    // From the control reader (any thread).
    void Post(EngineCommand command);

    // ngspice callbacks, called through the library's plain function pointers.
    void OnChar(const char* text);
    void OnInitData(struct vecinfoall* info);
    void OnData(struct vecvaluesall* values, int count);
    void OnBackgroundThread(bool ended);
    void OnExit(int status, bool unload, bool quit);
    void OnInitEvent(int node, const char* name, const char* type);
    void OnEvent(int node, double step, const char* state, int mode);

private:
    // Failed: the analysis failed, the deck's others can still run;
    // NotLoaded: the circuit itself cannot be loaded, for any analysis.
    enum class Outcome { Completed, Failed, NotLoaded, Stopped };
    enum class VectorUse { Skip, Scale, Real, Complex };
    struct VectorPlan {
        std::string raw;
        std::string name;
        VectorUse use = VectorUse::Skip;
        // The bytes of a binary value record before its value, real and
        // complex; empty when a record cannot carry the name.
        std::string realPrefix;
        std::string complexPrefix;
    };

    bool Initialise(bool events);
    bool LoadCircuit(const TranslatedDeck& deck, const AnalysisCard* card);
    Outcome RunInBackground();
    bool WaitWhilePaused();  // false when a stop came instead of continue
    // Tells the workbench that a pause took hold (or, after one, that the
    // run goes on); lock holds m_mailMutex and is let go while writing.
    void SayPauseTookHold(std::unique_lock<std::mutex>& lock, bool paused);
    // One analysis run several times in one result; Completed when every
    // run was made.
    Outcome RunSeries(const TranslatedDeck& deck, const AnalysisCard& card);
    // Loads, sets up and runs one analysis of the deck. Without reload, the
    // circuit a run of the same series loaded is run again.
    Outcome RunOnce(const TranslatedDeck& deck, const AnalysisCard& card,
                    const std::vector<std::string>& commands, bool reload = true);
    // What a load of the circuit said that a load of the same deck says
    // again, sent once more as if it had been loaded.
    void RepeatLoadLines();
    void ReportFailure();
    void RunLinearize(const AnalysisCard& card);
    // Digital source tables converted into files of the engine's own.
    bool PrepareVectorFiles(TranslatedDeck& deck);
    void RemoveVectorFiles();
    void RunListing(const TranslatedDeck& deck, const AnalysisCard& card);
    void RunFourier(const std::string& card);
    std::vector<std::string> Capture(const std::string& command);
    void CloseAnalysis();
    void SendEventDictionary(ProtocolText& out);
    void SendEventBlocks(ProtocolText& out);
    void AddFinalEventStates();
    void EndSession(bool aborted);
    // Says what runs next, for the supervisor's report should ngspice die
    // in it; whatever was sent before is written first.
    void Announce(const std::string& stage);
    // The same for a stage of the deck's card with that index.
    void AnnounceCard(size_t card, const std::string& stage);
    std::string EngineName(const std::string& plotType, const std::string& plotName) const;
    VectorPlan PlanVector(const std::string& raw, bool keepNames) const;
    void SendMessage(std::string_view text, bool fromStderr);

    OutputSink& m_sink;
    Settings m_settings;
    bool m_eventsRegistered = false;

    // Controls and the background thread's end, guarded by m_mailMutex.
    std::mutex m_mailMutex;
    std::condition_variable m_mail;
    std::deque<EngineCommand> m_commands;
    int m_threadsLaunched = 0;
    int m_threadsEnded = 0;
    // The CPUs the process may use, as it started; ngspice's threads are
    // started on one of them and given back the rest.
    cpu_set_t m_cpus{};
    bool m_haveCpus = false;
    bool m_paused = false;
    bool m_pauseSaid = false;  // ">NOTE Paused" went out and no continue since

    // State of the analysis being streamed, guarded by m_stateMutex (the
    // background thread writes it, the main thread reads it between runs).
    std::mutex m_stateMutex;
    const AnalysisCard* m_card = nullptr;
    bool m_analysisOpen = false;
    bool m_runFailed = false;
    bool m_loading = false;
    bool m_parseFailed = false;
    bool m_interrupted = false;  // ngspice reported the run halted mid-way
    bool m_capturing = false;
    std::vector<std::string> m_captured;
    std::string m_singularText;
    EngineMessageSorter m_sorter;
    std::set<std::string> m_sentMessages;  // load messages and cut lines already sent
    // The lines the last load sent that every load of the deck sends.
    std::vector<std::string> m_loadLines;
    // An earlier worker loaded the circuit and said what ngspice said of it.
    bool m_loadsSaid = false;
    bool m_starting = false;     // the library is being initialised
    bool m_inCardStage = false;  // the stage announced is one of a card
    size_t m_cardCount = 0;
    size_t m_cardIndex = 0;  // the card being run
    std::string m_plotType;
    std::string m_engineName;
    bool m_noiseSquared = false;
    NoiseNanWatch m_noiseNan;
    bool m_dropNextDcPoint = false;
    std::vector<VectorPlan> m_vectors;
    // Each point's vectors matched to their plans, kept while ngspice hands
    // the same name texts point after point.
    std::vector<const VectorPlan*> m_pointPlans;
    std::vector<const char*> m_pointNames;
    // A point's text, used by ngspice's thread alone (points come one at a
    // time); it keeps its room from point to point.
    ProtocolText m_pointText;
    std::vector<std::string> m_eventDictionary;
    bool m_dictionarySent = false;
    bool m_eventsThisAnalysis = false;
    bool m_firstPoint = false;
    std::vector<std::string> m_eventRows;
    // A series of runs that make one result: later runs' plots continue it.
    bool m_seriesActive = false;
    std::string m_seriesName;
    long m_monteCarloRow = -1;  // the run of a Monte Carlo operating point

    std::string m_vectorFolder;  // converted digital source tables
    std::vector<std::string> m_vectorFilesMade;
};
