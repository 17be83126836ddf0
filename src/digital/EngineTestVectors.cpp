// "Load Test Vector File...": a table of vectors whose columns become the
// time-value tables and waveforms of the circuit's engine digital sources
// of the same names.
#include "digital/EngineTestVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "behaviors/PrimitiveModel.h"
#include "behaviors/XRezerBehavior.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/InputVector.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

const char kCantProcess[] = "Couldn't process commands.";

// Picoseconds beyond this many ns do not fit a 64-bit count.
constexpr double kLargestVectorNs = 9.2e15;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool StartsComment(char c) { return c == ';' || c == '\''; }

void SkipToLineEnd(const std::string& text, size_t& pos) {
    while (pos < text.size() && text[pos] != '\n') ++pos;
}

// The next word on the current line, empty at the line's end or a comment
// (the position then stands on the line end or the comment).
std::string NextWord(const std::string& text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    std::string word;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '\n' &&
           !StartsComment(text[pos]))
        word += text[pos++];
    return word;
}

// The line that starts at the position, without its line end, for a
// message.
std::string LineAt(const std::string& text, size_t start) {
    size_t end = start;
    SkipToLineEnd(text, end);
    std::string line = text.substr(start, end - start);
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    return line;
}

// A line whose time cannot be written for the engine; what() is the line.
class RefusedVectorLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsTimeName(const std::string& name) {
    return EqualsNoCase(name, "time") || EqualsNoCase(name, "t");
}

// The value the engine reads the source's waveform from: the first value
// of its process model.
CValue* WaveformValueOf(CXRezerBehavior& source) {
    CPrimitiveModel* model = source.GetProcessModel();
    return model != nullptr ? model->GetValue(0) : nullptr;
}

CPart* FindEngineSource(CMyObArray& parts, const std::string& name) {
    for (CElementInList* e : parts) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part != nullptr && EngineDigitalSourceOf(part) != nullptr &&
            EqualsNoCase(part->GetInstanceName(), name))
            return part;
    }
    return nullptr;
}

}  // namespace

CXRezerBehavior* EngineDigitalSourceOf(CPart* part) {
    if (part == nullptr || !part->IsDigitalSource()) return nullptr;
    return dynamic_cast<CXRezerBehavior*>(part->GetBehavior());
}

DigitalSourceWaveformBuilder& BuildDigitalSourceWaveform() {
    static DigitalSourceWaveformBuilder builder = [](const std::string& lines, int32_t) {
        return lines;
    };
    return builder;
}

std::optional<std::string> VectorTimeText(double ns) {
    if (!std::isfinite(ns) || std::fabs(ns) > kLargestVectorNs) return std::nullopt;
    char buffer[64];
    const auto whole = static_cast<long long>(ns);
    if (static_cast<double>(whole) == ns)
        std::snprintf(buffer, sizeof buffer, "%lldn", whole);
    else
        std::snprintf(buffer, sizeof buffer, "%lldp", std::llround(ns * 1000.0));
    return std::string(buffer);
}

void CCktDoc::ReadVectorHeader(const std::string& text, size_t& pos,
                               std::vector<std::string>& names) {
    // Lines holding only blanks or comments come before the header.
    for (;;) {
        while (pos < text.size() && (IsBlank(text[pos]) || text[pos] == '\n')) ++pos;
        if (pos < text.size() && StartsComment(text[pos])) {
            SkipToLineEnd(text, pos);
            continue;
        }
        break;
    }
    for (;;) {
        std::string word = NextWord(text, pos);
        if (!word.empty()) names.push_back(std::move(word));
        if (pos >= text.size() || text[pos] == '\n' || StartsComment(text[pos])) break;
    }
    SkipToLineEnd(text, pos);
}

void CCktDoc::ParseVectorLines(const std::string& text, size_t pos,
                               const std::vector<CPart*>& sources) {
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            ++pos;
            continue;
        }
        const size_t lineStart = pos;
        const std::string time = NextWord(text, pos);
        if (!time.empty()) {
            CValue number;
            const std::optional<std::string> timeText =
                VectorTimeText(number.ParseReal(time.c_str()));
            if (!timeText) throw RefusedVectorLine(LineAt(text, lineStart));
            for (CPart* source : sources) {
                const std::string word = NextWord(text, pos);
                if (word.empty()) break;
                // A column whose source was not found is read and dropped.
                CXRezerBehavior* behavior = EngineDigitalSourceOf(source);
                if (behavior == nullptr || word == "-" || word == "x") continue;
                behavior->AppendSourceLine(*timeText + " " + word);
            }
        }
        SkipToLineEnd(text, pos);
    }
}

bool CCktDoc::LoadTestVectors(const std::string& path) {
    std::string text;
    if (!ReadTextFileToString(path, text)) {
        ShowMessage(kCantProcess);
        return false;
    }
    size_t pos = 0;
    std::vector<std::string> names;
    ReadVectorHeader(text, pos, names);
    // One slot per value column, in the header's order: a name that is no
    // digital source keeps its slot empty, so later columns stay with
    // their own sources.
    std::vector<CPart*> sources;
    for (size_t k = 1; k < names.size(); ++k) {
        CPart* found = FindEngineSource(m_parts, names[k]);
        if (found == nullptr && !IsTimeName(names[k]))
            ShowMessage("Source " + names[k] + " not found");
        sources.push_back(found);
    }
    // A file refused part way leaves every source as it was.
    std::vector<std::pair<CXRezerBehavior*, std::string>> kept;
    for (CPart* source : sources) {
        CXRezerBehavior* behavior = EngineDigitalSourceOf(source);
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const auto& k) { return k.first == behavior; });
        if (behavior != nullptr && !seen) {
            kept.emplace_back(behavior, behavior->m_timeValueText);
            behavior->ClearSourceText();
        }
    }
    const auto restore = [&] {
        for (auto& [behavior, table] : kept) behavior->m_timeValueText = table;
    };
    try {
        ParseVectorLines(text, pos, sources);
    } catch (const RefusedVectorLine& refused) {
        restore();
        ShowMessage(std::string("Error in line: ") + refused.what());
        return false;
    }
    for (auto& [behavior, table] : kept) {
        CValue* value = WaveformValueOf(*behavior);
        if (value == nullptr) continue;
        const std::string waveform = BuildDigitalSourceWaveform()(
            behavior->m_timeValueText,
            InputVectorMode(behavior->m_bitCount, behavior->m_hexadecimal != 0));
        const uint16_t type = value->GetType();
        // The engine reads strength letters in small letters only.
        value->AssignString(ToLower(waveform));
        value->SetType(type);
        value->SetSpecified(true);
    }
    if (!kept.empty()) SetModifiedFlag(true);
    return true;
}

void CCktDoc::OnLoadTestVectorFile() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "test vector file (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return;
    try {
        LoadTestVectors(*path);
    } catch (const std::exception&) {
        ShowMessage(kCantProcess);
    }
}
