/*
 * Turns the numeric family and type codes of an older logic simulator's records into candidate
 * part names. BuildOldPartNameMaps fills the caller's maps from a constant table, and it has to
 * run before OldRecordNames, which finds no table names in empty maps. OldRecordNames then lists
 * names in the order to try them: names fixed by type, converter names worked out from pin counts,
 * then table names under several families and suffixes. It only proposes names; whether one gives
 * a part is settled by the caller.
 */
#include "interchange/OldLogicNames.h"

#include "interchange/OldLogicRecords.h"

namespace {

// One table row. Family and type together make the key, so one type can carry a different name in
// each family; an empty name still gets a row and a key.
struct NameRow {
    int family;
    int type;
    const char* name;
};

// The simulator's name table: family code, type code, part name. Rows the
// table repeats for one key keep the last, as the maps take them.
constexpr NameRow kNameTable[] = {
    {7, 0, "Bus_In_x"},
    {7, 1, "Bus_Out_x"},
    {1, 2, "74LS169B"},
    {0, 3, "74157"},
    {1, 3, "74LS157"},
    {7, 4, "ROM 32x8"},
    {7, 5, "RAM 16x4"},
    {0, 6, "74161"},
    {7, 7, "Clock"},
    {7, 8, "??"},
    {1, 9, "74LS381A"},
    {7, 10, "PLD"},
    {7, 11, "??"},
    {0, 12, "74148"},
    {1, 12, "74LS148"},
    {0, 13, "74126"},
    {7, 15, "Input"},
    {7, 16, "Output_Port"},
    {7, 17, "??"},
    {7, 18, ""},
    {7, 19, ""},
    {0, 22, "Clocked S-R Latch"},
    {0, 23, "74175"},
    {1, 23, "74LS175"},
    {0, 24, "7474"},
    {1, 24, "74LS74"},
    {10, 24, "74ACT74"},
    {0, 25, "7476"},
    {0, 26, "74151A"},
    {1, 26, "74LS151"},
    {1, 27, "74LS138"},
    {0, 28, "74194"},
    {1, 28, "74LS194"},
    {0, 29, "74283"},
    {1, 29, "74LS283"},
    {0, 30, "7485"},
    {1, 30, "74LS85"},
    {0, 31, "74153"},
    {1, 31, "74LS153"},
    {7, 32, "7425"},
    {1, 33, "74LS245"},
    {10, 33, "74ACT245"},
    {1, 34, "74LS139"},
    {1, 35, "74LS244"},
    {10, 35, "74ACT244"},
    {1, 36, "74LS373"},
    {10, 36, "74ACT373"},
    {1, 37, "74LS374"},
    {10, 37, "74ACT374"},
    {1, 38, "74LS541"},
    {1, 39, "74F521"},
    {0, 40, "74163"},
    {1, 41, "74LS646"},
    {7, 42, "PullUp Resistor (digital)"},
    {7, 43, ""},
    {1, 44, "74LS112A"},
    {7, 45, ""},
    {0, 46, "74393"},
    {1, 46, "74LS393"},
    {0, 47, "74109"},
    {1, 47, "74LS109A"},
    {1, 48, "74LS76A"},
    {0, 49, "74279"},
    {1, 49, "74LS279"},
    {7, 50, "ROM 256x32"},
    {1, 51, "74LS181"},
    {7, 52, "74S182"},
    {1, 53, "74F280"},
    {7, 54, "RAM 1024x8"},
    {7, 55, "??"},
    {7, 56, "??"},
    {7, 57, "??"},
    {0, 58, "7400"},
    {1, 58, "74LS00"},
    {10, 58, "74ACT00"},
    {0, 59, "7401"},
    {1, 59, "74LS01"},
    {0, 60, "7402"},
    {1, 60, "74LS02"},
    {0, 61, "7404"},
    {1, 61, "74LS04"},
    {7, 61, "7404"},
    {10, 61, "74ACT04"},
    {0, 62, "7405"},
    {1, 62, "74LS05"},
    {0, 63, "7406"},
    {0, 64, "7407"},
    {0, 65, "7408"},
    {1, 65, "74LS08"},
    {10, 65, "74ACT08"},
    {0, 66, "7409"},
    {1, 66, "74LS09"},
    {0, 67, "7410"},
    {1, 67, "74LS10"},
    {10, 67, "74ACT10"},
    {1, 68, "74LS11"},
    {10, 68, "74ACT11"},
    {0, 69, "7412"},
    {1, 69, "74LS12"},
    {1, 70, "74LS15"},
    {0, 71, "7420"},
    {1, 71, "74LS20"},
    {1, 72, "74LS21"},
    {0, 73, "7422"},
    {1, 73, "74LS22"},
    {0, 74, "7426"},
    {1, 74, "74LS26"},
    {0, 75, "7427"},
    {1, 75, "74LS27"},
    {0, 76, "7430"},
    {1, 76, "74LS30"},
    {0, 77, "7432"},
    {1, 77, "74LS32"},
    {10, 77, "74ACT32"},
    {0, 78, "7437"},
    {1, 78, "74LS37"},
    {0, 79, "7438"},
    {1, 79, "74LS38"},
    {0, 80, "7440"},
    {1, 80, "74LS40"},
    {0, 81, "7428"},
    {1, 81, "74LS28"},
    {0, 82, "7433"},
    {0, 83, "7442A"},
    {1, 83, "74LS42"},
    {0, 84, "7445"},
    {0, 85, "7447A"},
    {1, 85, "74LS47"},
    {7, 86, ""},
    {0, 87, "7451"},
    {7, 88, ""},
    {7, 89, ""},
    {7, 90, ""},
    {7, 91, ""},
    {1, 92, "74LS51"},
    {0, 93, "7486"},
    {1, 93, "74LS86"},
    {10, 93, "74ACT86"},
    {0, 94, "74136"},
    {1, 94, "74LS136"},
    {1, 95, "74LS266"},
    {7, 96, "Bus_In_x"},
    {7, 97, ""},
    {0, 98, "74192"},
    {1, 98, "74LS192"},
    {0, 99, "74193"},
    {1, 99, "74LS193"},
    {0, 100, "7473A"},
    {1, 100, "74LS73"},
    {0, 101, "75 4-Bit"},
    {1, 101, "74LS75"},
    {1, 102, "74LS77"},
    {1, 103, "74LS113"},
    {0, 104, "74123"},
    {7, 105, "Bidirect"},
    {7, 106, "??"},
    {1, 107, "74LS126A"},
    {7, 108, ""},
    {1, 109, "74LS49"},
    {0, 110, "7482"},
    {0, 111, "7490A"},
    {1, 111, "74LS90"},
    {0, 112, "7491A"},
    {1, 112, "74LS91"},
    {1, 113, "74LS92"},
    {0, 114, "7493A"},
    {1, 114, "74LS93"},
    {7, 115, "Seven Seg Display"},
    {1, 116, "74LS76A"},
    {0, 117, "7474"},
    {1, 117, "74LS74"},
    {10, 117, "74ACT74"},
    {7, 118, "??"},
    {7, 119, "??"},
    {7, 120, ""},
    {7, 121, "RAM4K"},
    {7, 122, "ROM4K"},
    {7, 123, "??"},
    {7, 124, "PullDown Resistor (digital)"},
    {7, 125, "Seven Seg Anode Display"},
    {7, 126, "Keypad"},
    {7, 127, "Toggle Switch"},
    {7, 128, "DIP8"},
    {0, 129, "74247"},
    {1, 129, "74LS247"},
    {0, 130, "7416"},
    {0, 131, "7417"},
    {0, 132, "74174"},
    {1, 132, "74LS174"},
    {7, 133, "??"},
    {1, 135, "74F377"},
    {1, 136, "74F378"},
    {1, 137, "74F379"},
    {7, 138, "74S133"},
    {7, 139, "74S260"},
    {0, 140, "74159"},
    {7, 141, "??"},
    {1, 142, "74LS137"},
    {7, 143, "??"},
    {0, 144, "7448"},
    {1, 144, "74LS48"},
    {0, 145, "7441A"},
    {0, 146, "74147"},
    {1, 146, "74LS147"},
    {0, 147, "74160"},
    {0, 148, "74162"},
    {1, 149, "74LS55"},
    {7, 150, "74S134"},
    {7, 151, "??"},
    {7, 152, "74S135"},
    {0, 153, "74276"},
    {0, 154, "74298"},
    {1, 154, "74LS298"},
    {0, 155, "74176"},
    {0, 156, "74177"},
    {0, 157, "74164"},
    {1, 157, "74LS164"},
    {1, 158, "74LS396"},
    {7, 159, "74S436"},
    {0, 160, "74259"},
    {1, 160, "74LS259B"},
    {1, 161, "74265"},
    {7, 162, "74ALS677"},
    {7, 163, "VCC"},
};

// Both the filling of the maps and the lookups pass through this conversion, so a number outside
// 16 bits is narrowed alike on both sides. The table's own keys stay far below that limit, the
// largest being 10 * 326 + 117 = 3377.
std::string Key(int number) { return std::to_string(static_cast<int16_t>(number)); }

}  // namespace

// Clears both maps first, so a repeated call gives the same result as a single one and leaves no
// entries from earlier use.
void BuildOldPartNameMaps(OldNameMaps& maps) {
    maps.partNames.clear();
    maps.descriptions.clear();
    for (const NameRow& row : kNameTable) {
        // The multiplier 326 is larger than the table's highest type, 163, so two different family
        // and type pairs in it cannot share a key. Family 1, type 3 gives 329, for example.
        // OldRecordNames repeats this formula, so the two must change together.
        const std::string key = Key(row.family * 326 + row.type);
        maps.partNames[key] = row.name;
        // The table's description texts are not kept here; a row without a
        // part name has an empty description, which the search still tries.
        if (*row.name == '\0') maps.descriptions[key] = "";
    }
}

// Works out a bus converter's names from its orientation and its two external pin counts. The side
// with the single pin decides the direction, and which side that is swaps between horizontal and
// vertical. With 4 and 1 pins, orientation 0 gives "Combiner 4-to-1" and "Bus_In_4", while
// orientation 2 gives "Splitter 1-to-4" and "Bus_Out_4".
std::vector<OldNameTry> ConverterNames(const OldDeviceRecord& r) {
    const int a = r.extPinsA, b = r.extPinsB;
    const bool horizontal = r.orientation == 0 || r.orientation == 4;
    const bool vertical = r.orientation == 2 || r.orientation == 6;
    std::string name;
    if ((horizontal && b == 1) || (vertical && a == 1))
        name = "Combiner ";
    else if ((vertical && b == 1) || (horizontal && a == 1))
        name = "Splitter 1-to-";
    else
        name = "Combiner ";
    // The total counts the single pin as well, so the width is one less: 9 pins mean 8 lines.
    std::string digit;
    switch (a + b) {
        case 3:
            digit = "2";
            break;
        case 4:
            digit = "3";
            break;
        case 5:
            digit = "4";
            break;
        case 9:
            digit = "8";
            break;
        // Another total has no converter name. The empty list does not end the search, since
        // OldRecordNames goes on to the table keys.
        default:
            return {};
    }
    name += digit;
    // The first letter is enough to tell the two prefixes apart, and the suffix is added only to a
    // combiner because the splitter's prefix already holds its "1-to-".
    const bool combiner = name[0] == 'C';
    if (combiner) name += "-to-1";
    return {{name, true}, {(combiner ? "Bus_In_" : "Bus_Out_") + digit, true}};
}

// True for either name ConverterNames gives a combiner, and for the table's "Bus_In_x" too.
// Searching backwards from position 0 matches only at the start of the name, so this is a prefix
// test.
bool RotatesConverterPins(const std::string& name) {
    return name.rfind("Combiner ", 0) == 0 || name.rfind("Bus_In_", 0) == 0;
}

namespace {

// Appends the names one key yields, in suffix order. A key missing from a map adds nothing from
// it, and duplicates from earlier calls are kept.
void TryKey(std::vector<OldNameTry>& out, const OldNameMaps& maps, int number,
            const std::vector<const char*>& suffixes) {
    const std::string key = Key(number);
    auto n = maps.partNames.find(key);
    if (n != maps.partNames.end())
        for (const char* suffix : suffixes) out.push_back({n->second + suffix, false});
    // This lookup does not depend on the one above. For a row without a part name the description
    // is empty, so the name added here is just "_D".
    auto d = maps.descriptions.find(key);
    if (d != maps.descriptions.end()) out.push_back({d->second + "_D", true});
}

// Chooses by type alone, whatever the family. A null result can come with `found` true, as for
// type 8 with an unlisted label, so the pointer has to be tested before use.
const char* FixedName(const OldDeviceRecord& r, bool& found) {
    found = true;
    switch (r.type) {
        case 4:
            return "ROM 32x8";
        case 5:
            return "RAM 16x4";
        case 7:
            return "Clock";
        case 10:
            return "PLD";
        case 15:
            return "Input";
        case 16:
            return "Output_Port";
        case 50:
            return "ROM 256x32";
        case 54:
            return "RAM 1024x8";
        case 105:
            return "Bidirect";
        case 108:
            return "marker";
        case 121:
            return "RAM4K";
        case 122:
            return "ROM4K";
        case 127:
            return "Toggle Switch";
        case 128:
            return "DIP8";
        // Here the second label decides, compared exactly and with case. With another label no
        // fixed name is offered, and the table keys are still tried.
        case 8:
            if (r.secondLabel == "Gnd") return "Ground Digital";
            if (r.secondLabel == "Vcc") return "Vcc";
            return nullptr;
        default:
            found = false;
            return nullptr;
    }
}

}  // namespace

// The order of the result is the order of preference, from the most specific name to the broadest
// fallback, so moving a step changes which part a record becomes.
std::vector<OldNameTry> OldRecordNames(const OldDeviceRecord& r, const OldNameMaps& maps) {
    std::vector<OldNameTry> out;
    // These types yield no candidates at all. The early return matters for type 97, whose unnamed
    // table row would otherwise add bare suffixes such as "_D".
    if (r.type == 14 || r.type == 97) return out;
    if (r.type == 126) {
        out.push_back({"Keypad With Hold", false});
        out.push_back({"Keypad", true});
    }
    bool fixed = false;
    if (const char* name = FixedName(r, fixed)) out.push_back({name, true});
    if (r.type == 96) {
        const std::vector<OldNameTry> converter = ConverterNames(r);
        out.insert(out.end(), converter.begin(), converter.end());
    }
    // The record's own family comes first, with the full set of suffixes. Family 10, type 58 has
    // key 3318 and gives "74ACT00", "74ACT00_D" and so on, nine names in all.
    TryKey(out, maps, r.family * 326 + r.type,
           {"", "_D", "N_D", "D_D", "FK_D", "J_D", "W_D", "DW_D", "P_D"});
    // The fallbacks ignore the record's family and use the keys of family 0, then 1, then 7 (7 *
    // 326 = 2282). For type 58 they add "7400" and then "74LS00" with four suffixes each, and
    // nothing for family 7, which has no such row.
    TryKey(out, maps, r.type, {"", "_D", "N_D", "D_D"});
    TryKey(out, maps, 326 + r.type, {"", "_D", "N_D", "D_D"});
    TryKey(out, maps, 2282 + r.type, {"", "_D"});
    return out;
}
