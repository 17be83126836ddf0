/*
 * Holds the tables of simulator options: a full one written out by hand and three smaller ones
 * picked from it by name. Each table is a pair of parallel arrays, one with name, number, type
 * flags and description, the other with the display texts. OptionSubset copies the chosen rows and
 * applies its text changes to the copies, and OptionTableInfo hands out plain pointers to the
 * arrays. SettableOptionRow turns a position among the settable options into a row number of such
 * a table.
 */
#include <cstring>
#include <initializer_list>
#include <vector>

#include "analysis/SimOptions.h"

namespace {

// clang-format off
const OptionRow kFullRows[] = {
    {"noopiter", 39, kOptBool | kOptSettable, "Go directly to gmin stepping"},
    {"gmin", 1, kOptReal | kOptSettable, "Minimum conductance"},
    {"reltol", 2, kOptReal | kOptSettable, "Relative error tolerance"},
    {"abstol", 3, kOptReal | kOptSettable, "Absolute error tolerance"},
    {"vntol", 4, kOptReal | kOptSettable, "Voltage error tolerance"},
    {"trtol", 5, kOptReal | kOptSettable, "Truncation error overestimation factor"},
    {"chgtol", 6, kOptReal | kOptSettable, "Charge error tolerance"},
    {"pivtol", 7, kOptReal | kOptSettable, "Minimum acceptable pivot"},
    {"pivrel", 8, kOptReal | kOptSettable, "Minimum acceptable ratio of pivot"},
    {"tnom", 9, kOptReal | kOptReadable | kOptSettable, "Nominal temperature"},
    {"temp", 33, kOptReal | kOptReadable | kOptSettable, "Operating temperature"},
    {"itl1", 10, kOptInt | kOptSettable, "DC iteration limit"},
    {"itl2", 11, kOptInt | kOptSettable, "DC transfer curve iteration limit"},
    {"itl3", 12, kOptInt, ""},
    {"itl4", 13, kOptInt | kOptSettable, "Upper transient iteration limit"},
    {"itl5", 14, kOptInt, ""},
    {"itl6", 36, kOptInt | kOptSettable, "number of source steps"},
    {"srcsteps", 36, kOptInt | kOptSettable, "number of source steps"},
    {"gminsteps", 37, kOptInt | kOptSettable, "number of Gmin steps"},
    {"acct", 0, kOptBool, ""},
    {"list", 0, kOptBool, ""},
    {"nomod", 0, kOptBool, ""},
    {"nopage", 0, kOptBool, ""},
    {"node", 0, kOptBool, ""},
    {"opts", 0, kOptBool, ""},
    {"oldlimit", 34, kOptBool | kOptSettable, "use REZER2 MOSfet limiting"},
    {"numdgt", 0, kOptInt, ""},
    {"cptime", 0, kOptReal, ""},
    {"limtim", 0, kOptInt, ""},
    {"limpts", 0, kOptInt, ""},
    {"lvlcod", 0, kOptInt, ""},
    {"lvltim", 0, kOptInt, ""},
    {"method", 42, kOptString | kOptSettable, "Integration method"},
    {"maxord", 20, kOptInt | kOptSettable, "Maximum integration order"},
    {"defl", 15, kOptReal | kOptSettable, "Default MOSfet length"},
    {"defw", 16, kOptReal | kOptSettable, "Default MOSfet width"},
    {"minbreak", 38, kOptReal | kOptSettable, "Minimum time between breakpoints"},
    {"defad", 17, kOptReal | kOptSettable, "Default MOSfet area of drain"},
    {"defas", 18, kOptReal | kOptSettable, "Default MOSfet area of source"},
    {"bypass", 19, kOptInt | kOptSettable, "Allow bypass of unchanging elements"},
    {"totiter", 21, kOptInt | kOptReadable, ""},
    {"traniter", 22, kOptInt | kOptReadable, ""},
    {"equations", 40, kOptInt | kOptReadable, ""},
    {"tranpoints", 23, kOptInt | kOptReadable, ""},
    {"accept", 24, kOptInt | kOptReadable, ""},
    {"rejected", 25, kOptInt | kOptReadable, ""},
    {"time", 26, kOptReal | kOptReadable, ""},
    {"trantime", 27, kOptReal | kOptReadable, ""},
    {"reordertime", 41, kOptReal | kOptReadable, ""},
    {"lutime", 29, kOptReal | kOptReadable, ""},
    {"solvetime", 30, kOptReal | kOptReadable, ""},
    {"tranlutime", 31, kOptReal | kOptReadable, ""},
    {"transolvetime", 32, kOptReal | kOptReadable, ""},
    {"trancuriters", 35, kOptInt | kOptReadable, ""},
    {"loadtime", 28, kOptReal | kOptReadable, ""},
    {"trytocompact", 43, kOptBool | kOptSettable, "Try compaction for LTRA lines"},
    {"badmos3", 44, kOptBool | kOptSettable, "use old mos3 model (discontinuous with respect to kappa)"},
    {"keepopinfo", 45, kOptBool | kOptSettable, "Record operating point for each small-signal analysis"},
    {"maxopalter", 103, kOptInt | kOptSettable, "Maximum analog/event alternations in DCOP (XREZER)"},
    {"maxevtiter", 102, kOptInt | kOptSettable, "Maximum event iterations at analysis point (XREZER)"},
    {"noopalter", 100, kOptBool | kOptSettable, "Do not do analog/event alternation in DCOP (XREZER)"},
    {"ramptime", 101, kOptReal | kOptSettable, "Transient analysis supply ramping time (XREZER)"},
    {"convlimit", 104, kOptBool | kOptSettable, "Enable convergence assistance on code models (XREZER)"},
    {"convstep", 106, kOptReal | kOptSettable, "Fractional step allowed by code model inputs between iterations (XREZER)"},
    {"convabsstep", 105, kOptReal | kOptSettable, "Absolute step allowed by code model inputs between iterations (XREZER)"},
    {"autopartial", 107, kOptBool | kOptSettable, "Use auto-partial computation for all models (XREZER)"},
    {"rshunt", 108, kOptReal | kOptSettable, "Shunt resistance from analog nodes to ground (XREZER)"},
    {"qk_daOutLow", 132, kOptReal | kOptSettable, "Low output voltage for implicit D to A converters (XREZER)"},
    {"qk_daOutHigh", 133, kOptReal | kOptSettable, "High output voltage for implicit D to A converters (XREZER)"},
    {"qk_daOutX", 134, kOptReal | kOptSettable, "Indeterminate output voltage for implicit D to A converters (XREZER)"},
    {"qk_adInLow", 130, kOptReal | kOptSettable, "Low Input voltage threshhold for implicit A to D converters (XREZER)"},
    {"qk_adInHigh", 131, kOptReal | kOptSettable, "High Input voltage threshhold for implicit A to D converters (XREZER)"},
    {"qk_daTLH", 135, kOptReal | kOptSettable, "Low-To-High delay for implicit D to A converters (XREZER)"},
    {"qk_daTHL", 136, kOptReal | kOptSettable, "High-To-Low delay for implicit D to A converters (XREZER)"},
    {"qk_adTLH", 137, kOptReal | kOptSettable, "Low-To-High delay for implicit A to D converters (XREZER)"},
    {"qk_adTHL", 138, kOptReal | kOptSettable, "High-To-Low delay for implicit A to D converters (XREZER)"},
};
// Texts belong to options by position alone: the second record, with MHO, is that of gmin, the
// second row. A new option needs its record at the same place here. The assertion below catches a
// differing count, but not two records in the wrong order.
const OptionTexts kFullTexts[] = {
    {"", "x", "F"},
    {"MHO", "1E-12", "1E-12"},
    {"", "1E-4", "1E-4"},
    {"amp", "x", "1pA"},
    {"volt", "x", "1uV"},
    {"", "x", "x"},
    {"Coulomb", "x", "0.01pC"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"Deg C", "x", "27"},
    {"Deg C", "x", "27"},
    {"", "500", "40"},
    {"", "x", "20"},
    {"", "x", "x"},
    {"", "500", "10"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "F"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"meter", "x", "100u"},
    {"meter", "x", "100u"},
    {"", "x", "x"},
    {"meter^2", "x", "0"},
    {"meter^2", "x", "0"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "F"},
    {"", "x", "F"},
    {"", "x", "F"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"sec", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "x"},
    {"", "x", "F"},
    {"Ohms", "1G", "1G"},
    {"V", "0", "0"},
    {"V", "5", "5"},
    {"V", "2.5", "2.5"},
    {"V", ".5", ".5"},
    {"V", "4.5", "4.5"},
    {"s", "1n", "1n"},
    {"s", "1n", "1n"},
    {"s", "1n", "1n"},
    {"s", "1n", "1n"},
};
// clang-format on

static_assert(std::size(kFullRows) == std::size(kFullTexts), "one text record per option row");

// A text of a smaller table that differs from the full table's; null keeps
// the full table's.
struct TextOverride {
    // Must equal the option's name exactly, including case. An override for an option that is not
    // in the subset changes nothing.
    const char* name;
    // The three texts are independent of each other. The itl6 entry of the convergence table, for
    // example, gives a description and two nulls, so its other texts stay those of the full table.
    // An empty string is not null and would replace the text.
    const char* description;
    const char* initial;
    const char* defaultText;
};

// The rows of the named options, copied from the full table with their
// texts, so each option keeps its number and type everywhere.
class OptionSubset {
public:
    // Copies first and overrides second, since an override can only find rows that are already in
    // the subset. The rows come out in the order of the names given, not in that of the full
    // table.
    OptionSubset(std::initializer_list<const char*> names,
                 std::initializer_list<TextOverride> overrides) {
        // A name the full table does not have adds no row and raises no error, so a misspelt name
        // shows only as a missing option.
        for (const char* name : names) {
            for (size_t row = 0; row < std::size(kFullRows); ++row) {
                if (std::strcmp(kFullRows[row].name, name) != 0) continue;
                // Row and texts are appended together, which keeps the two vectors parallel as the
                // full arrays are.
                m_rows.push_back(kFullRows[row]);
                m_texts.push_back(kFullTexts[row]);
                break;
            }
        }
        // The changes touch only the copies, so the full table and the other subsets keep their
        // own texts. Number and type flags cannot be overridden at all.
        for (const TextOverride& o : overrides) {
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (std::strcmp(m_rows[i].name, o.name) != 0) continue;
                if (o.description != nullptr) m_rows[i].description = o.description;
                if (o.initial != nullptr) m_texts[i].initial = o.initial;
                if (o.defaultText != nullptr) m_texts[i].defaultText = o.defaultText;
            }
        }
    }
    // The returned pointers lead into this object's vectors, so the object must outlive every use
    // of the info. The vectors are filled in the constructor alone; adding rows later could move
    // them and leave earlier infos pointing at freed memory.
    OptionTableInfo Info() const {
        return {"options", "Task option selection", static_cast<int32_t>(m_rows.size()),
                m_rows.data(), m_texts.data()};
    }

private:
    std::vector<OptionRow> m_rows;
    std::vector<OptionTexts> m_texts;
};

const OptionSubset& Convergence() {
    // A function-local static is built on the first call and lasts until the program ends, which
    // is what the pointers from Info need. A local without static would leave the table pointing
    // at destroyed vectors.
    static const OptionSubset table(
        {"gmin", "reltol", "itl1", "itl2", "itl4", "itl6", "gminsteps", "rshunt", "abstol", "vntol",
         "method", "maxord"},
        {{"reltol", nullptr, "x", "0.001"},
         {"itl1", nullptr, "200", "40"},
         {"itl4", nullptr, "200", "10"},
         {"itl6", "number of source steps (same as srcsteps)", nullptr, nullptr},
         {"rshunt", nullptr, "x", "1G"},
         {"abstol", nullptr, "1pA", "1pA"}});
    return table;
}

// Needs no overrides, so its texts are those of the full table. It shares method and maxord with
// the convergence table; as both are copies of the same rows, they carry the numbers 42 and 20 in
// either place. It also lists itl3 and itl5, which lack the settable flag.
const OptionSubset& Misc() {
    static const OptionSubset table(
        {"temp",   "defl",   "defw",     "defad",    "defas",        "method", "maxord",
         "itl3",   "itl5",   "tnom",     "noopiter", "minbreak",     "trtol",  "chgtol",
         "pivtol", "pivrel", "oldlimit", "bypass",   "trytocompact", "badmos3"},
        {});
    return table;
}

// Only the default text of qk_adInLow differs from the full table, "0.5" in place of ".5"; its
// initial text stays as it was.
const OptionSubset& MixedMode() {
    static const OptionSubset table(
        {"qk_daOutLow", "qk_daOutHigh", "qk_daOutX", "qk_adInLow", "qk_adInHigh", "qk_daTLH",
         "qk_daTHL", "qk_adTLH", "qk_adTHL", "maxopalter", "maxevtiter", "noopalter", "ramptime",
         "convlimit", "convstep", "convabsstep", "autopartial"},
        {{"qk_adInLow", nullptr, nullptr, "0.5"}});
    return table;
}

}  // namespace

// The full table points straight at the constant arrays above, with no copy in between. Its row
// count comes from the array itself, so it follows when a row is added.
const OptionTableInfo FullOptionTable = {"options", "Task option selection",
                                         static_cast<int32_t>(std::size(kFullRows)), kFullRows,
                                         kFullTexts};
// These three are filled by code that runs during static initialization. An initializer of a
// global in another source file must not count on them being ready, because the order between
// files is not fixed.
const OptionTableInfo ConvergenceOptionTable = Convergence().Info();
const OptionTableInfo MiscOptionTable = Misc().Info();
const OptionTableInfo MixedModeOptionTable = MixedMode().Info();

// Finds the row of the k-th settable option, with k counted from 0. In the full table rows 0 to 12
// are all settable, but row 13, itl3, is not; k = 13 therefore gives row 14, itl4.
int SettableOptionRow(const OptionRow* rows, int rowCount, int k) {
    if (rows == nullptr || k < 0) return -1;
    for (int row = 0; row < rowCount; ++row) {
        if (!IsSettableOption(rows[row])) continue;
        // The test comes before the count goes down, so k = 0 stops at the first settable row.
        // Rows that are not settable never reach this line and use up no position.
        if (k == 0) return row;
        --k;
    }
    // Reached when k is not below the number of settable rows, and also when the table has no
    // rows. Callers must check for -1 before using the answer as an index.
    return -1;
}
