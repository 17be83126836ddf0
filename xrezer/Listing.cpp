/*
 * Turns the text of ngspice listings and Fourier output into structured blocks, and writes listing
 * blocks back out as tagged protocol lines. Both parsers walk the lines once: a header line opens
 * a new block or table, and the lines after it belong to the latest one, so anything before the
 * first header is dropped. ParseListing keeps only rows with one value per member, and
 * WriteListing depends on that, because the values it writes are matched to members by position
 * alone.
 */
#include "Listing.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/ValueRecord.h"

namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// Accepts the text only if strtod consumes all of it, so "1e-3" passes while "10k" and "5V" do
// not. On failure value is left untouched.
bool IsNumber(const std::string& text, double* value = nullptr) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (value) *value = v;
    return true;
}

// "Resistor: Simple linear resistor" -> "Resistor";
// "Diode models (Junction Diode model)" -> "Diode".
bool BlockHeader(const std::string& line, bool models, std::string& type) {
    std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty()) return false;
    if (models) {
        // Tokens never yields an empty word, so looking at the first character of the third word
        // needs no length check.
        if (tokens.size() < 3 || tokens[1] != "models" || tokens[2][0] != '(') return false;
        type = tokens[0];
        return true;
    }
    const std::string& first = tokens[0];
    // A lone ":" is refused, since it would give an empty type name.
    if (first.size() < 2 || first.back() != ':') return false;
    type = first.substr(0, first.size() - 1);
    return true;
}

}  // namespace

std::vector<ListingBlock> ParseListing(const std::vector<std::string>& lines, bool models) {
    std::vector<ListingBlock> blocks;
    const std::string memberRow = models ? "model" : "device";
    for (const std::string& line : lines) {
        std::string type;
        if (BlockHeader(line, models, type)) {
            blocks.push_back(ListingBlock{type, {}, {}, {}});
            continue;
        }
        if (blocks.empty()) continue;
        ListingBlock& block = blocks.back();
        std::vector<std::string> tokens = Tokens(line);
        if (tokens.size() < 2) continue;
        const std::string& name = tokens[0];
        std::vector<std::string> values(tokens.begin() + 1, tokens.end());
        // The first member row fixes the column count for the whole block; rows that come before
        // it are skipped below, as there is nothing to match them to.
        if (name == memberRow && block.members.empty()) {
            block.members = values;
            continue;
        }
        if (block.members.empty()) continue;
        if (!models && name == "model" && block.modelNames.empty()) {
            // A model row of the wrong length is dropped rather than kept in part, since the n-th
            // model name must belong to the n-th device.
            if (values.size() == block.members.size()) block.modelNames = values;
            continue;
        }
        // Rows ngspice fills with junk for some devices (errors printed in
        // place of values, uninitialised sensitivity slots) are no data.
        if (line.find("<<") != std::string::npos || name.rfind("sens_", 0) == 0) continue;
        // A value containing a blank splits into extra words and an empty one leaves too few.
        // Either way the columns no longer line up with the members, so the row is left out.
        if (values.size() != block.members.size()) continue;
        block.rows.push_back({name, values});
    }
    return blocks;
}

void WriteListing(ProtocolText& out, const std::vector<ListingBlock>& blocks, bool models) {
    for (const ListingBlock& block : blocks) {
        if (block.members.empty()) continue;
        out.Line((models ? ">MODELTYPE " : ">DEVICETYPE ") + block.typeName);
        out.Line(models ? ">MODELS" : ">DEVICES");
        for (const std::string& m : block.members) out.Line(m);
        out.Line(models ? ">ENDMODELS" : ">ENDDEVICES");
        if (!block.modelNames.empty()) {
            out.Line(">MODELPROP");
            for (const std::string& m : block.modelNames) out.Line(m);
            out.Line(">ENDMODELPROP");
        }
        for (const ListingBlock::Row& row : block.rows) {
            bool numeric = true;
            // One value that is no number turns the whole row into a string property, so a row is
            // never split between the two forms.
            for (const std::string& v : row.values) numeric = numeric && IsNumber(v);
            if (numeric) {
                // The rows of a list go to the devices in list order, so a
                // list is written whole or not at all.
                if (row.name.size() > kMaxRealRecordName) continue;
                out.Line(">PROP");
                for (const std::string& v : row.values)
                    out.PropertyRow(row.name, std::strtod(v.c_str(), nullptr));
            } else {
                out.Line(">STRINGPROP");
                for (const std::string& v : row.values) out.Line(row.name + " " + v);
            }
            out.Line(">ENDPROP");
        }
        out.Line(">ENDDEVICETYPE");
    }
}

std::vector<FourierTable> ParseFourier(const std::vector<std::string>& lines) {
    std::vector<FourierTable> tables;
    const std::string head = "Fourier analysis for ";
    for (const std::string& line : lines) {
        size_t at = line.find(head);
        if (at != std::string::npos) {
            std::string name = line.substr(at + head.size());
            // Strips the closing colon and any blanks around it: "Fourier analysis for v(out): "
            // yields "v(out)".
            while (!name.empty() &&
                   (name.back() == ':' || std::isspace(static_cast<unsigned char>(name.back()))))
                name.pop_back();
            tables.push_back(FourierTable{name, {}, {}});
            continue;
        }
        if (tables.empty()) continue;
        if (line.find("THD") != std::string::npos && tables.back().summary.empty()) {
            std::vector<std::string> t = Tokens(line);
            std::string joined;
            // Rejoins the words with single blanks, which removes the column padding of the
            // printed line.
            for (const std::string& s : t) joined += (joined.empty() ? "" : " ") + s;
            tables.back().summary = joined;
            continue;
        }
        std::vector<std::string> t = Tokens(line);
        // Data rows have exactly six numeric columns; column titles and rulers fail this test or
        // the number test after it.
        if (t.size() != 6) continue;
        double v[6];
        bool ok = true;
        for (int i = 0; i < 6; ++i) ok = ok && IsNumber(t[i], &v[i]);
        if (!ok) continue;
        // The first column must be a number but is not stored: "1 1000 0.5 -90 1 0" gives
        // frequency 1000, magnitude 0.5, phase -90 and the normalised pair 1 and 0.
        tables.back().rows.push_back({v[1], v[2], v[3], v[4], v[5]});
    }
    return tables;
}
