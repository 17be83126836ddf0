#include "Simulator.h"

#include "TextWords.h"

#define XSPICE
#include <ngspice/sharedspice.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "EngineMessage.h"
#include "Listing.h"
#include "VectorFile.h"
#include "VectorName.h"
#include "engine/ValueRecord.h"

namespace {

Simulator* Self(void* user) { return static_cast<Simulator*>(user); }

// The bytes of a binary value record for name up to its value; empty when a
// record cannot carry the name. Made by the record writer itself, so the
// check and the layout are its own.
std::string RecordPrefix(const std::string& name, bool complex) {
    std::string record;
    const bool fits =
        complex ? AppendValueRecord(record, name, 0.0, 0.0) : AppendValueRecord(record, name, 0.0);
    if (!fits) return {};
    record.resize(record.size() - (complex ? 8 : 4) - 1);
    return record;
}

// A value of a record: single precision, little-endian.
void AppendRecordFloat(std::string& out, double value) {
    const auto bits = std::bit_cast<uint32_t>(ClampToRecordFloat(value));
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                           static_cast<char>((bits >> 16) & 0xFF),
                           static_cast<char>((bits >> 24) & 0xFF)};
    out.append(bytes, 4);
}

int CbChar(char* text, int, void* user) {
    Self(user)->OnChar(text);
    return 0;
}
int CbExit(int status, NG_BOOL unload, NG_BOOL quit, int, void* user) {
    Self(user)->OnExit(status, unload, quit);
    return 0;
}
int CbData(pvecvaluesall values, int count, int, void* user) {
    Self(user)->OnData(values, count);
    return 0;
}
int CbInitData(pvecinfoall info, int, void* user) {
    Self(user)->OnInitData(info);
    return 0;
}
int CbThread(NG_BOOL ended, int, void* user) {
    Self(user)->OnBackgroundThread(ended);
    return 0;
}
int CbEvent(int node, double step, double, char* state, void*, int, int mode, int, void* user) {
    Self(user)->OnEvent(node, step, state, mode);
    return 0;
}
int CbInitEvent(int node, int, char* name, char* type, int, void* user) {
    Self(user)->OnInitEvent(node, name, type);
    return 0;
}

using text_words::Lower;

using text_words::Words;

using text_words::NumberText;

bool IsScaleName(const std::string& name) {
    static const std::set<std::string> scales = {"time",    "frequency",  "v-sweep",
                                                 "i-sweep", "temp-sweep", "res-sweep"};
    return scales.count(Lower(name)) != 0;
}

// Parameters of the independent sources that "show" can print; asking for
// all of them makes ngspice 39 crash on a text parameter. The waveform
// parameters are lists spread over several lines, which a listing row
// cannot hold.
const char* kVsourceParams = "dc acmag acphase i p";
const char* kIsourceParams = "dc m acmag acphase v p";

}  // namespace

Simulator::Simulator(OutputSink& sink, Settings settings)
    : m_sink(sink), m_settings(settings), m_pointText(sink.Begin()) {
    m_haveCpus = sched_getaffinity(0, sizeof m_cpus, &m_cpus) == 0;
}

Simulator::~Simulator() = default;

bool Simulator::Initialise(bool events) {
    // No status callback: the engine then skips its progress bookkeeping
    // (a clock read and an allocation per time step), which nothing here
    // shows. For the same reason the per-point reference-value print,
    // which reads the process clock at every point, is switched off.
    if (ngSpice_Init(CbChar, nullptr, CbExit, CbData, CbInitData, CbThread, this) != 0)
        return false;
    ngSpice_Command(const_cast<char*>("set norefvalue"));
    // Only decks with code-model parts get event callbacks: with them
    // registered, every DC sweep gets a spurious first point.
    if (events) {
        ngSpice_Init_Evt(CbEvent, CbInitEvent, this);
        m_eventsRegistered = true;
    }
    return true;
}

void Simulator::Post(EngineCommand command) {
    {
        std::lock_guard lock(m_mailMutex);
        m_commands.push_back(command);
    }
    m_mail.notify_all();
}

void Simulator::SendMessage(std::string_view text, bool fromStderr) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty()) return;
    bool cut = false;
    const std::string line(CutMessage(text, cut));
    const std::string lower = Lower(line);
    if (size_t at = lower.find("singular matrix"); at != std::string::npos) {
        // Kept for the error line should the analysis then fail: ngspice
        // recovers from many of these by gmin stepping.
        size_t check = lower.find("check node", at);
        // "check node x" names the node; "singular matrix detected at row
        // ..." names the place only in its own words.
        std::string detail = line.substr(check == std::string::npos ? at : check);
        while (detail.find("  ") != std::string::npos) detail.replace(detail.find("  "), 2, " ");
        std::lock_guard lock(m_stateMutex);
        m_singularText = detail;
    }
    // How ngspice says a halt stopped the analysis mid-way (not "...
    // interrupted due to error!", which is a failure).
    if (lower.find("pause requested") != std::string::npos ||
        (lower.find("simulation interrupted") != std::string::npos &&
         lower.find("due to error") == std::string::npos)) {
        std::lock_guard lock(m_stateMutex);
        m_interrupted = true;
    }
    const char* prefix = "* ";
    bool failed = false;
    bool repeated = false;
    {
        std::lock_guard lock(m_stateMutex);
        switch (m_sorter.Sort(line, fromStderr, m_loading)) {
            case EngineMessageClass::Error:
                prefix = ">ERR ";
                failed = true;
                break;
            case EngineMessageClass::Warning:
                prefix = ">WARNING ";
                break;
            case EngineMessageClass::Note:
                prefix = ">NOTE ";
                break;
            case EngineMessageClass::Chatter:
                break;
        }
        if (failed) {
            if (m_loading)
                m_parseFailed = true;
            else
                m_runFailed = true;
        }
        if (m_loading && lower.find("circuit not parsed") != std::string::npos)
            m_parseFailed = true;
        // Every analysis loads the circuit again and ngspice says the same
        // about it each time; a long deck line it quotes goes out once.
        // ngspice quotes such a line once per complaint, each time indented
        // its own way.
        if (cut)
            repeated =
                !m_sentMessages
                     .insert(line.substr(std::min(line.find_first_not_of(" \t"), line.size())))
                     .second;
        else if (m_loading && std::string_view(prefix) != "* ")
            repeated = !m_sentMessages.insert(std::string(prefix) + line).second;
        // The earlier worker's start and loads said it all already.
        if (m_loadsSaid && (m_loading || m_starting) && !failed) repeated = true;
    }
    if (repeated) return;
    std::string sent = prefix + line + (cut ? " ..." : "");
    if (!cut && !failed && std::string_view(prefix) == "* ") {
        std::lock_guard lock(m_stateMutex);
        if (m_loading) m_loadLines.push_back(sent);
    }
    m_sink.SendLine(sent, failed);
}

void Simulator::OnChar(const char* text) {
    std::string_view line = text ? text : "";
    bool fromStderr = false;
    if (line.rfind("stdout ", 0) == 0) {
        line.remove_prefix(7);
    } else if (line.rfind("stderr ", 0) == 0) {
        line.remove_prefix(7);
        fromStderr = true;
    }
    {
        std::lock_guard lock(m_stateMutex);
        if (m_capturing && !fromStderr) {
            m_captured.emplace_back(line);
            return;
        }
    }
    SendMessage(line, fromStderr);
}

void Simulator::OnExit(int status, bool, bool) {
    // ngspice gives up and wants to be unloaded: nothing more can run in
    // this process. In one of the deck's analyses, the supervisor goes on
    // with the others in a fresh worker; elsewhere the session ends.
    ProtocolText out = m_sink.Begin();
    out.Line(">FATAL ngspice cannot continue (status " + std::to_string(status) + ")");
    m_sink.Send(out, true);
    bool inCard;
    {
        std::lock_guard lock(m_stateMutex);
        inCard = m_inCardStage && m_settings.channel != nullptr;
    }
    if (!inCard) m_sink.SendLast(">ABORTED");
    m_sink.Abandon(1);
}

void Simulator::OnBackgroundThread(bool ended) {
    // ngspice reports false when its thread starts and true when it ends.
    // A starting thread runs on the CPU it was started on, and may move on
    // from here.
    if (!ended) {
        if (m_haveCpus) sched_setaffinity(0, sizeof m_cpus, &m_cpus);
        return;
    }
    {
        std::lock_guard lock(m_mailMutex);
        ++m_threadsEnded;
    }
    m_mail.notify_all();
}

std::string Simulator::EngineName(const std::string& plotType, const std::string& plotName) const {
    std::string type = Lower(plotType);
    while (!type.empty() && std::isdigit(static_cast<unsigned char>(type.back()))) type.pop_back();
    const std::string name = Lower(plotName);
    const std::vector<std::string> words =
        m_card ? Words(Lower(m_card->text)) : std::vector<std::string>{};
    if (type == "op") return "DCOP";
    if (type == "dc") {
        if (words.size() >= 2 && words[1] == "temp") return "TEMPSWEEP";
        if (words.size() >= 2 && words[1][0] != 'v' && words[1][0] != 'i') return "PARAMSWEEP";
        return words.size() >= 9 ? "DCTRCURVE_DUAL" : "DCTRCURVE";
    }
    if (type == "ac") return "AC";
    if (type == "tran") return "TRAN";
    if (type == "disto") {
        if (name.find("2nd harmonic") != std::string::npos) return "DISTOAN_2H";
        if (name.find("3rd harmonic") != std::string::npos) return "DISTOAN_3H";
        if (name.find("2f1-f2") != std::string::npos) return "DISTOAN_2F1-F2";
        if (name.find("f1+f2") != std::string::npos) return "DISTOAN_F1+F2";
        if (name.find("f1-f2") != std::string::npos) return "DISTOAN_F1-F2";
        return "DISTOAN";
    }
    if (type == "noise")
        return name.find("integrated") != std::string::npos ? "INTNOISEAN" : "NOISEAN";
    if (type == "pz") return "PZAN";
    if (type == "tf") return "TFAN";
    if (type == "sens")
        return std::find(words.begin(), words.end(), "ac") != words.end() ? "SENSAC" : "SENSAN";
    return "UNKNOWN";
}

Simulator::VectorPlan Simulator::PlanVector(const std::string& raw, bool keepNames) const {
    VectorPlan plan;
    plan.raw = raw;
    if (raw.empty()) return plan;
    if (IsScaleName(raw)) {
        plan.use = VectorUse::Scale;
        return plan;
    }
    plan.use = VectorUse::Real;
    if (keepNames) {
        plan.name = raw;
        return plan;
    }
    // The workbench makes the signal name from the raw engine name (a node
    // "3" becomes v(3), a source "vin" i(vin)), so what goes out is the name
    // as the deck has it, not a signal name of our own.
    bool inner = false;
    std::string name = RecordNameOf(raw, m_settings.wide, inner);
    if (name.empty() || (inner && !m_settings.deep)) plan.use = VectorUse::Skip;
    plan.name = std::move(name);
    return plan;
}

void Simulator::OnInitData(vecinfoall* info) {
    ProtocolText out = m_sink.Begin();
    {
        std::lock_guard lock(m_stateMutex);
        const std::string type = info->type ? info->type : "";
        const std::string name = info->name ? info->name : "";
        // Resuming after a pause announces the same plot again.
        if (m_analysisOpen && type == m_plotType) return;
        // The next run of a series is the next curve of the same result.
        const bool continuing = m_analysisOpen && m_seriesActive;
        if (m_analysisOpen && !continuing) {
            if (std::string nan = m_noiseNan.TakeWarning(); !nan.empty()) out.Line(nan);
            out.Line(">ENDANAL");
            m_analysisOpen = false;
        }
        m_plotType = type;
        if (!continuing) m_engineName = m_seriesActive ? m_seriesName : EngineName(type, name);
        const bool keepNames = m_engineName == "NOISEAN" || m_engineName == "INTNOISEAN" ||
                               m_engineName == "PZAN" || m_engineName == "TFAN" ||
                               m_engineName == "SENSAN" || m_engineName == "SENSAC";
        // The workbench takes the square root of noise values, as for a
        // power density; ngspice already gives V/sqrt(Hz).
        m_noiseSquared = m_engineName == "NOISEAN" || m_engineName == "INTNOISEAN";
        if (!continuing) m_noiseNan.Begin(m_noiseSquared);
        m_dropNextDcPoint = m_eventsRegistered && Lower(type).rfind("dc", 0) == 0;
        m_vectors.clear();
        m_pointNames.clear();
        if (!continuing) out.Line(">BEGINANAL_" + m_engineName);
        for (int i = 0; i < info->veccount; ++i) {
            const std::string raw = info->vecs[i]->vecname ? info->vecs[i]->vecname : "";
            VectorPlan plan = PlanVector(raw, keepNames);
            const size_t limit =
                info->vecs[i]->is_real ? kMaxRealRecordName : kMaxComplexRecordName;
            if (plan.use == VectorUse::Real && plan.name.size() > limit) {
                if (!continuing)
                    out.Line(">WARNING Vector name too long for a value record, left out: " +
                             plan.name);
                plan.use = VectorUse::Skip;
            }
            if (plan.use == VectorUse::Real) {
                plan.realPrefix = RecordPrefix(plan.name, false);
                plan.complexPrefix = RecordPrefix(plan.name, true);
            }
            m_vectors.push_back(plan);
        }
        if (continuing) {
            m_firstPoint = true;
            return;
        }
        m_analysisOpen = true;
        m_dictionarySent = false;
        m_eventsThisAnalysis = false;
        m_firstPoint = true;
        SendEventBlocks(out);
    }
    m_sink.Send(out, true);
}

void Simulator::SendEventDictionary(ProtocolText& out) {
    // Caller holds m_stateMutex.
    if (!m_dictionarySent && !m_eventDictionary.empty()) {
        out.Line(">EVTDICT");
        for (const std::string& row : m_eventDictionary) out.Line(row);
        out.Line(">ENDDICT");
        m_dictionarySent = true;
    }
}

void Simulator::SendEventBlocks(ProtocolText& out) {
    // Caller holds m_stateMutex.
    SendEventDictionary(out);
    if (!m_eventRows.empty() && m_dictionarySent) {
        m_eventsThisAnalysis = true;
        out.Line(">EVTDATA");
        for (const std::string& row : m_eventRows) out.Line(row);
        out.Line(">ENDDATA");
        m_eventRows.clear();
    }
}

void Simulator::OnData(vecvaluesall* values, int) {
    // Called for every point: the text of the last point keeps its room,
    // names are matched once per plot, and the records are put together
    // from prefixes made at the plot's start.
    ProtocolText& out = m_pointText;
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_analysisOpen) return;
        if (m_dropNextDcPoint) {
            m_dropNextDcPoint = false;
            return;
        }
        const bool isOp = m_engineName == "DCOP";
        // Only the first analysis of the process gets the starting states
        // of the event nodes as events; later ones take them from the node
        // histories at their first point (called on ngspice's own thread,
        // between steps).
        if (!isOp && m_firstPoint && m_eventsRegistered && m_eventRows.empty() &&
            !m_eventsThisAnalysis)
            AddFinalEventStates();
        m_firstPoint = false;
        // The dictionary goes before the first point; the events of a point
        // go after it. Event rows may not stand inside a data block (their
        // rows would be read as value records), and the workbench stores an
        // event of a swept analysis at the point index of the point last
        // opened, so the point's events must follow its ">ENDDATA".
        SendEventDictionary(out);
        // vecsa follows the order announced at the plot's start; a name
        // check guards that, with a search as the fallback. ngspice hands
        // the same name texts at every point of a plot, so a name already
        // matched is not compared again.
        const auto count = static_cast<size_t>(std::max(values->veccount, 0));
        if (m_pointNames.size() != count) {
            m_pointNames.assign(count, nullptr);
            m_pointPlans.assign(count, nullptr);
        }
        double index = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const vecvalues* v = values->vecsa[i];
            if (v->name != m_pointNames[i] || !v->name) {
                const VectorPlan* plan = nullptr;
                if (v->name) {
                    if (i < m_vectors.size() && m_vectors[i].raw == v->name) {
                        plan = &m_vectors[i];
                    } else {
                        for (const VectorPlan& p : m_vectors)
                            if (p.raw == v->name) plan = &p;
                    }
                }
                m_pointNames[i] = v->name;
                m_pointPlans[i] = plan;
            }
            const VectorPlan* plan = m_pointPlans[i];
            if (plan && plan->use == VectorUse::Scale) index = v->creal;
        }
        if (m_monteCarloRow >= 0) {
            out.Line(">DATA_MC " + std::to_string(m_monteCarloRow));
        } else {
            char line[64] = ">DATAB ";
            const auto written = std::to_chars(line + 7, line + sizeof line, index);
            out.Line(std::string_view(line, static_cast<size_t>(written.ptr - line)));
        }
        const bool binary = m_sink.Form() == OutputForm::Binary;
        std::string& bytes = out.Bytes();
        for (size_t i = 0; i < count; ++i) {
            const VectorPlan* plan = m_pointPlans[i];
            if (!plan || plan->use != VectorUse::Real) continue;
            const vecvalues* v = values->vecsa[i];
            double re = v->creal, im = v->cimag;
            if (m_noiseSquared && re > 0) re *= re;
            m_noiseNan.Value(plan->name, re);
            if (!binary) {
                if (v->is_complex)
                    out.Record(plan->name, re, im);
                else
                    out.Record(plan->name, re);
                continue;
            }
            const std::string& prefix = v->is_complex ? plan->complexPrefix : plan->realPrefix;
            if (prefix.empty()) continue;
            bytes += prefix;
            AppendRecordFloat(bytes, re);
            if (v->is_complex) AppendRecordFloat(bytes, im);
            bytes.push_back('\n');
        }
        out.Line(">ENDDATA");
        m_noiseNan.EndPoint();
        SendEventBlocks(out);
    }
    m_sink.Send(out);
}

void Simulator::AddFinalEventStates() {
    // The latest state of every event node from ngspice's node histories.
    // Caller holds m_stateMutex; ngspice is between steps or done.
    for (const std::string& row : m_eventDictionary) {
        std::vector<std::string> words = Words(row);
        if (words.size() < 2) continue;
        evt_shared_data* history = ngGet_Evt_NodeInfo(words[1].data());
        if (!history || history->num_steps <= 0 || !history->evt_dect) continue;
        const evt_data* last = history->evt_dect[history->num_steps - 1];
        if (!last || !last->node_value) continue;
        m_eventRows.push_back(words[0] + " " + NumberText(last->step) + " " + last->node_value);
    }
}

void Simulator::OnInitEvent(int node, const char* name, const char* type) {
    std::lock_guard lock(m_stateMutex);
    m_eventDictionary.push_back(std::to_string(node) + " " + (name ? name : "") + " " +
                                (type ? type : ""));
    m_dictionarySent = false;
}

void Simulator::OnEvent(int node, double step, const char* state, int) {
    std::lock_guard lock(m_stateMutex);
    m_eventRows.push_back(std::to_string(node) + " " + NumberText(step) + " " +
                          (state ? state : ""));
}

bool Simulator::LoadCircuit(const TranslatedDeck& deck, const AnalysisCard* card) {
    // ngspice copies every line it is given and changes none.
    std::vector<char*> pointers;
    for (std::string_view line : CircuitLines(deck, card))
        pointers.push_back(const_cast<char*>(line.data()));
    pointers.push_back(nullptr);
    {
        std::lock_guard lock(m_stateMutex);
        m_loading = true;
        m_parseFailed = false;
        m_loadLines.clear();
    }
    ngSpice_Circ(pointers.data());
    std::lock_guard lock(m_stateMutex);
    m_loading = false;
    return !m_parseFailed;
}

void Simulator::SayPauseTookHold(std::unique_lock<std::mutex>& lock, bool paused) {
    // Said only when it holds, and a continue only after its pause: the
    // workbench's log then tells when nothing ran.
    if (paused == m_pauseSaid) return;
    m_pauseSaid = paused;
    lock.unlock();
    m_sink.SendLine(paused ? ">NOTE Paused" : ">NOTE Continued", true);
    lock.lock();
}

bool Simulator::WaitWhilePaused() {
    std::unique_lock lock(m_mailMutex);
    for (;;) {
        while (!m_commands.empty()) {
            EngineCommand c = m_commands.front();
            m_commands.pop_front();
            if (c == EngineCommand::Stop) return false;
            if (c == EngineCommand::Pause) m_paused = true;
            if (c == EngineCommand::Cont) m_paused = false;
        }
        // Between analyses nothing runs, so a pause holds at once.
        SayPauseTookHold(lock, m_paused);
        if (!m_paused && m_commands.empty()) return true;
        if (m_commands.empty()) m_mail.wait(lock, [&] { return !m_commands.empty(); });
    }
}

Simulator::Outcome Simulator::RunInBackground() {
    // Every bg_run and bg_resume starts one background thread, and each
    // thread reports its end once; the analysis is over when every thread
    // started has ended and no pause holds it. Counting (rather than a flag)
    // keeps a late end report of a halted thread from ending a resumed run.
    using Clock = std::chrono::steady_clock;
    auto idleSince = Clock::now();
    // Starting a thread restarts the safety net's clock below.
    auto launch = [&](std::unique_lock<std::mutex>& lock, const char* command) {
        ++m_threadsLaunched;
        idleSince = Clock::now();
        lock.unlock();
        // ngspice starts a new thread for every analysis. On a busy machine
        // a new thread waits milliseconds for a CPU of its own, a wait paid
        // by every run of a series, while this thread is about to sleep
        // until it ends. Started on this thread's CPU, it runs there at once.
        cpu_set_t here;
        CPU_ZERO(&here);
        const int cpu = m_haveCpus ? sched_getcpu() : -1;
        if (cpu >= 0) CPU_SET(cpu, &here);
        const bool pinned = cpu >= 0 && sched_setaffinity(0, sizeof here, &here) == 0;
        ngSpice_Command(const_cast<char*>(command));
        if (pinned) sched_setaffinity(0, sizeof m_cpus, &m_cpus);
        lock.lock();
    };
    std::unique_lock lock(m_mailMutex);
    m_threadsLaunched = m_threadsEnded = 0;
    launch(lock, "bg_run");
    bool resumePending = false;
    for (;;) {
        m_mail.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return !m_commands.empty() ||
                   (m_threadsEnded >= m_threadsLaunched && (!m_paused || !m_pauseSaid));
        });
        while (!m_commands.empty()) {
            EngineCommand c = m_commands.front();
            m_commands.pop_front();
            if (c == EngineCommand::Stop) {
                if (!m_paused) {
                    lock.unlock();
                    ngSpice_Command(const_cast<char*>("bg_halt"));
                    lock.lock();
                }
                return Outcome::Stopped;
            }
            if (c == EngineCommand::Pause && !m_paused) {
                m_paused = true;
                // A pause that comes as the analysis ends finds nothing to
                // halt; resuming then would make ngspice run the whole
                // analysis again as a new plot. Only a run that ngspice
                // reports as interrupted is resumed. The report may come
                // late: a thread waiting for the workbench to read reaches
                // ngspice's halt check only then.
                {
                    std::lock_guard state(m_stateMutex);
                    m_interrupted = false;
                }
                if (m_threadsEnded < m_threadsLaunched) {
                    lock.unlock();
                    ngSpice_Command(const_cast<char*>("bg_halt"));
                    lock.lock();
                }
            } else if (c == EngineCommand::Cont && m_paused) {
                m_paused = false;
                resumePending = true;
                SayPauseTookHold(lock, false);
            }
        }
        // A halted thread may go on until the workbench reads what it
        // waits to write: the pause holds once every thread has ended.
        if (m_paused && m_threadsEnded >= m_threadsLaunched) SayPauseTookHold(lock, true);
        // Nothing runs while paused, by design: however long the pause,
        // the safety net counts only from the continue.
        if (m_paused) {
            idleSince = Clock::now();
            continue;
        }
        // Resume once the halted thread has ended, and only when ngspice
        // said it stopped mid-way.
        if (resumePending && m_threadsEnded >= m_threadsLaunched) {
            resumePending = false;
            bool interrupted;
            {
                std::lock_guard state(m_stateMutex);
                interrupted = m_interrupted;
            }
            if (interrupted) launch(lock, "bg_resume");
        }
        if (m_threadsEnded >= m_threadsLaunched) break;
        // Safety net: a thread that never reports its end must not hold the
        // session for ever once ngspice says nothing runs.
        if (ngSpice_running()) {
            idleSince = Clock::now();
        } else if (Clock::now() - idleSince > std::chrono::seconds(5)) {
            break;
        }
    }
    std::lock_guard state(m_stateMutex);
    return m_runFailed ? Outcome::Failed : Outcome::Completed;
}

void Simulator::CloseAnalysis() {
    ProtocolText out = m_sink.Begin();
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_analysisOpen) return;
        if (m_engineName == "DCOP" && !m_eventsThisAnalysis) AddFinalEventStates();
        SendEventBlocks(out);
        if (std::string nan = m_noiseNan.TakeWarning(); !nan.empty()) out.Line(nan);
        out.Line(">ENDANAL");
        m_analysisOpen = false;
        m_plotType.clear();
    }
    m_sink.Send(out, true);
}

std::vector<std::string> Simulator::Capture(const std::string& command) {
    {
        std::lock_guard lock(m_stateMutex);
        m_capturing = true;
        m_captured.clear();
    }
    ngSpice_Command(const_cast<char*>(command.c_str()));
    std::lock_guard lock(m_stateMutex);
    m_capturing = false;
    return std::move(m_captured);
}

void Simulator::RunListing(const TranslatedDeck& deck, const AnalysisCard& card) {
    const bool models = card.kind == CardKind::ShowMod;
    std::vector<std::string> words = Words(Lower(card.text));
    std::string params;
    for (size_t i = 1; i < words.size(); ++i) params += (params.empty() ? "" : " ") + words[i];
    const bool all = params.empty() || params == "all" || params == "(all)";

    // The type letters of the deck's devices, in order of appearance.
    std::string letters;
    for (const std::string& line : deck.circuit) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        if (!std::isalpha(static_cast<unsigned char>(c)) || letters.find(c) != std::string::npos)
            continue;
        // Subcircuit calls and code-model parts have no listing of their own;
        // sources and controlled sources have no models.
        if (c == 'x' || c == 'a') continue;
        if (models && std::string("vieftgh").find(c) != std::string::npos) continue;
        letters += c;
    }

    ngSpice_Command(const_cast<char*>("set width=10000"));
    std::vector<std::string> lines;
    for (char c : letters) {
        std::string list = params;
        if (all) list = c == 'v' ? kVsourceParams : c == 'i' ? kIsourceParams : "all";
        std::vector<std::string> part =
            Capture(std::string(models ? "showmod " : "show ") + c + " : " + list);
        lines.insert(lines.end(), part.begin(), part.end());
    }
    ProtocolText out = m_sink.Begin();
    out.Line(std::string(">BEGINANAL_") + (models ? "SHOWMOD" : "SHOW"));
    WriteListing(out, ParseListing(lines, models), models);
    out.Line(">ENDANAL");
    m_sink.Send(out, true);
}

void Simulator::RunFourier(const std::string& card) {
    std::vector<std::string> words = Words(card);
    if (words.size() < 3) {
        m_sink.SendLine(">ERR Fourier card needs a frequency and at least one vector: " + card,
                        true);
        return;
    }
    std::string command = "fourier";
    for (size_t i = 1; i < words.size(); ++i) command += " " + words[i];
    std::vector<std::string> lines = Capture(command);
    std::vector<FourierTable> tables = ParseFourier(lines);
    if (tables.empty()) {
        for (const std::string& line : lines) SendMessage(line, false);
        m_sink.SendLine(">ERR Fourier analysis produced no result: " + card, true);
        return;
    }
    ProtocolText out = m_sink.Begin();
    out.Line(">BEGINANAL_FOURIER");
    for (const FourierTable& t : tables)
        if (!t.summary.empty())
            out.Line(">NOTE Fourier analysis for " + t.vector + ": " + t.summary);
    size_t harmonics = 0;
    for (const FourierTable& t : tables) harmonics = std::max(harmonics, t.rows.size());
    for (size_t h = 0; h < harmonics; ++h) {
        double frequency = 0.0;
        for (const FourierTable& t : tables)
            if (h < t.rows.size()) frequency = t.rows[h].frequency;
        out.Line(">DATAB " + NumberText(frequency));
        for (const FourierTable& t : tables) {
            if (h >= t.rows.size()) continue;
            const FourierTable::Row& r = t.rows[h];
            out.Record(t.vector, r.magnitude);
            out.Record(t.vector + "_phase", r.phase);
            out.Record(t.vector + "_norm_mag", r.normMagnitude);
            out.Record(t.vector + "_norm_phase", r.normPhase);
        }
        out.Line(">ENDDATA");
    }
    out.Line(">ENDANAL");
    m_sink.Send(out, true);
}

void Simulator::Announce(const std::string& stage) {
    if (!m_settings.channel) return;
    // What an earlier analysis sent reaches the workbench even if ngspice
    // dies in this one.
    m_sink.Flush();
    {
        std::lock_guard lock(m_stateMutex);
        m_inCardStage = false;
    }
    m_settings.channel->Announce(stage);
}

void Simulator::AnnounceCard(size_t card, const std::string& stage) {
    if (!m_settings.channel) return;
    m_sink.Flush();
    {
        std::lock_guard lock(m_stateMutex);
        m_inCardStage = true;
    }
    m_settings.channel->AnnounceCard(card, m_cardCount, stage);
}

void Simulator::EndSession(bool aborted) { m_sink.SendLast(aborted ? ">ABORTED" : ">ENDSESSION"); }

void Simulator::RepeatLoadLines() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_stateMutex);
        lines = m_loadLines;
    }
    if (lines.empty()) return;
    ProtocolText out = m_sink.Begin();
    for (const std::string& line : lines) out.Line(line);
    m_sink.Send(out);
}

Simulator::Outcome Simulator::RunOnce(const TranslatedDeck& deck, const AnalysisCard& card,
                                      const std::vector<std::string>& commands, bool reload) {
    {
        std::lock_guard lock(m_stateMutex);
        m_card = &card;
        m_runFailed = false;
        m_singularText.clear();
    }
    if (reload) {
        if (!LoadCircuit(deck, &card)) return Outcome::NotLoaded;
    } else {
        // Loading is most of a short run's cost: ngspice parses the whole
        // deck again. The loaded circuit is kept; the run's commands set
        // every value a run of the series changes.
        RepeatLoadLines();
    }
    // The values of this run, set in the loaded circuit; ngspice says why
    // when one cannot be set.
    for (const std::string& command : commands) {
        ngSpice_Command(const_cast<char*>(command.c_str()));
        std::lock_guard lock(m_stateMutex);
        if (m_runFailed) {
            m_sink.SendLine(">ERR This run's value could not be set: " + command, true);
            return Outcome::Failed;
        }
    }
    return RunInBackground();
}

void Simulator::ReportFailure() {
    std::string singular;
    {
        std::lock_guard lock(m_stateMutex);
        singular = m_singularText;
    }
    if (!singular.empty()) m_sink.SendLine(">ERR MATRIX IS SINGULAR (" + singular + ")", true);
}

Simulator::Outcome Simulator::RunSeries(const TranslatedDeck& deck, const AnalysisCard& card) {
    const SeriesCard& series = card.series;
    const bool monteCarlo = series.kind == SeriesKind::MonteCarlo;
    const size_t count = monteCarlo ? static_cast<size_t>(series.runs) : series.values.size();
    uint64_t seed = deck.seed;
    if (monteCarlo && !deck.hasSeed)
        seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    ToleranceRandom random(seed);
    if (monteCarlo) {
        for (const std::string& problem : deck.tolerances.problems)
            m_sink.SendLine(">WARNING Left out of the Monte Carlo runs: " + problem);
        if (deck.tolerances.Empty())
            m_sink.SendLine(
                ">WARNING No value of the circuit has a tolerance: every Monte Carlo "
                "run gives the nominal result");
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_seriesActive = true;
        m_seriesName = series.engineName;
    }
    // Every run sets the same values afresh, so one load serves them all.
    // Code-model parts keep event histories from one run to the next, so
    // their circuits are loaded for each run.
    const bool keepCircuit = !deck.hasEventParts;
    bool reload = true;
    Outcome outcome = Outcome::Completed;
    for (size_t run = 0; run < count; ++run) {
        // Stop and pause also hold between the runs.
        if (!WaitWhilePaused()) {
            outcome = Outcome::Stopped;
            break;
        }
        std::vector<std::string> commands;
        const std::string which = std::to_string(run + 1) + " of " + std::to_string(count);
        std::string progress;
        if (monteCarlo) {
            // The first run is the nominal circuit.
            if (run > 0) commands = DrawRunCommands(deck.tolerances, random);
            progress = "Monte Carlo run " + which;
        } else {
            progress = "Run " + which;
            commands.push_back(
                SetTargetCommand(series.target, series.values[run], deck.tolerances.models));
            progress += ": " + series.target.Text() + " = " + NumberText(series.values[run]);
        }
        m_sink.SendLine(">NOTE " + progress, true);
        {
            std::lock_guard lock(m_stateMutex);
            m_monteCarloRow = monteCarlo && series.innerKind == 'o' ? static_cast<long>(run) : -1;
        }
        AnnounceCard(m_cardIndex, progress + " of " + card.series.engineName);
        outcome = RunOnce(deck, card, commands, reload);
        if (outcome != Outcome::Completed) break;
        reload = !keepCircuit;
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_seriesActive = false;
        m_monteCarloRow = -1;
    }
    return outcome;
}

void Simulator::RunLinearize(const AnalysisCard& card) {
    const char* before = ngSpice_CurPlot();
    const std::string transient = before ? before : "";
    std::vector<std::string> lines = Capture("linearize " + Lower(card.linearizeList));
    const char* after = ngSpice_CurPlot();
    const std::string plot = after ? after : "";
    char** names = plot != transient ? ngSpice_AllVecs(const_cast<char*>(plot.c_str())) : nullptr;
    struct Column {
        VectorPlan plan;
        std::vector<double> values;
    };
    std::vector<Column> columns;
    std::vector<double> time;
    for (char** n = names; n && *n; ++n) {
        // The linearized plot is the current one, where plain names look.
        // The answer is the library's one static record: copied at once.
        pvector_info info = ngGet_Vec_Info(*n);
        if (!info || !info->v_realdata || info->v_length <= 0) continue;
        std::vector<double> values(info->v_realdata, info->v_realdata + info->v_length);
        VectorPlan plan = PlanVector(*n, false);
        if (plan.use == VectorUse::Scale)
            time = std::move(values);
        else if (plan.use == VectorUse::Real)
            columns.push_back({std::move(plan), std::move(values)});
    }
    if (time.empty() || columns.empty()) {
        for (const std::string& line : lines) SendMessage(line, true);
        m_sink.SendLine(">ERR The linearized transient could not be made", true);
        return;
    }
    ProtocolText out = m_sink.Begin();
    out.Line(">BEGINANAL_LINTRAN");
    for (size_t i = 0; i < time.size(); ++i) {
        out.Line(">DATAB " + NumberText(time[i]));
        for (const Column& c : columns)
            if (i < c.values.size()) out.Record(c.plan.name, c.values[i]);
        out.Line(">ENDDATA");
        // Long runs go out in pieces rather than held whole.
        if (i % 4096 == 4095) {
            m_sink.Send(out);
            out = m_sink.Begin();
        }
    }
    out.Line(">ENDANAL");
    m_sink.Send(out, true);
}

bool Simulator::PrepareVectorFiles(TranslatedDeck& deck) {
    if (deck.vectorFiles.empty()) return true;
    // The converted tables go into a folder of the engine's own, never
    // beside the user's files. ngspice lower-cases the model cards, quoted
    // paths included, so the path must be lower case throughout.
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (base.empty() || Lower(base) != base) base = "/tmp";
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && m_vectorFolder.empty(); ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/xrezer-vectors-%08x", entropy());
        if (mkdir((base + name).c_str(), 0700) == 0)
            m_vectorFolder = base + name;
        else if (errno != EEXIST)
            break;
    }
    if (m_vectorFolder.empty()) {
        m_sink.SendLine(">ERR No folder for the digital source tables could be made in " + base,
                        true);
        return false;
    }
    bool ok = true;
    for (size_t k = 0; k < deck.vectorFiles.size(); ++k) {
        const VectorFileSource& source = deck.vectorFiles[k];
        std::string& card = deck.circuit[source.line];
        std::string text, error;
        if (!ReadWholeFile(source.path, text, error)) {
            m_sink.SendLine(">ERR The vector file " + source.path + " of the digital source " +
                                "model cannot be read: " + error,
                            true);
            ok = false;
            continue;
        }
        const std::string table = ConvertVectorTable(text, error);
        if (!error.empty()) {
            m_sink.SendLine(">ERR The vector file " + source.path + ": " + error, true);
            ok = false;
            continue;
        }
        const std::string path = m_vectorFolder + "/source" + std::to_string(k) + ".txt";
        if (!WriteWholeFile(path, table, error)) {
            m_sink.SendLine(">ERR The digital source table could not be written: " + error, true);
            ok = false;
            continue;
        }
        m_vectorFilesMade.push_back(path);
        const size_t at = card.find(source.path);
        if (at != std::string::npos) card.replace(at, source.path.size(), path);
    }
    return ok;
}

void Simulator::RemoveVectorFiles() {
    for (const std::string& path : m_vectorFilesMade) unlink(path.c_str());
    if (!m_vectorFolder.empty()) rmdir(m_vectorFolder.c_str());
    m_vectorFilesMade.clear();
    m_vectorFolder.clear();
}

void Simulator::Run(TranslatedDeck deck, size_t firstCard) {
    const bool resumed = firstCard > 0;
    // A fresh worker after a death in the library: the first one said what
    // there was to say about the deck.
    if (!resumed) {
        for (const std::string& card : deck.refused)
            m_sink.SendLine(">ERR This engine cannot run this card: " + card, true);
        for (const std::string& error : deck.errors) m_sink.SendLine(">ERR " + error, true);
    }
    if (!deck.complete || !PrepareVectorFiles(deck)) {
        RemoveVectorFiles();
        // Without its models or subcircuits the deck would only fail later
        // with less to say.
        EndSession(false);
        return;
    }
    m_cardCount = deck.analyses.size();
    if (resumed && firstCard >= m_cardCount) {
        RemoveVectorFiles();
        EndSession(false);
        return;
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_loadsSaid = resumed;
    }

    Announce("the start of the library");
    {
        std::lock_guard lock(m_stateMutex);
        m_starting = true;
    }
    const bool initialised = Initialise(deck.hasEventParts);
    {
        std::lock_guard lock(m_stateMutex);
        m_starting = false;
    }
    if (!initialised) {
        m_sink.SendLine(">FATAL The ngspice library could not be initialised", true);
        EndSession(true);
        return;
    }
    const bool hasTransient =
        std::any_of(deck.analyses.begin(), deck.analyses.end(),
                    [](const AnalysisCard& c) { return c.kind == CardKind::Tran; });
    if (!hasTransient && !resumed)
        for (const std::string& card : deck.fourier)
            m_sink.SendLine(">WARNING A Fourier analysis needs a transient analysis in the deck: " +
                            card);
    if (deck.analyses.empty()) {
        // Still load it, so the user learns of errors in the deck.
        Announce("the circuit load");
        if (LoadCircuit(deck, nullptr))
            m_sink.SendLine(">WARNING The deck holds no analysis this engine can run", true);
        EndSession(false);
        return;
    }

    bool loaded = false;
    for (size_t index = firstCard; index < deck.analyses.size(); ++index) {
        const AnalysisCard& card = deck.analyses[index];
        m_cardIndex = index;
        if (!WaitWhilePaused()) {
            EndSession(true);
            return;
        }
        if (card.kind == CardKind::Show || card.kind == CardKind::ShowMod) {
            AnnounceCard(index, "the listing " + card.text);
            if (!loaded && !LoadCircuit(deck, nullptr)) break;
            loaded = true;
            RunListing(deck, card);
            continue;
        }
        Outcome outcome;
        if (card.kind == CardKind::Series) {
            outcome = RunSeries(deck, card);
            // The loaded circuit holds the last run's values: a listing
            // loads it afresh.
            loaded = false;
        } else {
            AnnounceCard(index, "the analysis " + card.text);
            outcome = RunOnce(deck, card, {});
            loaded = outcome == Outcome::Completed;
        }
        if (outcome == Outcome::Stopped) {
            RemoveVectorFiles();
            EndSession(true);
            return;
        }
        // No analysis can run on a circuit that does not load; ngspice said why.
        if (outcome == Outcome::NotLoaded) break;
        if (outcome == Outcome::Failed) {
            // The analysis is lost, not the deck: its result is completed
            // with the points it got, and the next card runs on a fresh
            // load. What came of a failed transient is no ground for its
            // Fourier analysis or linearization.
            ReportFailure();
            CloseAnalysis();
            const bool more = index + 1 < deck.analyses.size();
            m_sink.SendLine(
                ">ERR The analysis " + card.text + " failed" + (more ? "; the others go on." : "."),
                true);
            continue;
        }
        CloseAnalysis();
        if (card.kind == CardKind::Tran && card.linearize) {
            AnnounceCard(index, "the linearized transient of " + card.text);
            RunLinearize(card);
        }
        if (card.kind == CardKind::Tran)
            for (const std::string& four : deck.fourier) {
                AnnounceCard(index, "the Fourier analysis " + four);
                RunFourier(four);
            }
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_card = nullptr;
    }
    Announce("the end of the session");
    RemoveVectorFiles();
    EndSession(false);
}
