// "Load Test Vector File...": a table of vectors whose columns become the
// waveforms of the circuit's engine digital sources of the same names.
#include "digital/EngineTestVectors.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

const char kCantProcess[] = "Couldn't process commands.";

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

bool IsTimeName(const std::string& name) {
    return EqualsNoCase(name, "time") || EqualsNoCase(name, "t");
}

DigitalSourceLines* LinesOf(CPart* part) {
    return part != nullptr ? dynamic_cast<DigitalSourceLines*>(part->GetBehavior()) : nullptr;
}

}  // namespace

DigitalSourceWaveformBuilder& BuildDigitalSourceWaveform() {
    static DigitalSourceWaveformBuilder builder = [](const std::string& lines, int32_t) {
        return lines;
    };
    return builder;
}

std::string VectorTimeText(double ns) {
    char buffer[64];
    const auto whole = static_cast<long long>(ns);
    if (static_cast<double>(whole) == ns)
        std::snprintf(buffer, sizeof buffer, "%lldn", whole);
    else
        std::snprintf(buffer, sizeof buffer, "%lldp", std::llround(ns * 1000.0));
    return buffer;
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
        const std::string time = NextWord(text, pos);
        if (!time.empty()) {
            CValue number;
            const std::string timeText = VectorTimeText(number.ParseReal(time.c_str()));
            for (CPart* source : sources) {
                const std::string word = NextWord(text, pos);
                if (word.empty()) break;
                // A column whose source was not found is read and dropped.
                DigitalSourceLines* lines = LinesOf(source);
                if (lines == nullptr || word == "-" || word == "x") continue;
                lines->lineBuffer += timeText + " " + word + "\r\n";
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
        CPart* found = nullptr;
        for (CElementInList* e : m_parts) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part != nullptr && part->IsDigitalSource() && LinesOf(part) != nullptr &&
                EqualsNoCase(part->GetInstanceName(), names[k])) {
                found = part;
                break;
            }
        }
        if (found != nullptr) {
            LinesOf(found)->lineBuffer.clear();
        } else if (!IsTimeName(names[k])) {
            ShowMessage("Source " + names[k] + " not found");
        }
        sources.push_back(found);
    }
    ParseVectorLines(text, pos, sources);
    for (CPart* source : sources) {
        DigitalSourceLines* lines = LinesOf(source);
        if (lines == nullptr || source->GetBehavior()->GetParamCount() == 0) continue;
        CValue* value = source->GetBehavior()->GetParam(0);
        if (value == nullptr) continue;
        value->Parse(
            BuildDigitalSourceWaveform()(lines->lineBuffer, lines->GetWaveformMode()).c_str());
        value->SetSpecified(true);
    }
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
