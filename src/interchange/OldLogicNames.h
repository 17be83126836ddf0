#pragma once
// The part names a record of the older logic simulator is made from: fixed
// names of the port, memory and supply types, combiners and splitters of
// wire-width converters, and the name search through the simulator's name
// table by logic family and type code.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct OldDeviceRecord;

// The table's part names and descriptions, keyed by the decimal text of
// the 16-bit number family x 326 + type.
struct OldNameMaps {
    std::map<std::string, std::string> partNames;
    std::map<std::string, std::string> descriptions;
};
void BuildOldPartNameMaps(OldNameMaps& maps);

// One name to try: the part made of the first name that gives one ends
// the search; `messages` when a missing part is to be reported.
struct OldNameTry {
    std::string name;
    bool messages = false;
};

// What the record's name is tried as, in order. A subcircuit (type 14)
// and an unnamed label (type 97) try no names.
std::vector<OldNameTry> OldRecordNames(const OldDeviceRecord& record, const OldNameMaps& maps);
// The wire-width converter's own names, before the search: its combiner
// or splitter, then the bus part of the same width; empty for a width
// without such parts.
std::vector<OldNameTry> ConverterNames(const OldDeviceRecord& record);
// Whether a converter of that name has its external pins rotated by one.
bool RotatesConverterPins(const std::string& name);
