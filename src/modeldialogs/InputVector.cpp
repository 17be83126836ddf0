#include "modeldialogs/InputVector.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "digital/EngineTestVectors.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsGap(char c) { return c == ' ' || c == '\t'; }

// The next line of the table, trimmed; false at the end of the text.
bool NextLine(const std::string& text, size_t& pos, std::string_view& line) {
    const size_t size = text.size();
    for (;;) {
        while (pos < size && (IsGap(text[pos]) || IsLineEnd(text[pos]))) ++pos;
        if (pos >= size) return false;
        const size_t start = pos;
        while (pos < size && !IsLineEnd(text[pos])) ++pos;
        if (text[start] == '\'' || text[start] == ';') continue;
        size_t end = pos;
        while (end > start && IsGap(text[end - 1])) --end;
        line = std::string_view(text).substr(start, end - start);
        return true;
    }
}

// Splits at blanks and tabs; at most three pieces are needed to judge a line.
int SplitTokens(std::string_view line, std::string_view pieces[3]) {
    int count = 0;
    size_t pos = 0;
    while (pos < line.size() && count < 3) {
        while (pos < line.size() && IsGap(line[pos])) ++pos;
        if (pos >= line.size()) break;
        const size_t start = pos;
        while (pos < line.size() && !IsGap(line[pos])) ++pos;
        pieces[count++] = line.substr(start, pos - start);
    }
    return count;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The leading number of the token (an optional sign, then digits of the
// base up to the first other character); nothing when it does not fit 64
// bits.
std::optional<uint64_t> ReadValue(std::string_view token, bool hexadecimal) {
    const uint64_t base = hexadecimal ? 16 : 10;
    size_t pos = 0;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
        negative = token[pos++] == '-';
    if (hexadecimal && pos + 1 < token.size() && token[pos] == '0' &&
        (token[pos + 1] == 'x' || token[pos + 1] == 'X') && pos + 2 < token.size() &&
        DigitValue(token[pos + 2]) < 16)
        pos += 2;
    uint64_t value = 0;
    for (; pos < token.size(); ++pos) {
        const int digit = DigitValue(token[pos]);
        if (digit >= static_cast<int>(base)) break;
        if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / base) return std::nullopt;
        value = value * base + static_cast<uint64_t>(digit);
    }
    return negative ? ~value + 1 : value;
}

char StrengthLetter(std::string_view token) {
    if (token.empty()) return '\0';
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(token.back())));
    return last == 'S' || last == 'X' || last == 'R' || last == 'Z' ? last : '\0';
}

ExpandedVector Expand(const std::string& text, bool hexadecimal, int bitCount, bool strength) {
    ExpandedVector result;
    // One allocation for the whole result: every line grows by at most its
    // digits, letters, blanks and line end.
    const size_t lineCount = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    result.text.reserve(text.size() + lineCount * (3 * static_cast<size_t>(bitCount) + 4));
    size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) {
        if (line.empty()) continue;
        if (line.front() == '*') {
            result.text.append(line);
            result.text += "\r\n";
            continue;
        }
        std::string_view pieces[3];
        const int count = SplitTokens(line, pieces);
        uint64_t value = 0;
        bool bad = count != 2;
        if (count >= 2) {
            const std::optional<uint64_t> read = ReadValue(pieces[1], hexadecimal);
            if (read)
                value = *read;
            else
                bad = true;
        }
        if (bad) {
            ShowMessage("Error in line: " + std::string(line));
            result.failed = true;
        }
        const char letter = strength && count >= 2 ? StrengthLetter(pieces[1]) : '\0';
        result.text.append(pieces[0]);
        // The digits are written into place rather than appended one by one:
        // a long table converts in one pass over its lines.
        const size_t width = letter != '\0' ? 3 : 2;
        const size_t start = result.text.size() + 1;
        const size_t end = start + width * static_cast<size_t>(bitCount) + 2;
        if (end > result.text.capacity())
            result.text.reserve(std::max(end, 2 * result.text.capacity()));
        result.text.resize(end);
        char* out = result.text.data() + start - 1;
        *out++ = ' ';
        for (int bit = 0; bit < bitCount; ++bit) {
            *out++ = bit < 64 && ((value >> bit) & 1U) != 0 ? '1' : '0';
            if (letter != '\0') *out++ = letter;
            *out++ = ' ';
        }
        *out++ = '\r';
        *out = '\n';
    }
    return result;
}

// The test-vector loader converts a source's lines with the source's own
// width and base; a source that gives no width keeps its lines as they are.
const bool kBuilderInstalled = [] {
    BuildDigitalSourceWaveform() = [](const std::string& lines, int32_t mode) {
        const int bits = mode & 0xFFFF;
        if (bits == 0) return lines;
        return ExpandInputVectorStrength(lines, (mode & 0x10000) != 0, bits).text;
    };
    return true;
}();

}  // namespace

ExpandedVector ExpandInputVector(const std::string& text, bool hexadecimal, int bitCount) {
    (void)kBuilderInstalled;
    return Expand(text, hexadecimal, bitCount, false);
}

ExpandedVector ExpandInputVectorStrength(const std::string& text, bool hexadecimal, int bitCount) {
    return Expand(text, hexadecimal, bitCount, true);
}

void CInputVectorDlg::LoadFromFile() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return;
    std::string text;
    if (!ReadTextFileToString(*path, text)) {
        ShowMessage("The file " + *path + " could not be read.", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    timeValueText = text;
}

bool CInputVectorDlg::OnOk() {
    if (bitCount < 1 || bitCount > kMaxBits) {
        ShowMessage("# of Bits must be from 1 to 64.");
        return false;
    }
    ExpandedVector expanded = ExpandInputVectorStrength(timeValueText, hexadecimal != 0, bitCount);
    if (expanded.failed) return false;
    converted = std::move(expanded.text);
    return true;
}
