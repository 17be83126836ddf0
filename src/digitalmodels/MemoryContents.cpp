// The contents text of the memories (hexadecimal address and value pairs
// with "'" and ";" comments), a ROM's EDIF property text, and a ROM's
// contents row in the parts database.
#include <cstdio>

#include "digitalmodels/ModelTextStore.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/PLDModel.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {

// Longest number a contents text may hold; a longer one is refused rather
// than cut, so a typing slip never stores a wrong word.
constexpr size_t kMaxNumberLength = 19;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return static_cast<uint32_t>(c - 'A' + 10);
}

bool EndsNumber(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' ||
           static_cast<unsigned char>(c) == 255;
}

void Report(const std::string& message, int line) {
    char text[256];
    std::snprintf(text, sizeof text, "%s at (or above) line %d", message.c_str(), line);
    ShowMessage(text);
}

// Reads a contents text, one entry at a time, counting lines from 1.
class ContentsReader {
public:
    explicit ContentsReader(const std::string& text) : m_text(text) {}

    // Passes blanks, line ends and comments; false at the end of the text.
    bool NextEntry() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_pos;
            } else if (c == '\'' || c == ';') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            } else {
                return true;
            }
        }
        return false;
    }

    // A hexadecimal number up to its separator; false after the message.
    bool ReadNumber(uint32_t& value) {
        if (m_pos >= m_text.size() || !IsHexDigit(m_text[m_pos])) {
            Report("Illegal Character.", m_line);
            return false;
        }
        value = 0;
        size_t length = 0;
        while (m_pos < m_text.size() && !EndsNumber(m_text[m_pos])) {
            const char c = m_text[m_pos];
            if (!IsHexDigit(c) || ++length > kMaxNumberLength) {
                Report("Illegal Character", m_line);
                return false;
            }
            // Only the last eight digits count, as in a 32-bit register.
            value = (value << 4) | HexDigitValue(c);
            ++m_pos;
        }
        return true;
    }

    // Blanks and tabs after the address; false (after the message) when the
    // line or the text ends before a value.
    bool ToValue() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
        if (m_pos >= m_text.size() || EndsNumber(m_text[m_pos])) {
            Report("Illegal Character.", m_line);
            return false;
        }
        return true;
    }

    int Line() const { return m_line; }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    int m_line = 1;
};


}  // namespace

void TCustomDev::ParseContents(const std::string& text, std::vector<int64_t>& words, int64_t fill,
                               uint32_t maxAddress, uint32_t maxValue) {
    for (int64_t& word : words) word = fill;
    ContentsReader reader(text);
    while (reader.NextEntry()) {
        uint32_t address = 0, value = 0;
        if (!reader.ReadNumber(address) || !reader.ToValue() || !reader.ReadNumber(value)) return;
        char message[96];
        if (address > maxAddress) {
            std::snprintf(message, sizeof message, "Illegal Address.  (0<= address <= %u)",
                          maxAddress);
            Report(message, reader.Line());
        } else if (value > maxValue) {
            std::snprintf(message, sizeof message, "Illegal content value.  (0<= value <= %u)",
                          maxValue);
            Report(message, reader.Line());
        } else {
            words[address] = static_cast<int64_t>(value);
        }
    }
}

std::string TROM::WriteEdifProperties() const {
    std::string out = CDigitalModel::WriteEdifProperties();
    if (IsBalancedPropertyText(contentsText)) out += "(property Text\r\n" + contentsText + ")\r\n";
    return out;
}

bool TROM::StoreDB(PartsDatabase& parts, int mode) {
    return StoreModelWithText(*this, parts, mode, textRowId, contentsText, "TROM::StoreDB");
}

bool TROM::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    // What a failed restore must leave as it found it.
    const int32_t keptDbId = m_dbId, keptTextRow = textRowId;
    const std::string keptPath = m_modelFilePath, keptText = contentsText;
    const auto keptGroup = static_cast<int16_t>(GetModelGroup());
    CFileBasedSubcktSet& text = *parts.m_pFileBasedSubcktSet;
    bool restored = false;
    try {
        OpenWhere(text, Filter::Equals("parentID", FieldValue(id)));
        SetModelGroup(4);
        if (!text.IsEOF()) {
            textRowId = text.m_id;
            m_dbId = id;
            m_modelFilePath = text.m_PathName;
            contentsText = text.m_FileContents;
        }
        text.Close();
        restored = CDigitalModel::RestoreDB(parts, id, onRow);
    } catch (const DatabaseError&) {
        CloseWhenOpen(text);
        ShowMessage("exception in TROM::RestoreDB(long ownerID");
    }
    if (!restored) {
        m_dbId = keptDbId;
        textRowId = keptTextRow;
        m_modelFilePath = keptPath;
        contentsText = keptText;
        SetModelGroup(keptGroup);
        return false;
    }
    ApplyContents(contentsText);
    return true;
}
