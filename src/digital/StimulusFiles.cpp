// Stimulus command files and test-vector files: reading them into the
// results document's command list, running the list, and writing both
// kinds from the input changes the traces recorded.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <vector>

#include "digital/Clock.h"
#include "digital/DigitalRun.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digital/StimulusCommands.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "model/GeometryRoutines.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_DYNAMIC(TCommand, CElementInList)
Z9_IMPLEMENT_DYNAMIC(TResetCommand, TCommand)
Z9_IMPLEMENT_DYNAMIC(TGoCommand, TCommand)
Z9_IMPLEMENT_DYNAMIC(TSetCommand, TCommand)

namespace {

constexpr int kEnd = -1;
constexpr size_t kMaxColumnName = 255;
constexpr const char* kCantWrite =
    "File can't be opened for writing.  Check to see if it's open or read only";

bool IsBlankStimulusFiles(int c) { return c == ' ' || c == '\t'; }

// The file's bytes as they are: whether its last line has a line end
// matters to the readers.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[8192];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool good = std::ferror(file) == 0;
    std::fclose(file);
    return good;
}

// Reads a stimulus text character by character, counting the line ends it
// has read. Carriage returns are dropped as a text-mode read drops them. A
// message names the line of the word at fault as an editor numbers it,
// from 1, whether or not the line end after the word was read.
class StimulusReader {
public:
    explicit StimulusReader(const std::string& text) {
        m_text.reserve(text.size());
        for (char c : text)
            if (c != '\r') m_text.push_back(c);
    }

    int cur = ' ';
    int line = 0;
    // The editor's line of the last word read.
    int wordLine = 1;
    bool error = false;

    void Get() {
        if (m_pos >= m_text.size()) {
            cur = kEnd;
            return;
        }
        cur = static_cast<unsigned char>(m_text[m_pos++]);
        if (cur == '\n') ++line;
    }
    void SkipToLineEnd() {
        while (cur != '\n' && cur != kEnd) Get();
    }
    // Blanks, line ends and comments up to the first character of a word.
    void SkipSpace() {
        for (;;) {
            if (IsBlankStimulusFiles(cur) || cur == '\n') {
                Get();
            } else if (cur == ';' || cur == '\'') {
                SkipToLineEnd();
            } else {
                return;
            }
        }
    }
    void SkipToNextWord() {
        while (cur != kEnd && !IsBlankStimulusFiles(cur) && cur != '\n') Get();
        SkipSpace();
    }
    void SkipBlanks() {
        while (IsBlankStimulusFiles(cur)) Get();
    }
    // The word from the current character up to a blank, a line end or the
    // end; a word over `limit` characters is refused with the line message.
    std::string ReadWord(size_t limit, bool semicolonEnds = false) {
        // A word starts on a character that is no line end, so the line
        // ends read so far are those above its line.
        wordLine = line + 1;
        std::string word;
        while (cur != kEnd && !IsBlankStimulusFiles(cur) && cur != '\n' &&
               !(semicolonEnds && cur == ';')) {
            word.push_back(static_cast<char>(cur));
            Get();
        }
        if (word.size() > limit) Report("Word too long");
        return word;
    }
    void Report(const std::string& message) { Report(message, wordLine); }
    void Report(const std::string& message, int atLine) {
        if (error) return;
        ShowMessage(message + ": Error at line " + std::to_string(atLine));
        error = true;
    }

private:
    std::string m_text;
    size_t m_pos = 0;
};

// Leading digits after an optional sign; no digits give 0; false when the
// number does not fit 64 bits.
bool ReadCommandNumber(const std::string& word, int64_t& n) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    int64_t v = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, word[i] - '0', &v))
            return false;
    }
    n = negative ? -v : v;
    return true;
}

// Whole ns in ticks; false past 64 bits.
bool NsToTicks(int64_t ns, int64_t& ticks) { return !__builtin_mul_overflow(ns, 10, &ticks); }

LevelValue ParseLevelValue(const std::string& word, bool hex) {
    LevelValue result;
    const size_t comma = word.find(',');
    const std::string level = word.substr(0, comma);
    if (comma != std::string::npos) {
        const std::string s = word.substr(comma + 1);
        result.strength = s == "S" ? 3 : s == "R" ? 2 : s == "Z" ? 1 : 0;
    }
    if (level == "-") {
        result.value = -3;
    } else if (level == "X") {
        result.value = -1;
    } else if (hex) {
        result.value = ParseHex64(level);
    } else {
        // Whole ns: a fraction is cut off.
        const std::string whole = level.substr(0, level.find('.'));
        result.value = ParseDecimal64(whole);
    }
    return result;
}

// A value word as the value syntax writes one: "-", "X" (or "x") or
// hexadecimal digits, then an optional "," and one of the strengths S, R, Z
// or ?. Anything else would silently read as unknown.
bool IsLevelValueWord(const std::string& word) {
    const size_t comma = word.find(',');
    const std::string level = word.substr(0, comma);
    if (comma != std::string::npos) {
        const std::string s = word.substr(comma + 1);
        if (s != "S" && s != "R" && s != "Z" && s != "?") return false;
    }
    if (level == "-" || level == "X" || level == "x") return true;
    return !level.empty() && std::all_of(level.begin(), level.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// False when the value has more bits than the port: from 63 bits on every
// 64-bit value fits.
bool FitsPort(int64_t value, int bits) { return bits >= 63 || value < (int64_t{1} << bits); }

CPart* PartAt(CCktDoc* circuit, int index) {
    if (circuit == nullptr || index < 0 || index >= circuit->GetParts().GetSize()) return nullptr;
    return dynamic_cast<CPart*>(circuit->GetParts().GetElement(index));
}

// The last part of that name (ignoring case) that a Set may drive, and its
// index.
TPort* FindSetPort(CCktDoc* circuit, const std::string& name, int& index) {
    TPort* found = nullptr;
    for (int i = 0; circuit != nullptr && i < circuit->GetParts().GetSize(); ++i) {
        TPort* port = PortPartOf(dynamic_cast<CPartBase*>(circuit->GetParts().GetElement(i)));
        if (port == nullptr) continue;
        const int type = port->m_modelClass;
        if (type != kTypeInputPort && type != kTypeBiDirectPort) continue;
        if (!EqualsNoCase(port->GetInstanceName(), name)) continue;
        found = port;
        index = i;
    }
    return found;
}

int FindPartIndex(CCktDoc* circuit, const std::string& name) {
    int index = -1;
    for (int i = 0; circuit != nullptr && i < circuit->GetParts().GetSize(); ++i) {
        auto* part = dynamic_cast<CPartBase*>(circuit->GetParts().GetElement(i));
        if (part != nullptr && EqualsNoCase(part->GetInstanceName(), name)) index = i;
    }
    return index;
}

// The value as the writers put it: "X" for unknown, else hexadecimal,
// wide values whole.
std::string ValueText(int64_t value) {
    if (value == -1) return "X";
    char buffer[24];
    const uint64_t bits = static_cast<uint64_t>(value);
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(bits));
    return buffer;
}

// The trace's changes as a sweep over time sees them.
struct SweepTrace {
    TDigitalSignal* trace;
    const CPortChangeList* changes;
    size_t next = 0;
    // The change PassTo answered last.
    CPortChange at;
};

std::vector<SweepTrace> StartSweep(CDigitalSimResDoc& results) {
    std::vector<SweepTrace> sweep;
    for (int i = 0; i < results.GetTraceCount(); ++i) {
        TDigitalSignal* trace = results.TraceAt(i);
        if (trace == nullptr) continue;
        sweep.push_back(SweepTrace{trace, &trace->History(), 0, {}});
    }
    return sweep;
}

// Passes over the changes at or before t; the last one at exactly t, or
// null.
const CPortChange* PassTo(SweepTrace& s, int64_t t) {
    bool atT = false;
    while (s.next < s.changes->Size() && s.changes->TimeAt(s.next) <= t) {
        atT = s.changes->TimeAt(s.next) == t;
        if (atT) s.at = s.changes->At(s.next);
        ++s.next;
    }
    return atT ? &s.at : nullptr;
}

bool NextTime(const std::vector<SweepTrace>& sweep, int64_t t, int64_t& next) {
    bool any = false;
    next = std::numeric_limits<int64_t>::max();
    for (const SweepTrace& s : sweep) {
        for (size_t k = s.next; k < s.changes->Size(); ++k) {
            const int64_t time = s.changes->TimeAt(k);
            if (time <= t) continue;
            if (time < next) next = time;
            any = true;
            break;
        }
    }
    return any;
}

// The name a Set line or a vector column drives: the port's, which a
// title given in Edit Traces does not change.
std::string PortNameOf(const TDigitalSignal& trace) {
    const CPartBase* part = trace.FindSourcePart();
    return part != nullptr ? part->GetInstanceName() : trace.GetName();
}

bool IsClockTrace(const TDigitalSignal& trace) {
    const auto* part = dynamic_cast<const CPart*>(trace.FindSourcePart());
    return part != nullptr && part->IsClock();
}

class OutputFile {
public:
    explicit OutputFile(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile() {
        if (m_file != nullptr) std::fclose(m_file);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), m_file); }
    // False when the text did not all reach the disk.
    bool Close() {
        const bool good = std::ferror(m_file) == 0;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        return good && closed;
    }

private:
    std::FILE* m_file;
};

}  // namespace

LevelValue ParseHexLevelValue(const std::string& word) { return ParseLevelValue(word, true); }
LevelValue ParseDecimalLevelValue(const std::string& word) { return ParseLevelValue(word, false); }

// ---- commands ---------------------------------------------------------------------------------

CCktDoc* TCommand::Circuit() const {
    return results != nullptr ? results->GetCircuitDoc() : nullptr;
}

bool TResetCommand::Execute() {
    if (CCktDoc* circuit = Circuit()) circuit->ResetDigitalSim(0);
    return true;
}

bool TGoCommand::Execute() {
    CCktDoc* circuit = Circuit();
    if (circuit == nullptr) return true;
    if (circuit->IsSubcircuitDocument()) {
        // Refused there as every step is.
        circuit->stepInterval.SetInteger(duration);
        circuit->StepDigitalSim();
        return true;
    }
    // A long Go runs in slices so the windows answer and Stop can end it;
    // the list goes on when it ends.
    CDigitalSimResDoc* owner = results;
    const CCktDoc::SlicedGoState state = circuit->StartSlicedGo(
        duration, [owner](bool reached) { owner->OnCommandGoEnded(reached); });
    return state != CCktDoc::SlicedGoState::kStopped;
}

bool TSetCommand::Execute() {
    CCktDoc* circuit = Circuit();
    TPort* port = PortPartOf(PartAt(circuit, partIndex));
    TPortModel* model = port != nullptr ? port->GetPortModel() : nullptr;
    if (model == nullptr) {
        ShowMessage("Error:  Set Command references a non-port");
        return false;
    }
    // "-" stands for no value: the port stays as it is.
    if (value == -3) return true;
    if (time > circuit->digitalTime) {
        TModelPin* pin = model->GetModelPin(0);
        if (pin == nullptr) return true;
        auto* event = new CPinEvent(pin, static_cast<int32_t>(value), strength, time);
        event->portValue = value;
        event->portEvent = 1;
        circuit->eventQueue.ScheduleEvent(event);
        return true;
    }
    model->setValue = value;
    port->isInput = 1;
    model->DrivePinsFromValue(value);
    model->DriveWithStrength(strength, circuit);
    circuit->RecordPortValue(port->trace, value, port->assertLow, strength, 1);
    circuit->PropagateInputChange(port);
    return true;
}

// ---- reading a command file ---------------------------------------------------------------------

void CDigitalSimResDoc::AddResetCommand() {
    m_commands.push_back(std::make_unique<TResetCommand>(this));
    RefreshGraphDocs();
}

namespace {

void ReadGo(StimulusReader& in, CDigitalSimResDoc& results,
            std::vector<std::unique_ptr<TCommand>>& list) {
    in.SkipToNextWord();
    if (in.cur == kEnd) {
        in.error = true;
        return;
    }
    const std::string word = in.ReadWord(kMaxValueWord);
    if (in.error) return;
    int64_t n = 0, ticks = 0;
    if (!ReadCommandNumber(word, n) || n < 0 || !NsToTicks(n, ticks)) {
        in.Report("Illegal Go Time");
        return;
    }
    list.push_back(std::make_unique<TGoCommand>(&results, ticks));
}

void ReadSet(StimulusReader& in, CDigitalSimResDoc& results,
             std::vector<std::unique_ptr<TCommand>>& list) {
    in.SkipToNextWord();
    if (in.cur == kEnd) return in.Report("Problem with Set");
    const std::string name = in.ReadWord(kMaxNameWord);
    const int nameLine = in.wordLine;
    if (in.error) return;
    if (in.cur == kEnd) return in.Report("Problem with Set");
    in.SkipSpace();
    if (in.cur == kEnd) return in.Report("Problem with Set");
    const std::string valueWord = in.ReadWord(kMaxValueWord);
    const int valueLine = in.wordLine;
    if (in.error) return;
    if (!IsLevelValueWord(valueWord)) return in.Report("Illegal Value");
    const LevelValue value = ParseHexLevelValue(valueWord);
    int64_t time = -1;
    if (in.cur != '\n' && in.cur != kEnd) {
        in.SkipBlanks();
        // A comment after the value ends the statement; a time is read only
        // from a word on the same line.
        if (in.cur != '\n' && in.cur != kEnd && in.cur != ';' && in.cur != '\'') {
            const std::string word = in.ReadWord(kMaxValueWord);
            if (in.error) return;
            int64_t n = 0;
            if (!ReadCommandNumber(word, n) || !NsToTicks(n, time))
                return in.Report("Problem with Set");
        }
    }
    int index = -1;
    TPort* port = FindSetPort(results.GetCircuitDoc(), name, index);
    if (port == nullptr) return in.Report("Error In Set Command", nameLine);
    if (!FitsPort(value.value, port->BitCount()))
        return in.Report("Error In Set Value- value too big", valueLine);
    auto set = std::make_unique<TSetCommand>(&results);
    set->partIndex = index;
    set->time = time;
    set->value = value.value;
    set->strength = value.strength;
    list.push_back(std::move(set));
}

}  // namespace

bool CDigitalSimResDoc::ReadCommandFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ProgramErrorFlag = true;
        return false;
    }
    ClearCommands();
    StimulusReader in(text);
    for (;;) {
        in.SkipSpace();
        if (in.cur == kEnd) break;
        // A statement that ends before its words is reported on its own line.
        in.wordLine = in.line + 1;
        const int c = std::toupper(in.cur);
        if (c == 'G') {
            ReadGo(in, *this, m_commands);
        } else if (c == 'S') {
            ReadSet(in, *this, m_commands);
        } else if (c == 'R') {
            in.Get();
            const int second = std::toupper(in.cur);
            int third = 0;
            if (second == 'E') {
                in.Get();
                third = std::toupper(in.cur);
            }
            if (second == 'U') {
                ReadGo(in, *this, m_commands);
            } else if (second == 'E' && third == 'M') {
                in.SkipToLineEnd();
            } else {
                AddResetCommand();
                in.SkipToLineEnd();
            }
        } else {
            in.error = true;
        }
        if (in.error || in.cur == kEnd) break;
    }
    if (in.error) {
        ShowMessage("Problem in command file");
        ProgramErrorFlag = true;
        return false;
    }
    return true;
}

// ---- reading a test-vector file ----------------------------------------------------------------

namespace {

struct VectorColumn {
    enum Kind { kTime, kPort, kIgnored } kind = kPort;
    int partIndex = -1;
    // The port's bits; a part that is no port takes any value here and is
    // refused when its Set runs.
    int bits = 64;
    int64_t last = -1;
};

// The names row; false when the file ended inside it.
bool ReadVectorNames(StimulusReader& in, CCktDoc* circuit, std::vector<VectorColumn>& columns) {
    in.SkipSpace();
    for (;;) {
        in.SkipBlanks();
        if (in.cur == kEnd) break;
        if (in.cur == '\n') {
            in.Get();
            return true;
        }
        if (in.cur == ';') {
            in.SkipToLineEnd();
            if (in.cur == kEnd) break;
            in.Get();
            return true;
        }
        const std::string word = in.ReadWord(kMaxColumnName, true);
        if (in.error) return false;
        VectorColumn column;
        if (EqualsNoCase(word, "time")) {
            column.kind = VectorColumn::kTime;
        } else {
            if (columns.empty()) ShowMessage("The first vector of the test vectors must be time.");
            column.partIndex = FindPartIndex(circuit, word);
            const auto* part = dynamic_cast<CPart*>(PartAt(circuit, column.partIndex));
            if (column.partIndex < 0) {
                // Its values are read and passed over, so the columns after
                // it keep their places.
                ShowMessage("Can't find input port named " + word);
                column.kind = VectorColumn::kIgnored;
            } else if (part != nullptr && part->IsClock()) {
                // A clock makes its own edges after the reset.
                column.kind = VectorColumn::kIgnored;
            } else if (const TPort* port = PortPartOf(PartAt(circuit, column.partIndex))) {
                column.bits = port->BitCount();
            }
        }
        columns.push_back(column);
    }
    ShowMessage("End of file character in vector names row of test vector file.");
    return false;
}

// A row's time in whole ns (a fraction is cut off), -1 for "X" and -3 for
// "-"; false for anything else and for a time whose ticks do not fit 64
// bits, which no run could reach.
bool ReadVectorTime(const std::string& word, int64_t& ns) {
    if (word == "-" || word == "X") {
        ns = word == "-" ? -3 : -1;
        return true;
    }
    const size_t point = word.find('.');
    const std::string whole = word.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : word.substr(point + 1);
    const auto digits = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    int64_t ticks = 0;
    return !whole.empty() && digits(whole) && digits(fraction) && ReadCommandNumber(whole, ns) &&
           NsToTicks(ns, ticks);
}

void ReadVectorRows(StimulusReader& in, CDigitalSimResDoc& results,
                    std::vector<VectorColumn>& columns,
                    std::vector<std::unique_ptr<TCommand>>& list) {
    int64_t rowTime = 0;
    size_t k = 0;
    in.SkipSpace();
    while (!columns.empty() && in.cur != kEnd) {
        VectorColumn& column = columns[k];
        const bool isTime = column.kind == VectorColumn::kTime;
        const std::string word = in.ReadWord(kMaxValueWord);
        if (in.error) return;
        if (isTime) {
            int64_t ns = 0;
            if (!ReadVectorTime(word, ns)) return in.Report("Illegal Time");
            if (ns != -3) rowTime = ns;
            in.SkipSpace();
            k = (k + 1) % columns.size();
            continue;
        }
        if (column.kind == VectorColumn::kPort && !IsLevelValueWord(word))
            return in.Report("Illegal Value");
        const LevelValue value = ParseHexLevelValue(word);
        if (column.kind == VectorColumn::kPort && value.value >= 0 &&
            !FitsPort(value.value, column.bits))
            return in.Report("Error In Set Value- value too big");
        if (column.kind == VectorColumn::kPort && value.value >= 0 && value.value != column.last) {
            auto set = std::make_unique<TSetCommand>(&results);
            int64_t ticks = -1;
            set->time = NsToTicks(rowTime, ticks) ? ticks : std::numeric_limits<int64_t>::max();
            set->partIndex = column.partIndex;
            set->value = value.value;
            set->strength = value.strength;
            list.push_back(std::move(set));
            column.last = value.value;
        }
        in.SkipSpace();
        k = (k + 1) % columns.size();
    }
    for (VectorColumn& column : columns) column.last = -1;
    int64_t ticks = 0;
    if (rowTime < 0 || !NsToTicks(rowTime, ticks)) ticks = 0;
    list.push_back(std::make_unique<TGoCommand>(&results, ticks));
}

}  // namespace

bool CDigitalSimResDoc::ReadTestVectorFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ProgramErrorFlag = true;
        return false;
    }
    ClearCommands();
    StimulusReader in(text);
    in.Get();
    std::vector<VectorColumn> columns;
    if (!ReadVectorNames(in, m_circuit, columns)) {
        ProgramErrorFlag = true;
        return false;
    }
    AddResetCommand();
    ReadVectorRows(in, *this, columns, m_commands);
    if (in.error) {
        ProgramErrorFlag = true;
        return false;
    }
    return true;
}

// ---- running ----------------------------------------------------------------------------------

void CDigitalSimResDoc::ClearCommands() {
    StopCommands();
    m_commands.clear();
}

void CDigitalSimResDoc::RunCommands() {
    if (m_circuit == nullptr) return;
    StopCommands();
    CktDocHooks::Get().EndEditUpdate(*m_circuit);
    m_keptStepInterval = m_circuit->stepInterval.GetInteger();
    m_nextCommand = 0;
    m_runningCommands = true;
    ContinueCommands();
}

void CDigitalSimResDoc::ContinueCommands() {
    while (m_runningCommands && m_nextCommand < m_commands.size()) {
        TCommand& command = *m_commands[m_nextCommand++];
        if (!command.Execute()) break;
        // Its Go runs on: the rest waits for its end.
        if (m_circuit != nullptr && m_circuit->HasSlicedGo()) return;
    }
    EndCommands();
}

void CDigitalSimResDoc::OnCommandGoEnded(bool reached) {
    if (!m_runningCommands) return;
    if (!reached) {
        EndCommands();
        m_commands.clear();
        return;
    }
    try {
        ContinueCommands();
    } catch (const std::exception&) {
        EndCommands();
        ShowMessage("Couldn't process commands.");
    }
    if (!m_runningCommands) m_commands.clear();
}

void CDigitalSimResDoc::StopCommands() {
    if (!m_runningCommands) return;
    // The Go's end calls back, which ends the run.
    if (m_circuit != nullptr && m_circuit->HasSlicedGo()) m_circuit->StopDigitalRun();
    EndCommands();
}

void CDigitalSimResDoc::EndCommands() {
    if (!m_runningCommands) return;
    m_runningCommands = false;
    if (m_circuit == nullptr) return;
    m_circuit->stepInterval.SetInteger(m_keptStepInterval);
    for (int i = 0; i < m_circuit->GetParts().GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_circuit->GetParts().GetElement(i));
        if (part != nullptr && part->IsPortPart() && part->m_modelClass == kTypeInputPort)
            part->InvalidateInView(1);
    }
}

// ---- writing ------------------------------------------------------------------------------------

std::string CDigitalSimResDoc::WriteSetLine(const TDigitalSignal& trace,
                                            const CPortChange& change) {
    if (change.drives == 0) return {};
    return "Set " + PortNameOf(trace) + " " + ValueText(change.value) + " " +
           std::to_string(change.time / 10) + "\r\n";
}

bool CDigitalSimResDoc::WriteCommandFile(const std::string& path) {
    OutputFile out(path);
    if (!out.IsOpen()) {
        ShowMessage(kCantWrite);
        return false;
    }
    std::vector<SweepTrace> sweep = StartSweep(*this);
    out.Write("Reset\r\n");
    int64_t t = 0;
    for (;;) {
        for (SweepTrace& s : sweep) {
            const CPortChange* atT = PassTo(s, t);
            // A Set cannot drive a clock; the replayed clock runs by itself.
            if (atT != nullptr && !IsClockTrace(*s.trace)) out.Write(WriteSetLine(*s.trace, *atT));
        }
        if (!NextTime(sweep, t, t)) break;
    }
    const int64_t now = m_circuit != nullptr ? m_circuit->digitalTime : 0;
    out.Write("Go " + std::to_string(now / 10) + "\r\n");
    if (!out.Close()) {
        ShowMessage(kCantWrite);
        return false;
    }
    return true;
}

std::string CDigitalSimResDoc::BuildVectorHeader(int& columns) {
    std::string header = "Time\t";
    columns = 0;
    m_vectorColumns.clear();
    for (int i = 0; i < GetTraceCount(); ++i) {
        TDigitalSignal* trace = TraceAt(i);
        if (trace == nullptr) continue;
        auto* part = dynamic_cast<CPart*>(trace->FindSourcePart());
        if (part == nullptr) continue;
        TPort* port = PortPartOf(part);
        if (port != nullptr && port->IsInput() != 0) {
            m_vectorColumns[trace] = columns++;
            header += PortNameOf(*trace) + "\t";
        } else if (part->IsDigitalSource() && part->GetDigitalModel() != nullptr &&
                   part->GetDigitalModel()->trace == trace) {
            m_vectorColumns[trace] = columns++;
            header += part->GetInstanceName() + "\t";
        }
    }
    return header;
}

bool CDigitalSimResDoc::WriteTestVectorFile(const std::string& path) {
    OutputFile out(path);
    if (!out.IsOpen()) {
        ShowMessage(kCantWrite);
        return false;
    }
    int count = 0;
    out.Write(BuildVectorHeader(count) + "\r\n");
    std::vector<SweepTrace> sweep = StartSweep(*this);
    bool anyInput = false;
    for (const SweepTrace& s : sweep)
        for (const auto& change : s.changes->GetEntries())
            anyInput = anyInput || change->drives != 0;
    std::vector<std::string> row(static_cast<size_t>(count));
    int64_t t = 0;
    for (;;) {
        bool marked = false;
        for (SweepTrace& s : sweep) {
            const CPortChange* atT = PassTo(s, t);
            if (atT == nullptr) continue;
            marked = marked || atT->drives != 0 || !anyInput;
            const auto column = m_vectorColumns.find(s.trace);
            if (column == m_vectorColumns.end()) continue;
            std::string text = ValueText(atT->value);
            if (atT->strength == 1) text += ",Z";
            if (atT->strength == 2) text += ",R";
            row[static_cast<size_t>(column->second)] = text;
        }
        if (marked) {
            char time[40];
            std::snprintf(time, sizeof time, "%.1f", static_cast<double>(t) * 0.1);
            std::string line = time;
            for (std::string& text : row) {
                line += "\t" + text;
                text = "-";
            }
            out.Write(line + "\r\n");
        }
        if (!NextTime(sweep, t, t)) break;
    }
    m_vectorColumns.clear();
    if (!out.Close()) {
        ShowMessage(kCantWrite);
        return false;
    }
    return true;
}

// ---- the commands
// ---------------------------------------------------------------------------------

namespace {

// Reads with the reader and, when it reported nothing, runs; the list is
// freed in every case. The program-wide error flag is the reader's answer
// only: it is put back afterwards, so a failed read does not stop the
// circuit's wires from resolving.
void ReadAndRun(CDigitalSimResDoc& results, bool (CDigitalSimResDoc::*read)(const std::string&),
                const std::string& path) {
    const bool savedError = ProgramErrorFlag;
    ProgramErrorFlag = false;
    try {
        const bool good = (results.*read)(path) && !ProgramErrorFlag;
        ProgramErrorFlag = savedError;
        if (good) results.RunCommands();
    } catch (const std::exception&) {
        ProgramErrorFlag = savedError;
        results.StopCommands();
        ShowMessage("Couldn't process commands.");
    }
    // A run waiting for its Go keeps the list until it ends.
    if (!results.IsRunningCommands()) results.ClearCommands();
}

std::string ChooseStimulusFile(const char* filter, bool mustExist) {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = filter;
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt | (mustExist ? kOfnFileMustExist : 0u);
    return Ui::Get().ChooseOpenFile(request).value_or(std::string());
}

std::string ChooseOutputName() {
    std::string path = PromptTextFileName(false);
    if (!path.empty() && path.find('.') == std::string::npos) path += ".txt";
    return path;
}

}  // namespace

void CDigitalSimResDoc::OnDoCommandFile() {
    // A file whose Go still runs ends there.
    ClearCommands();
    const std::string path =
        ChooseStimulusFile("command file (*.txt)|*.txt|All Files (*.*)|*.*||", false);
    if (!path.empty()) ReadAndRun(*this, &CDigitalSimResDoc::ReadCommandFile, path);
}

void CDigitalSimResDoc::OnProcessTestVectorFile() {
    ClearCommands();
    const std::string path =
        ChooseStimulusFile("test vector file (*.txt)|*.txt|All Files (*.*)|*.*||", true);
    if (!path.empty()) ReadAndRun(*this, &CDigitalSimResDoc::ReadTestVectorFile, path);
}

void CDigitalSimResDoc::OnCreateCommandFile() {
    const std::string path = ChooseOutputName();
    if (!path.empty()) WriteCommandFile(path);
}

void CDigitalSimResDoc::OnCreateTestVectorFile() {
    const std::string path = ChooseOutputName();
    if (!path.empty()) WriteTestVectorFile(path);
}
