// What the session makes of an analysis while the engine reports it: the
// analysis start, each point's index value and vector values, the point's
// completion and the analysis end. The reception state lives in the
// process-wide run state, since only one engine session runs at a time.
#include <time.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "engine/AnalysisAxisName.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "engine/ValueRecord.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/ShowData.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

ReceptionState& Rx() { return EngineRun.reception; }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsMultiRun(const CSimulationResult* result) {
    return result != nullptr && result->GetAnalysis() != nullptr &&
           result->GetAnalysis()->m_stepped != 0;
}

bool IsDcSweepKind(int32_t kind) {
    return kind == kAnalysisDcSweep || kind == kAnalysisDcSweepDual || kind == kAnalysisMcDc;
}

// The C library's reading: leading blanks skipped, the longest number
// prefix taken, no number is 0.
double ReadIndexValue(std::string_view text) {
    // The engine writes a plain number: read whole, it is the value the C
    // library would read, without copying the text for it.
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    const char* const last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, last, value);
    if (error == std::errc() && end == last && start < text.size()) return value;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string Column18(const std::string& text) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%18s", text.substr(0, 18).c_str());
    return buffer;
}

std::string IndexText(double x) {
    std::string text;
    AppendPrintfNumber(text, x, true, 6, 12, true);
    return text;
}

// The point's index as the run box and the session window show it: the
// engine writes every digit it has (10 MHz arrives as 10000000.000000032),
// a person reads it scaled, as the log's values.
std::string ProgressText(double x) { return Trim(FormatWithScaleSuffixShort(x, false)); }

CCircuitProject* SessionProject(const CIPCSrvDoc& doc) {
    if (doc.m_circuitDoc != nullptr && doc.m_circuitDoc->m_pProject != nullptr)
        return doc.m_circuitDoc->m_pProject;
    if (doc.m_simIF != nullptr) return doc.m_simIF->m_pOwnerProject;
    return nullptr;
}

// SHOW and SHOWMOD results keep the engine's output as their listing.
bool KeepsEngineOutput(int32_t kind) { return kind == kAnalysisShow || kind == kAnalysisShowMod; }

// Read at every point of a run: the coarse clock is read without entering
// the kernel even where the precise one cannot be, and its few milliseconds
// are far finer than any update period.
double SteadySeconds() {
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 1000.0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec / 1000000) / 1000.0;
}

}  // namespace

double LiveClockNow() {
    return EngineRun.liveClock != nullptr ? EngineRun.liveClock() : SteadySeconds();
}

// --- the analysis start -------------------------------------------------------------

void CIPCSrvDoc::BeginAnalysis(std::string_view line) {
    ReceptionState& rx = Rx();
    m_logToRun = 1;
    m_kindKept = false;
    const std::string_view name = line.size() > 11 ? line.substr(11) : std::string_view();
    m_lastLiveUpdate = LiveClockNow();
    if (m_collectingCurves == 0) {
        rx.pointIndex = 0;
        rx.mcIndex = 0;
        if (IsMultiRun(m_currentResult)) {
            // This start continues the result being collected.
            m_collectingCurves = 1;
            m_echoLine = 0;
        }
    }
    if (m_collectingCurves != 0) {
        m_echoLine = 0;
    } else {
        m_echoLine = 1;
        // An analysis that ended as one to be continued and was not is
        // complete now.
        if (m_kind != kAnalysisUnknown) CompleteInterruptedAnalysis();
        m_kind = AnalysisKindFromEngineName(name);
        rx.startEcho = 1;
        rx.newRun = 1;
        rx.mcNewRun = 1;
        rx.mcRowMode = 0;
        MonteCarloMeasureTableActive = false;
        if (m_kind == kAnalysisDcSweep || m_kind == kAnalysisTran) rx.steppedRun = 0;
        rx.headerLine.clear();
        rx.valuesLine.clear();
        rx.recordNames.clear();
        rx.recordNamesResult = nullptr;
        m_firstPoint = 1;
        ForgetShowBlock();
        EngineSessionHooks::Get().BeginResult(*this, m_kind);
        if (m_currentResult != nullptr) {
            m_resultsDoc = m_currentResult->GetDocument();
            MarkReceiving(*m_currentResult);
        }
        m_echoLine = 1;
        m_logToRun = 1;
        if (m_run != nullptr) {
            if (CSimulationResult* own = m_run->FindResult(m_kind)) own->SetRunNumber(m_runIndex);
        }
        if (SameNoCase(name, "SHOW") || SameNoCase(name, "SHOWMOD")) {
            m_logToRun = 0;
            m_logToResult = 1;
            if (m_currentResult != nullptr) m_currentResult->SetShowData(new CShowData);
        }
        rx.pointIndex = 0;
        rx.mcIndex = 0;
        if (m_collectingCurves == 0 && IsMultiRun(m_currentResult) &&
            m_kind != kAnalysisDcSweepDual) {
            m_collectingCurves = 1;
            m_echoLine = 1;
        }
    }
    ApplyAnalysisStateDisplay();
}

void CIPCSrvDoc::ApplyAnalysisStateDisplay() {
    if (m_circuitDoc == nullptr || m_currentResult == nullptr) return;
    CSimulation* analysis = m_currentResult->GetAnalysis();
    if (analysis == nullptr) return;
    const auto any = [](const CSimulation& a) {
        return a.m_showVoltageText != 0 || a.m_showCurrentText != 0 ||
               a.m_showBranchCurrents != 0 || a.m_showNodeVoltages != 0 || a.m_showPowerText != 0 ||
               a.m_showPartPower != 0;
    };
    if (!any(*analysis)) return;
    m_circuitDoc->UpdateAllViews(nullptr);
    CSimIF* simIF = m_circuitDoc->GetSimIF();
    CSimulation* steady = simIF != nullptr ? simIF->GetStateDisplay() : nullptr;
    const bool quiet = simIF != nullptr && simIF->m_stateDisplayRun != 0;
    const CSimulation* source = analysis;
    if (!quiet) {
        m_circuitDoc->SetStateDisplay(*analysis, true, false);
        if (steady != nullptr && m_kind == kAnalysisDcOp) {
            steady->m_showVoltageText = analysis->m_showVoltageText;
            steady->m_showCurrentText = analysis->m_showCurrentText;
            steady->m_showBranchCurrents = analysis->m_showBranchCurrents;
            steady->m_showNodeVoltages = analysis->m_showNodeVoltages;
            steady->m_showPowerText = analysis->m_showPowerText;
            steady->m_showPartPower = analysis->m_showPartPower;
        }
    } else if (steady != nullptr) {
        source = steady;
    }
    m_circuitDoc->m_showVoltageText = source->m_showVoltageText;
    m_circuitDoc->m_showCurrentText = source->m_showCurrentText;
    m_circuitDoc->m_showCurrents = source->m_showBranchCurrents;
    m_circuitDoc->m_showVoltages = source->m_showNodeVoltages;
    m_circuitDoc->m_showPowerText = source->m_showPowerText;
    m_circuitDoc->m_showPower = source->m_showPartPower;
}

void CIPCSrvDoc::CreateAnalysisResult(int32_t kind) {
    // A session of neither document keeps its results where they were.
    CSimIF* simIF = m_circuitDoc != nullptr   ? m_circuitDoc->GetSimIF()
                    : m_netlistDoc != nullptr ? m_simIF
                                              : nullptr;
    if (simIF == nullptr) return;
    CSimulationResult* result = simIF->BeginResult(kind, m_runIndex, m_fromCircuit != 0);
    simIF->OpenResultGraphs(result, kind, m_runIndex, m_fromCircuit);
    m_currentResult = result;
    CSimulation* analysis = result != nullptr ? result->GetAnalysis() : nullptr;
    const bool stateKinds = kind == kAnalysisDcOp || kind == kAnalysisTran || kind == kAnalysisAc ||
                            kind == kAnalysisDcSweep || kind == kAnalysisDcSweepDual;
    if (m_circuitDoc != nullptr && stateKinds && m_fromCircuit != 0 && analysis != nullptr &&
        (analysis->m_showNodeVoltages != 0 || analysis->m_showBranchCurrents != 0))
        m_circuitDoc->UpdateAllViews(nullptr);
}

// --- the points ------------------------------------------------------------------------

void CIPCSrvDoc::ReadDataTable(std::string_view text) {
    ReceptionState& rx = Rx();
    CSimulationResult* result = m_currentResult;
    rx.recordInPoint = 0;
    const double x = ReadIndexValue(text);
    rx.mcRowMode = 0;
    MonteCarloMeasureTableActive = false;
    rx.skipPoint = 0;
    if (IsMultiRun(result)) {
        if (IsDcSweepKind(result->GetKind())) PlaceSweepPoint(*result, x);
        if (rx.newRun == 0) {
            const bool rose = x > rx.previousIndex;
            const bool fell = x < rx.previousIndex;
            if ((rose && result->m_lastStepFell) || (fell && result->m_lastStepRose)) {
                if (rx.steppedRun == 0) result->m_firstRunSignals = result->GetSignalCount();
                ++rx.steppedRun;
                result->m_runCount = rx.steppedRun;
                rx.pointIndex = 0;
                rx.skipPoint = 0;
                rx.newRun = 1;
                result->CreateRunSignals(rx.steppedRun);
                // Shown in the graphs once its first point holds values.
                m_runToShow = rx.steppedRun;
            } else {
                result->m_lastStepRose = rose ? 1 : 0;
                result->m_lastStepFell = fell ? 1 : 0;
            }
        }
        if (!IsDcSweepKind(result->GetKind()) && m_collectingCurves != 0 && rx.newRun == 0)
            ++rx.pointIndex;
        rx.previousIndex = x;
        rx.newRun = 0;
    }
    std::string indexName = ToLower(result != nullptr ? result->GetIndexName(rx.steppedRun)
                                                      : GetAnalysisAxisName(m_kind));
    if (result == nullptr || result->GetAnalysis() == nullptr || IsMultiRun(result)) {
        if (result != nullptr && rx.steppedRun == 0 && rx.skipPoint == 0)
            result->SetIndexSignalValue(indexName, x, rx.pointIndex);
    } else {
        if (!SameNoCase(indexName, "unused")) {
            if (rx.newRun != 0) {
                result->SetIndexSignalValue(indexName, x, rx.pointIndex);
                m_indexMin = m_indexMax = x;
            } else {
                ++rx.pointIndex;
                if (x < m_indexMin || x >= m_indexMax) {
                    result->SetIndexSignalValue(indexName, x, rx.pointIndex);
                    if (x < m_indexMin) m_indexMin = x;
                    if (x >= m_indexMax) m_indexMax = x;
                }
            }
        }
        rx.newRun = 0;
        result->m_firstRunSignals = result->GetSignalCount();
    }
    m_progressText = ProgressText(x);
    if (CIPCSrvView* view = GetView()) view->UpdateLiveDisplay();
    if (m_firstPoint != 0) {
        rx.valuesLine += IndexText(x);
        if (result != nullptr && !SameNoCase(indexName, "unused") &&
            result->FindSignal(indexName) != nullptr) {
            std::string column = indexName.substr(0, 30);
            if (TSignal* table = result->GetOrAddTableSignal(column, m_kind)) table->SetShown(1);
        }
    } else if (m_run != nullptr) {
        // Later points continue the table the first point began in the
        // run's log, row by row, also while a table window shows them.
        m_run->GetLog().Append("\r\n");
        m_run->GetLog().Append(IndexText(x));
    }
    m_echoLine = 0;
    m_inDataBlock = 1;
}

void CIPCSrvDoc::ShowRunInGraphs(CSimulationResult& result, int run) {
    CCircuitProject* project = SessionProject(*this);
    if (project == nullptr) return;
    // Each curve of the series is drawn as it arrives, as its first run's
    // curve is: the run's members of the shown signals join the graphs.
    const std::vector<TSignal*> members = result.GetSignals();
    for (TSignal* s : members) {
        if (s == nullptr || s->GetRunNumber() != run || !s->IsShown() || s->IsIndex()) continue;
        project->UpdateSignalInGraphs(&result, s, false, true);
        // The graph's plot shares the values, which now exist.
        project->ReplaceSignalInGraphs(&result, s);
    }
    project->RelinkGraphPlots(&result);
}

void CIPCSrvDoc::PlaceSweepPoint(CSimulationResult& result, double x) {
    ReceptionState& rx = Rx();
    CSimulation* analysis = result.GetAnalysis();
    const double start = analysis->GetStart1();
    const double step = analysis->GetStep1();
    const int32_t previous = rx.pointIndex;
    const double position = step != 0.0 ? ((x - start) + step * 0.5) / step : NAN;
    if (!std::isfinite(position) || std::fabs(position) > 2.0e9) {
        // Nothing to place the point by: it takes the next place in turn.
        if (rx.newRun == 0) rx.pointIndex = previous + 1;
        return;
    }
    const double span = std::fabs((analysis->GetStop1() - start) / step);
    const int32_t count =
        std::isfinite(span) && span < 2.0e9 ? static_cast<int32_t>(span + 0.5) + 1 : INT32_MAX;
    const auto index = static_cast<int32_t>(position);
    if (index < 0 || index >= count) {
        // A value the sweep does not reach: its values would land past the
        // sweep's points, so the point is left out and said so in the log.
        if (m_run != nullptr)
            m_run->GetLog().Append("\r\nSweep value " + IndexText(x) +
                                   " lies outside the sweep; its point is skipped.");
        rx.skipPoint = 1;
        return;
    }
    rx.pointIndex = index;
    for (int32_t gap = previous + 1; gap < index && gap < count; ++gap)
        result.SetRunValuesMissing(gap, rx.steppedRun);
}

void CIPCSrvDoc::ReadMonteCarloTable(std::string_view text) {
    ReceptionState& rx = Rx();
    CSimulationResult* result = m_currentResult;
    rx.recordInPoint = 0;
    if (result == nullptr) {
        m_echoLine = 1;
        // No Monte Carlo analysis to hold the row: the line stays in the log
        // and opens nothing.
        m_inDataBlock = 0;
        return;
    }
    const double x = ReadIndexValue(text);
    rx.mcRowMode = 1;
    const bool multi = IsMultiRun(result);
    // The rows of a Monte Carlo operating point are the analysis's own
    // points, one per run: its vectors keep their circuit names, so the
    // meters and markers that the graph and the table show read them, and
    // the run's number is the result's index. The rows of a swept Monte
    // Carlo analysis are a table of measures beside its curves.
    MonteCarloMeasureTableActive = multi;
    if (multi) {
        if (m_collectingCurves != 0 && rx.mcNewRun == 0) ++rx.mcIndex;
        rx.mcNewRun = 0;
    }
    const std::string indexName = multi ? "index_mc" : ToLower(result->GetIndexName(0));
    if (!multi) {
        if (rx.mcNewRun != 0) {
            result->SetIndexSignalValue(indexName, x, rx.mcIndex);
            m_indexMin = m_indexMax = x;
        } else {
            ++rx.mcIndex;
            if (x < m_indexMin || x >= m_indexMax) {
                result->SetIndexSignalValue(indexName, x, rx.mcIndex);
                if (x < m_indexMin) m_indexMin = x;
                if (x >= m_indexMax) m_indexMax = x;
            }
        }
        rx.mcNewRun = 0;
        result->m_firstRunSignals = result->GetSignalCount();
    } else {
        TSignal* index = result->FindSignal(indexName);
        if (index == nullptr) {
            index = result->FindOrAddSignalForRun(indexName, indexName, 1, 0, -1);
            index->SetIndexSignal(index);
            if (CCircuitProject* project = SessionProject(*this))
                project->ReplaceSignalInGraphs(result, index);
        }
        index->SetIndexValuesMode(false);
        index->SetValueAt(x, rx.mcIndex);
        index->SetShown(0);
    }
    m_progressText.assign(text);
    UpperCaseInPlace(m_progressText);
    if (CIPCSrvView* view = GetView()) view->UpdateLiveDisplay();
    if (m_firstPoint != 0) {
        rx.valuesLine += IndexText(x);
        std::string column = indexName;
        if (result->FindSignal(indexName) != nullptr) {
            if (TSignal* table = result->GetOrAddTableSignal(column, m_kind)) {
                if (multi) {
                    table->SetIndexFlag(0);
                    table->SetStatistic(1);
                }
                table->SetShown(1);
            }
        }
    }
    m_echoLine = 0;
    m_inDataBlock = 1;
}

void CIPCSrvDoc::OnDataPoint() {
    ReceptionState& rx = Rx();
    if (rx.mcRowMode != 0) return;
    CSimulationResult* found = m_run != nullptr ? m_run->FindResult(m_kind) : nullptr;
    if (m_firstPoint != 0) {
        if (found != nullptr && m_simIF != nullptr) m_simIF->RefreshGraphSignals(found);
        if (m_run != nullptr && !rx.headerLine.empty()) {
            CChangingString& log = m_run->GetLog();
            log.Append(rx.headerLine);
            log.Append("\r\n");
            log.Append(rx.valuesLine);
        }
        rx.headerLine.clear();
        rx.valuesLine.clear();
    }
    if (m_runToShow > 0 && m_currentResult != nullptr)
        ShowRunInGraphs(*m_currentResult, m_runToShow);
    m_runToShow = -1;
    CCircuitProject* project = SessionProject(*this);
    if (project != nullptr && found != nullptr) {
        project->AppendComputedPointToGraphs(found, rx.pointIndex);
    } else if (m_simIF != nullptr) {
        m_simIF->EvaluateSignalsAtPoint(m_kind, m_runIndex, rx.pointIndex);
    }
    m_firstPoint = 0;
    m_inDataBlock = 0;
    m_echoLine = 0;
    if (CIPCSrvView* view = GetView()) view->UpdateLiveDisplay();
}

// --- value records -----------------------------------------------------------------------

const std::string& CIPCSrvDoc::RecordSignalName(const ValueRecord& record) {
    ReceptionState& rx = Rx();
    CSimulationResult* result = m_currentResult;
    if (rx.recordNamesResult != result || rx.recordNamesRun != rx.steppedRun) {
        rx.recordNames.clear();
        rx.recordNamesResult = result;
        rx.recordNamesRun = rx.steppedRun;
    }
    const size_t slot = rx.recordInPoint++;
    if (slot < rx.recordNames.size() && rx.recordNames[slot].record == record.name)
        return rx.recordNames[slot].signal;
    std::string name;
    if (SameNoCase(record.name, "0"))
        name = "v(0)";
    else if (result != nullptr)
        name = result->MakeSignalName(record.name, rx.steppedRun);
    else
        name = record.name;
    if (slot >= rx.recordNames.size()) rx.recordNames.resize(slot + 1);
    rx.recordNames[slot] = {record.name, std::move(name)};
    return rx.recordNames[slot].signal;
}

void CIPCSrvDoc::OnValueRecord(const ValueRecord& record) {
    ReceptionState& rx = Rx();
    CSimulationResult* result = m_currentResult;
    // A reference into the names kept for the point: nothing below adds to
    // them.
    const std::string& name = RecordSignalName(record);
    const bool ground = SameNoCase(name, "v(0)");
    if (m_firstPoint != 0 && !ground && result != nullptr) FirstPointSignal(record, name);
    if (ground) return;
    const bool stored = (m_kind >= 0 && m_kind <= 15) || (m_kind >= 19 && m_kind <= 27);
    // The value's text goes to the first point's line or, for later
    // points, to the row the run's log continues.
    const bool logged = m_firstPoint != 0 || m_run != nullptr;
    std::string& text = rx.valueText;
    text.clear();
    if (stored && rx.skipPoint == 0) {
        const int32_t index = rx.mcRowMode != 0 ? rx.mcIndex : rx.pointIndex;
        const bool noise = m_kind == kAnalysisNoise || m_kind == kAnalysisIntNoise;
        if (!record.isComplex) {
            double value = record.re;
            if (noise && value > 0.0) value = std::sqrt(value);
            if (result != nullptr)
                result->SetSignalValue(name, value, index, 0);
            else if (m_run != nullptr)
                m_run->SetSignalValue(m_kind, name, value, index);
            if (logged) FormatWithScaleSuffixShort(text, value, false);
        } else {
            double re = record.re;
            if (noise && re > 0.0) re = std::sqrt(re);
            if (result != nullptr) {
                if (result->GetAnalysis() != nullptr) result->GetAnalysis()->m_complexResults = 1;
                result->SetComplexSignalValue(name, re, record.im, index, 0);
            } else if (m_run != nullptr) {
                m_run->SetComplexSignalValue(m_kind, name, re, record.im, index);
            }
            if (logged)
                text = FormatWithScaleSuffixShort(re, false) + "\t+" +
                       FormatWithScaleSuffixShort(record.im, false) + "j";
        }
    }
    if (m_firstPoint != 0) {
        rx.valuesLine += '\t';
        rx.valuesLine += text;
    } else if (logged) {
        CChangingString& log = m_run->GetLog();
        log.AppendChar('\t');
        log.Append(text);
    }
}

void CIPCSrvDoc::FirstPointSignal(const ValueRecord& record, const std::string& name) {
    ReceptionState& rx = Rx();
    CSimulationResult* result = m_currentResult;
    CCircuitProject* project = SessionProject(*this);
    const auto intoGraphs = [&](TSignal* signal, bool add) {
        if (project == nullptr) return;
        project->UpdateSignalInGraphs(result, signal, true, add);
        project->RelinkGraphPlots(result);
    };
    if (rx.headerLine.empty()) {
        const std::string indexName = result->GetIndexName(rx.steppedRun);
        if (rx.steppedRun == 0) {
            rx.headerLine += "\r\n" + Column18(indexName);
            if (!indexName.empty() && !SameNoCase(indexName, "unused") && m_simIF != nullptr) {
                if (TSignal* index = m_simIF->FindOrCreateSignal(m_kind, indexName, m_runIndex)) {
                    index->SetLabel(indexName);
                    index->SetIndexFlag(1);
                    index->SetResult(result);
                    intoGraphs(index, true);
                    index->SetShown(1);
                }
            }
        }
    }
    // A complex value fills two cells (real, then imaginary): its heading
    // takes both, so later headings stay over their own values.
    rx.headerLine += "\t" + Column18(name) + (record.isComplex ? "\t" : "");
    if (m_simIF == nullptr) return;
    TSignal* signal = m_simIF->FindOrCreateSignal(m_kind, name, m_runIndex);
    if (signal == nullptr) return;
    if (project != nullptr) project->ReplaceSignalInGraphs(result, signal);
    signal->SetLabel(record.name);
    std::vector<TSignal*> shown;
    switch (m_kind) {
        case kAnalysisIntNoise:
        case kAnalysisPoleZero:
        case kAnalysisTransferFunction:
        case kAnalysisDcSens:
            signal->SetShown(1);
            break;
        case kAnalysisAcSens: {
            signal->SetShown(0);
            const CSimulationResult::DerivedChoices c = result->GetDerivedChoices();
            TSignal* first = nullptr;
            TSignal* second = nullptr;
            result->CreateDerivedSignal(result->GetPreviousResult(), name, name, c.pair,
                                        c.magnitude, c.decibel, c.phase, c.degrees, true, &first,
                                        &second, nullptr);
            for (TSignal* derived : {first, second}) {
                if (derived == nullptr) continue;
                derived->SetPrimitive(0);
                result->AssignSignalColor(*derived);
            }
            if (first != nullptr) first->SetShown(1);
            if (second != nullptr) second->SetShown(0);
            if (first != nullptr) shown.push_back(first);
            break;
        }
        default:
            break;
    }
    if (signal->IsShown()) shown.push_back(signal);
    for (TSignal* s : shown) {
        s->SetResult(result);
        if (project != nullptr) {
            project->UpdateSignalInGraphs(result, s, true, false);
            project->RelinkGraphPlots(result);
        }
    }
}

// --- the analysis end ----------------------------------------------------------------------

void CIPCSrvDoc::OnEndAnalysis() {
    ReceptionState& rx = Rx();
    m_echoLine = 1;
    m_kindKept = false;
    CSimulationResult* finished = m_run != nullptr ? m_run->FindResult(m_kind) : nullptr;
    CSimulationResult* current = m_currentResult;
    const bool followUpKinds = current != nullptr && !(current->GetKind() >= kAnalysisDcSweepDual &&
                                                       current->GetKind() <= kAnalysisMcTran);
    if (m_collectingCurves != 0 && followUpKinds) {
        if (finished == current)
            m_collectingCurves = 0;
        else
            m_echoLine = 0;
        // The session lets go of the result it collected into: nothing more
        // arrives for it, though it is completed only at the next start or
        // at the session's end.
        StopReceiving(current);
        if (finished != nullptr && m_simIF != nullptr) m_simIF->RefreshGraphSignals(finished);
        m_resultsDoc = nullptr;
        m_currentResult = nullptr;
        if (m_simIF != nullptr) m_simIF->SetCurrentResult(nullptr);
        m_kindKept = true;
        if (m_circuitDoc != nullptr) CircuitFollowUp();
        return;
    }
    StopReceiving(finished);
    StopReceiving(current);
    if (finished != nullptr) CountRuns(*finished);
    if (m_simIF != nullptr) m_simIF->EvaluateSignalsAtPoint(m_kind, m_runIndex, rx.pointIndex);
    if (m_circuitDoc != nullptr)
        m_circuitDoc->PruneResultSignals(m_kind, m_runIndex);
    else if (m_netlistDoc != nullptr)
        m_netlistDoc->DropEmptyPresetSignals(m_kind, m_runIndex);
    if (finished != nullptr) {
        finished->ReevaluateSignals();
        finished->RelinkGraphs();
        finished->AttachIndexVector();
        finished->AnnounceToProjects();
        finished->m_hasData = 1;
        finished->LinkShownFlagsByAlias();
        // The latest result of its kind: the circuit file keeps it.
        if (m_simIF != nullptr) m_simIF->StoreResult(finished);
        RefreshGraphs(m_run, finished, true);
        CloseWindowsWithoutValues(*finished);
    }
    ForgetShowBlock();
    rx.steppedRun = 0;
    rx.mcRowMode = 0;
    MonteCarloMeasureTableActive = false;
    m_kind = kAnalysisUnknown;
    m_logToResult = 0;
    if (current != nullptr) {
        CSimulation* analysis = current->GetAnalysis();
        const bool measures =
            analysis != nullptr && (analysis->m_metaGraph != 0 || analysis->m_metaTable != 0);
        const bool mcOp = current->GetKind() == kAnalysisMcOp;
        if (measures && !mcOp) {
            if (CSimResParent* results = current->GetDocument())
                results->ComputeMonteCarloMeasures();
        } else if (!measures && mcOp && analysis != nullptr && analysis->m_histogram != 0) {
            // The runs' values counted into bins, now that they are all in;
            // without "View as Histogram" the graph draws each run's value.
            if (CSimResParent* results = current->GetDocument())
                for (CGraphDoc* graph : results->GetGraphs()) {
                    if (graph == nullptr || graph->m_graphKind == kGraphTable) continue;
                    graph->m_histogram = 1;
                    graph->ApplyAxisLimits();
                }
        }
        m_resultsDoc = nullptr;
        m_currentResult = nullptr;
        if (m_simIF != nullptr) m_simIF->SetCurrentResult(nullptr);
    }
    m_collectingCurves = 0;
    if (m_circuitDoc != nullptr) CircuitFollowUp();
}

void CIPCSrvDoc::CountRuns(CSimulationResult& finished) {
    const ReceptionState& rx = Rx();
    finished.m_pointCount = finished.GetPointCount();
    if (rx.steppedRun > 0) {
        finished.m_runCount = rx.steppedRun + 1;
        finished.CreateMeterRunSignals(rx.steppedRun + 1);
    } else {
        finished.m_runCount = 1;
    }
    if (m_simIF != nullptr) m_simIF->RefreshGraphSignals(&finished);
    finished.m_signalsPerRun =
        finished.GetSignalCount() / std::max<int32_t>(1, finished.m_runCount);
}

void CIPCSrvDoc::CircuitFollowUp() {
    CSimIF* simIF = m_circuitDoc->GetSimIF();
    // A run that shows operating-point values on the schematic is a single
    // run; a network analysis's series goes on to its next sub-run, so the
    // network series flag must not end it here.
    if (simIF != nullptr && simIF->m_stateDisplayRun != 0) {
        if (CSimulation* display = simIF->GetStateDisplay())
            m_circuitDoc->SetStateDisplay(*display, true, false);
        EngineRun.runIndex = EngineRun.runTotal;
        if (simIF != nullptr) simIF->m_simRunning = 0;
    } else {
        m_circuitDoc->m_stateValuesStale = 1;
        m_circuitDoc->m_stateArrowsStale = 1;
    }
    m_circuitDoc->UpdateAllViews(nullptr);
}

void CIPCSrvDoc::CompleteInterruptedAnalysis() {
    ReceptionState& rx = Rx();
    CSimulationResult* result =
        m_kind != kAnalysisUnknown && m_run != nullptr ? m_run->FindResult(m_kind) : nullptr;
    const bool open = result != nullptr && result->m_hasData == 0;
    StopReceiving(result);
    // A series the engine delivered as one analysis (all its curves before
    // one end) is complete here: its runs are counted as at an analysis's
    // end, and the counters start again at the first curve for the next
    // series, whose signals would otherwise carry on this one's suffixes.
    if (open) CountRuns(*result);
    rx.steppedRun = 0;
    rx.mcRowMode = 0;
    MonteCarloMeasureTableActive = false;
    if (!open) return;
    result->m_hasData = 1;
    if (m_simIF != nullptr) m_simIF->StoreResult(result);
    result->RelinkGraphs();
    result->AttachIndexVector();
    result->AnnounceToProjects();
    if (!KeepsEngineOutput(result->GetKind())) result->GetLog().Clear();
    RefreshGraphs(m_run, result, true);
    CloseWindowsWithoutValues(*result);
}

void CIPCSrvDoc::CloseWindowsWithoutValues(CSimulationResult& finished) {
    // SHOW and SHOWMOD keep what they show in their listing, not in values.
    if (KeepsEngineOutput(finished.GetKind())) return;
    const TSignal* index = finished.GetIndexVector();
    bool anyPoint = index != nullptr && index->GetCount() > 0;
    bool anyNonZero = false;
    for (TSignal* s : finished.GetSignals()) {
        if (s == nullptr || s->IsIndex() || !s->IsPrimitiveFlagged()) continue;
        const int32_t count = s->GetCount();
        if (count > 0) anyPoint = true;
        for (int32_t i = 0; i < count && !anyNonZero; ++i)
            anyNonZero = s->GetReal(i) != 0.0 || (s->IsComplex() && s->GetImag(i) != 0.0);
        if (anyNonZero) break;
    }
    const int32_t kind = finished.GetKind();
    const bool distortion = kind >= kAnalysisDisto && kind <= kAnalysisDisto2F1MinusF2;
    std::string why;
    if (!anyPoint)
        why = "the engine gave no value";
    else if (distortion && !anyNonZero)
        why = "every value is 0: no source of the circuit has a distortion input (DISTOF1)";
    else
        return;
    if (m_run != nullptr)
        m_run->GetLog().Append("\r\n" + finished.GetTitle() + ": " + why +
                               "; no window shows its values.");
    CSimIF* simIF = m_simIF != nullptr ? m_simIF : finished.GetSimIF();
    if (simIF != nullptr) simIF->CloseResultWindows(finished);
}

CChangingString* CIPCSrvDoc::GetLogText(int32_t kind) const {
    if (m_run == nullptr) return nullptr;
    CSimulationResult* result = m_run->FindResult(kind);
    if (result != nullptr && result->m_table != 0 && result->m_table2 != 0 &&
        result->GetAnalysis() != nullptr && result->GetAnalysis()->m_showTable != 0)
        return &result->GetLog();
    return &m_run->GetLog();
}

void CIPCSrvDoc::MarkReceiving(CSimulationResult& result) {
    result.SetReceiving(true);
    for (const LiveLink<CSimulationResult>& held : m_receiving)
        if (held.Is(&result)) return;
    std::erase_if(m_receiving,
                  [](const LiveLink<CSimulationResult>& held) { return held.Get() == nullptr; });
    m_receiving.emplace_back(&result);
}

void CIPCSrvDoc::StopReceiving(CSimulationResult* result) {
    if (result != nullptr) result->SetReceiving(false);
}

void CIPCSrvDoc::EndReception(bool redraw) {
    // Taken first: a redraw may reach back into the session.
    std::vector<LiveLink<CSimulationResult>> marked;
    marked.swap(m_receiving);
    std::vector<CSimulationResult*> ended;
    for (const LiveLink<CSimulationResult>& held : marked) {
        CSimulationResult* result = held.Get();
        if (result == nullptr || !result->IsReceiving()) continue;
        result->SetReceiving(false);
        ended.push_back(result);
    }
    if (!redraw) return;
    // Probes and wires on the sheet show where the run left their nodes.
    ShowNodeStates();
    for (const LiveLink<CSimulationResult>& held : marked)
        if (CSimulationResult* result = held.Get();
            result != nullptr && std::ranges::find(ended, result) != ended.end())
            RefreshGraphs(nullptr, result, true);
}

void CIPCSrvDoc::RefreshGraphs(SimRun* run, CSimulationResult* result, bool resetX) {
    if (result != nullptr && result->GetDocument() != nullptr)
        RefreshResultWindows(*result, resetX);
    // The log window follows the run as its graphs do; it takes only the
    // lines added since the last refresh.
    if (run != nullptr && run->m_quiet == 0)
        EngineSessionHooks::Get().ShowLogWindow(*this, run->GetLog(), false);
}

void CIPCSrvDoc::RefreshResultWindows(CSimulationResult& result, bool resetX) {
    // Whether the session still fills the result, not whether it ever had
    // data: a result the session let go of is drawn whole.
    const bool complete = !result.IsReceiving();
    for (CGraphDoc* graph : result.GetDocument()->GetGraphs()) {
        if (graph == nullptr || graph->GetSimulationResult() != &result) continue;
        graph->m_plotsChanged = 1;
        if (resetX) graph->m_rescalePending = 1;
        if (GraphDocView* view = GraphDocViewOf(graph->GetPlotView())) {
            // The plots share the result's values but keep their own scan
            // marks: without this their extremes stop at an earlier delivery.
            view->MarkPlotsChanged();
            if (complete) {
                view->CheckRange();
                view->ComputeYAxisRange();
                view->ComputeYFitRange();
                if (resetX) view->ResetXRangeToData();
                view->Redraw();
            } else {
                view->RefreshAfterNewData();
            }
        }
        if (GraphDocView* table = GraphDocViewOf(graph->FindTableView())) {
            // A table grows with each delivery and is filled anew at the end.
            if (complete) {
                table->RebuildTable();
            } else {
                table->RefreshAfterNewData();
            }
        }
    }
}
