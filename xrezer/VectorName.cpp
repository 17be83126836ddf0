#include "VectorName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsNumber(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Internal nodes ngspice adds to a device with series resistances.
bool IsDeviceInternalNode(std::string_view suffix) {
    static constexpr std::array<std::string_view, 9> kSuffixes = {
        "#internal", "#emitter", "#collector", "#base", "#substrate",
        "#gate",     "#source",  "#drain",     "#bulk"};
    const std::string low = Lower(suffix);
    return std::find(kSuffixes.begin(), kSuffixes.end(), low) != kSuffixes.end();
}

}  // namespace

std::string RecordNameOf(std::string_view vector, bool wide, bool& inner) {
    inner = false;
    if (vector.empty()) return {};
    std::string name;
    if (vector.front() == '@') {
        // "@d1[id]", a device quantity saved on request: "d1.id".
        const size_t open = vector.find('[');
        const size_t close = vector.find(']', open);
        if (!wide || open == std::string_view::npos || close == std::string_view::npos) return {};
        std::string_view device = vector.substr(1, open - 1);
        inner = device.find('.') != std::string_view::npos;
        return std::string(device) + "." + std::string(vector.substr(open + 1, close - open - 1));
    }
    if (const size_t hash = vector.find('#'); hash != std::string_view::npos) {
        std::string_view suffix = vector.substr(hash);
        std::string_view owner = vector.substr(0, hash);
        inner = owner.find('.') != std::string_view::npos;
        // "vin#branch": the current of a source or inductor, by its name.
        if (Lower(suffix) == "#branch") return std::string(owner);
        if (IsDeviceInternalNode(suffix)) return std::string(vector);
        return {};
    }
    // ngspice wraps a numbered node as "V(1)" so that it cannot be taken
    // for a number; the deck calls it "1".
    if (vector.size() > 3 && (vector[0] == 'V' || vector[0] == 'v') && vector[1] == '(' &&
        vector.back() == ')' && IsNumber(vector.substr(2, vector.size() - 3)))
        vector = vector.substr(2, vector.size() - 3);
    inner = vector.find('.') != std::string_view::npos;
    return std::string(vector);
}
