// Engine numbers and the token readers: the text as a number with scale
// suffix, then split into tokens, items, words, fields and lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_entry.h"
#include "model/RezerNumber.h"
#include "model/TokenReaders.h"
#include "platform/ScriptedUi.h"
#include "results/ChangingString.h"

namespace {

// Passes the same text through the number parsers, the scale-suffix formatters and then each token
// reader, throwing the results away. ReadAll drives the readers that advance a position, calling
// each until the text is used up or the position stays put. ReadSExprToken works on a string
// instead, so it gets a loop of its own at the end.
template <class Reader>
void ReadAll(std::string_view text, Reader reader) {
    size_t pos = 0;
    char stop = 0;
    // Each reader moves on or stops; a reader that stood still would loop.
    for (size_t guard = 0; pos < text.size() && guard <= text.size(); ++guard) {
        // The guard caps the calls at one more than the text's length, so 5 bytes allow at most 6,
        // even if a reader moved the position back.
        const size_t before = pos;
        reader(text, pos, stop);
        if (pos == before) break;
    }
}

}  // namespace

Z9_FUZZ_ENTRY(rezer)(const uint8_t* data, size_t size) {
    // The view has no terminator behind it, so readers must stop at its size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptedUi ui;  // answers the reader's question about a capital M
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[16] = {};
    ParseRezerNumber(text, error, mantissa, power, suffix);
    const double value = RezerNumberValue(text, &error);
    IsRezerNumber(text);
    // The value is formatted whatever the error flag says, so the formatters also meet what
    // malformed text yields.
    FormatWithScaleSuffix(value, 4, true);
    FormatWithScaleSuffixShort(value, false);
    ParseHex64(text);
    ParseDecimal64(text);
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadTokenFromBuffer(t, p, s); });
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadItemFromBuffer(t, p, s); });
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadWordFromBuffer(t, p, s); });
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadFieldFromBuffer(t, p, s); });
    ReadAll(text,
            [](std::string_view t, size_t& p, char& s) { ReadRestOfLineFromBuffer(t, p, s); });
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadWordCountingLines(t, p, s); });
    ReadAll(text, [](std::string_view t, size_t& p, char& s) { ReadWordStopAtComment(t, p, s); });
    // This reader and the next take no stop character, so the lambda drops it and gives each call
    // a fresh output string.
    ReadAll(text, [](std::string_view t, size_t& p, char&) {
        CChangingString out;
        ReadTokenToCString(t, p, out);
    });
    ReadAll(text, [](std::string_view t, size_t& p, char&) {
        CChangingString out;
        ReadLineToCString(t, p, out);
    });
    // The reader changes the string it is given, so it works on a copy, and progress shows as a
    // change in length rather than in position.
    std::string sexpr(text);
    for (size_t guard = 0; !sexpr.empty() && guard <= text.size(); ++guard) {
        const size_t before = sexpr.size();
        ReadSExprToken(sexpr);
        if (sexpr.size() == before) break;
    }
    return 0;
}
