#pragma once
// The simulation options: the static tables that name each option of the
// ".OPTIONS" line with its parameter number, value type and texts. The
// parameter numbers are stored with the option values in circuit files.
#include <cstdint>

enum OptionFlag : int32_t {
    kOptBool = 0x01,
    kOptInt = 0x02,
    kOptReal = 0x04,
    kOptString = 0x20,
    kOptTypeMask = 0xFF,
    kOptReadable = 0x1000,
    kOptSettable = 0x2000,
    kOptExcluded = 0x10000,
};

struct OptionRow {
    const char* name;
    int32_t number;
    int32_t flags;
    const char* description;
};

struct OptionTexts {
    const char* units;
    const char* initial;      // what a new interface starts with; "x" for none
    const char* defaultText;  // the engine's own default, shown only
};

struct OptionTableInfo {
    const char* name;
    const char* description;
    int32_t rowCount;
    const OptionRow* rows;
    const OptionTexts* texts;
};

inline bool IsSettableOption(const OptionRow& row) {
    return (row.flags & kOptSettable) != 0 && (row.flags & kOptExcluded) == 0;
}

// The row of the k-th settable option of a table, or -1.
int SettableOptionRow(const OptionRow* rows, int rowCount, int k);

// Every option, and the three smaller tables of the schematic's option
// commands; the smaller ones share the full table's values by number.
extern const OptionTableInfo FullOptionTable;
extern const OptionTableInfo ConvergenceOptionTable;
extern const OptionTableInfo MiscOptionTable;
extern const OptionTableInfo MixedModeOptionTable;
