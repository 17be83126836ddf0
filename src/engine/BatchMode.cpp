// Batch runs: the engine reads the deck from "ipcin.txt" of the data folder
// and writes "ipcout.txt" and "status.txt"; the session window polls the
// status once a second and reads the output once the engine is done.
#include <cstdlib>
#include <fstream>

#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

// The poll gives up after this many "PreRun" answers, as its message says.
constexpr int kPreRunLimit = 10;
constexpr unsigned kPollPeriodMs = 1000;

// The name is appended without a separator, so the normalised folder has to end in one.
std::string DataFilePath(const char* name) {
    return NormaliseDataFolder(EngineEnvironment::Get().DataFolder()) + name;
}

}  // namespace

// Reads one field, up to a tab, a newline or the end of the text. For "1.5\t2\n" it gives value
// 1.5, length 3 and last false. The length leaves out the delimiter, so a caller moving to the
// next field must step over it.
BatchValue ParseBatchValue(std::string_view text) {
    BatchValue field;
    const size_t end = text.find_first_of("\t\n");
    field.length = end == std::string_view::npos ? text.size() : end;
    field.last = end == std::string_view::npos || text[end] == '\n';
    const std::string token(text.substr(0, field.length));
    // strtod would stop at the "#" and return -1, a plausible reading, so this printed form of an
    // undefined number is replaced by the marker -99999. Text with no number at all gives 0.
    if (token.find("-1.#IND00e+000") != std::string::npos)
        field.value = -99999.0;
    else
        field.value = std::strtod(token.c_str(), nullptr);
    return field;
}

// The count starts afresh for each session, and the first poll comes one period later, not at
// once.
void CIPCSrvView::StartSession() {
    m_preRunCount = 0;
    Timers::Get().SetTimer(*this, kBatchTimer, kPollPeriodMs);
}

void CIPCSrvView::PollBatchStatus() {
    Timers& timers = Timers::Get();
    // Re-armed below only while the engine is still expected.
    timers.KillTimer(*this, kBatchTimer);
    CIPCSrvDoc* doc = GetSessionDoc();
    const std::optional<std::string> status = ReadDataFileFirstLine(DataFilePath("status.txt"));
    if (!status || status->empty()) return;
    const std::string word = ToLower(*status);
    if (word == "running") {
        EngineRun.running = 1;
        EngineRun.batchStarted = 1;
        timers.SetTimer(*this, kBatchTimer, kPollPeriodMs);
        return;
    }
    if (word == "prerun") {
        EngineRun.running = 1;
        EngineRun.batchStarted = 0;
        // The count is raised before the test, so ten "PreRun" answers are tolerated and the
        // eleventh ends the session.
        if (++m_preRunCount > kPreRunLimit) {
            Ui::Get().MessageBox(
                "After 10 tries, simulation still hasn't started.  Program will abort this "
                "simulation.");
            doc->m_sessionEnded = 1;
            EngineRun.running = 0;
            doc->OnCloseDocument();
            return;
        }
        timers.SetTimer(*this, kBatchTimer, kPollPeriodMs);
        return;
    }
    // Only the first four characters are compared, so "done" may be followed by more text; the
    // other words must match in full.
    if (word.compare(0, 4, "done") == 0) {
        EngineRun.running = 0;
        EngineRun.batchStarted = 0;
        ReadBatchOutput();
        // Fetched before the document is closed. On every path here closing is the last step, and
        // neither doc nor this view is used after it.
        CSimIF* simIF = doc->m_simIF;
        doc->m_sessionEnded = 1;
        if (!EngineEnvironment::Get().IsXRezerEngine() || simIF == nullptr) {
            doc->OnCloseDocument();
            return;
        }
        ++EngineRun.runIndex;
        // Runs count from 0. With runTotal 3, the end of run 1 starts run 2, and the end of run 2
        // gives 3, which starts nothing.
        const int16_t next = EngineRun.runIndex;
        // The next run starts before this window closes.
        if (next < EngineRun.runTotal) {
            if (EngineRun.running != 0)
                Ui::Get().MessageBox("Simulation is already running.  Try again.");
            else
                simIF->RunBatch(next);
        }
        doc->OnCloseDocument();
        return;
    }
    // Any other word leaves the flags alone, and polling goes on only if the engine was already
    // marked as running.
    if (EngineRun.running != 0) timers.SetTimer(*this, kBatchTimer, kPollPeriodMs);
}

void CIPCSrvView::ReadBatchOutput() {
    CIPCSrvDoc* doc = GetSessionDoc();
    std::ifstream in(DataFilePath("ipcout.txt"), std::ios::binary);
    if (!in) {
        Ui::Get().MessageBox("Can't open results file.");
        return;
    }
    // Keeps a second call from reading while one is still at work; the flag is cleared below on
    // the exception paths as well.
    if (doc->m_busy != 0) return;
    doc->m_busy = 1;
    std::string failure;
    bool ended = false;
    try {
        FirstPass();
        std::string line;
        while (std::getline(in, line)) {
            // The file is opened in binary mode, so the carriage return of a CR LF line end is
            // still there and is removed before the test for an empty line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // A stopped simulation leaves the remaining lines unread, without marking the session
            // as ended here.
            if (doc->m_simIF != nullptr && doc->m_simIF->m_simRunning == 0) break;
            size_t pos = 0;
            ProcessUnit(line, pos, true);
            if (m_sessionEnding) {
                ended = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        // The text is kept until the busy flag and the session state are settled, and only then
        // shown.
        failure = ReceptionFailed(e.what());
        ended = true;
    } catch (...) {
        failure = ReceptionFailed("an unknown error");
        ended = true;
    }
    doc->m_busy = 0;
    if (ended) {
        m_sessionEnding = false;
        doc->m_state = CIPCSrvDoc::kFinished;
        doc->m_sessionEnded = 1;
    }
    if (!failure.empty()) Ui::Get().MessageBox(failure, MsgButtons::Ok, MsgIcon::Error);
}

// Asks before closing only while the status file says "running" or "prerun", in any letter case. A
// missing file gives an empty word and so closes without a question.
void CIPCSrvDoc::BatchFileClose() {
    std::string path = NormaliseDataFolder(EngineEnvironment::Get().DataFolder()) + "status.txt";
    const std::optional<std::string> status = ReadDataFileFirstLine(path);
    const std::string word = status ? ToLower(*status) : std::string();
    const char* question = nullptr;
    if (word == "running") {
        question =
            "Simulation may be in progress.\nClosing this window will prevent the processing "
            "of \nsimulation data.\n\nDo you really want to close this window?";
    } else if (word == "prerun") {
        question =
            "Simulation has not started.\nThere may not be enough memory for Rezer to "
            "run.\nClosing this window will prevent the previous simulation from "
            "beginning.\n\nDo you still want to close this window?";
    } else {
        // Done, missing or unreadable: nothing more will come.
        CloseNow();
        return;
    }
    EngineRun.running = 1;
    if (Ui::Get().MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
        CloseNow();
}
