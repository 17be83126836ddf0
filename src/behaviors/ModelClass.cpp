/*
 * Holds the constant catalogue of device descriptions that the rest of the program looks up by
 * model class code or by device name. Each DevInfo lists a device's terminals, its parameter rows
 * and, by the same row index, units with default text. kTable ties class codes to these
 * descriptions, and kAllInfos lists them for the search by name. A caller goes from a code or name
 * to a DevInfo and then converts between a parameter's id, its raw row index and its position
 * among the settable rows. A failed search returns null or -1, and an unlisted code still gets a
 * group.
 */
#include "behaviors/ModelClass.h"

#include "behaviors/ParmDefn.h"
#include "model/TextUtil.h"

namespace {

// Rows the user may set carry the engine's keywords, ids and value types at
// the indexes that files and the parts database store; the rows between
// them are the engine's ask-only rows, kept so those indexes hold.
const DevInfo kVsourceInfo{"Vsource",
                           "Independent magnitude source",
                           {"V+", "V-"},
                           {{"dc", 1, 0x23004, "DC value of source"},
                            {"acmag", 3, 0x3004, "AC Magnitude"},
                            {"ACPhase", 4, 0x3004, "AC Phase"},
                            {"pulse", 5, 0xB004, "Pulse description"},
                            {"sine", 6, 0xB004, "n.a."},
                            {"sin", 6, 0xB004, "Sinusoidal source description"},
                            {"exp", 7, 0xB004, "Exponential source description"},
                            {"pwl", 8, 0xB004, "Piecewise linear description"},
                            {"sffm", 9, 0xB004, "Single freq. FM description"},
                            {"am", 22, 0x1004, "Amplitude modulation description"},
                            {"trnoise", 30, 0x1004, "Transient noise description"},
                            {"trrandom", 31, 0x1004, "random source description"},
                            {"portnum", 25, 0x1004, "Port index"},
                            {"z0", 26, 0x1004, "Port impedance"},
                            {"pwr", 28, 0x1004, "Port Power"},
                            {"freq", 27, 0x1004, "Port frequency"},
                            {"ac", 2, 0xB004, "AC magnitude, phase vector"},
                            {"phase", 29, 0x1004, "Phase of the source"},
                            {"pos_node", 16, 0x1004, "Positive node of source"},
                            {"distof1", 20, 0xB004, "f1 input for distortion"},
                            {"distof2", 21, 0xB004, "f2 input for distortion"}},
                           0,
                           0x0,
                           {}};

// Ground has one terminal and neither parameter rows nor unit rows. With the row list empty,
// FindSettableParamIndex stops at its first test and returns -1, and UnitsOf gives null for any
// index.
const DevInfo kGroundInfo{"GROUND", "Ground", {"Gnd"}, {}, 0, 0x0, {}};

// The unit rows pair with the parameter rows by position, so the four here belong to resistance,
// temp, l and w: temp has "Deg C" and the default "27". Rows from ac onward have no partner, and
// UnitsOf answers null for them. "tc" and "tc1" share id 16, so a search by id reaches the first
// of the two that counts; swapping them could change which name is found.
const DevInfo kResistorInfo{
    "Resistor",
    "Simple linear resistor",
    {"R+", "R-"},
    {{"resistance", 1, 0x23004, "Resistance"},
     {"temp", 8, 0x3004, "Instance operating temperature"},
     {"l", 3, 0x3004, "Length"},
     {"w", 2, 0x3004, "Width"},
     {"ac", 10, 0x1004, "AC resistance value"},
     {"dtemp", 14, 0x1004, "Instance temperature difference with the rest of the circuit"},
     {"m", 12, 0x1004, "Multiplication factor"},
     {"tc", 16, 0x1004, "First order temp. coefficient"},
     {"tc1", 16, 0x1004, "First order temp. coefficient"},
     {"tc2", 17, 0x1004, "Second order temp. coefficient"},
     {"tce", 19, 0x1004, "exponential temp. coefficient"},
     {"bv_max", 18, 0x1004, "maximum voltage over resistor"}},
    0,
    0x0,
    {{"OHM", "1K"}, {"Deg C", "27"}, {"M", ""}, {"M", ""}}};

// Here the width stands before the length, the reverse of the resistor, so an index learned from
// one passive device can't be used on the other. The four unit rows cover capacitance, ic, w and
// l, and only capacitance has a default, "1m". The ids don't follow the row order: temp is row 4
// with id 8, and sens_cap is row 11 with id 5.
const DevInfo kCapacitorInfo{
    "Capacitor",
    "Fixed capacitor",
    {"C+", "C-"},
    {{"capacitance", 1, 0x23004, "Device capacitance"},
     {"ic", 2, 0x3004, "Initial capacitor voltage"},
     {"w", 3, 0x3004, "Device width"},
     {"l", 4, 0x3004, "Device length"},
     {"temp", 8, 0x1004, "Instance operating temperature"},
     {"dtemp", 9, 0x1004, "Instance temperature difference from the rest of the circuit"},
     {"m", 11, 0x1004, "Parallel multiplier"},
     {"tc1", 12, 0x1004, "First order temp. coefficient"},
     {"tc2", 13, 0x1004, "Second order temp. coefficient"},
     {"bv_max", 14, 0x1004, "maximum voltage over capacitance"},
     {"scale", 10, 0x1004, "Scale factor"},
     {"sens_cap", 5, 0x1004, "flag to request sens. WRT cap."}},
    0,
    0x0,
    {{"Farad", "1m"}, {"V", ""}, {"m", ""}, {"m", ""}}};

// The first unit row is a blank that stands for off, which has no unit; without it "Deg C" would
// slide from temp to off. A blank row differs from an absent one: UnitsOf(0) returns a pointer to
// two empty texts, while UnitsOf(4), for dtemp, returns null. "id" and "c" are two names for id 4.
const DevInfo kDiodeInfo{"Diode",
                         "Junction Diode model",
                         {"D+", "D-"},
                         {{"off", 3, 0x3001, "Initially off"},
                          {"temp", 11, 0x3004, "Instance temperature"},
                          {"ic", 2, 0x3004, "Initial device voltage"},
                          {"area", 1, 0x3004, "Area factor"},
                          {"dtemp", 23, 0x1004, "Instance delta temperature"},
                          {"pj", 19, 0x1004, "Perimeter factor"},
                          {"w", 20, 0x1004, "Diode width"},
                          {"l", 21, 0x1004, "Diode length"},
                          {"m", 22, 0x1004, "Multiplier"},
                          {"lm", 25, 0x1004, "Length of metal capacitor (level=3)"},
                          {"lp", 26, 0x1004, "Length of polysilicon capacitor (level=3)"},
                          {"wm", 27, 0x1004, "Width of metal capacitor (level=3)"},
                          {"wp", 28, 0x1004, "Width of polysilicon capacitor (level=3)"},
                          {"thermal", 24, 0x1004, "Self heating mode selector"},
                          {"sens_area", 9, 0x1004, "flag to request sensitivity WRT area"},
                          {"vd", 5, 0x1004, "Diode voltage"},
                          {"id", 4, 0x1004, "Diode current"},
                          {"c", 4, 0x1004, "Diode current"}},
                         0,
                         0x0,
                         {{"", ""}, {"Deg C", "27"}, {"V", ""}, {"m^2", ""}}};

// The name is the text that FindDevInfoByName matches, so it must stay unique among the tables
// when compared without regard to case. The one row has no partner in the empty unit list, so
// UnitsOf(0) is null even though row 0 exists.
const DevInfo kVoltmeterInfo{
    "VOLTMETER", "VOLTMETER", {"M+", "M-"}, {{"value", 1, 0x3004, "value"}}, 0, 0x0, {}};

// The terminal names M+ and M- and the value row are the same as the voltmeter's. What tells the
// two meters apart is the name and the class code, 7 for the voltmeter and 8 for this one.
const DevInfo kAmmeterInfo{"AMMETER", "AMMETER", {"M+", "M-"}, {{"value", 1, 0x3004, "value"}}, 0,
                           0x0,       {}};

// Keywords shared with the voltage source don't share ids: acmag is 2 here and 3 there, and ac is
// 4 here and 2 there. An id therefore means something only together with its DevInfo. "dc" and "c"
// both have id 1; the searches by id run from the top, so dc at row 0 is met before c at row 19.
const DevInfo kIsourceInfo{"Isource",
                           "Independent current source",
                           {"I+", "I-"},
                           {{"dc", 1, 0x23004, "DC value of source"},
                            {"acmag", 2, 0x3004, "AC Magnitude"},
                            {"acphase", 3, 0x3004, "AC Phase"},
                            {"pulse", 5, 0xB004, "Pulse description"},
                            {"sine", 6, 0xB004, "n.a."},
                            {"sin", 6, 0xB004, "Sinusoidal source description"},
                            {"exp", 7, 0xB004, "Exponential source description"},
                            {"pwl", 8, 0xB004, "Piecewise linear description"},
                            {"sffm", 9, 0xB004, "Single freq. FM description"},
                            {"am", 22, 0x1004, "Amplitude modulation description"},
                            {"trnoise", 25, 0x1004, "Transient noise description"},
                            {"trrandom", 26, 0x1004, "random source description"},
                            {"pos_node", 12, 0x1004, "Positive node of source"},
                            {"neg_node", 11, 0x1004, "Negative node of source"},
                            {"function", 15, 0x1004, "Function of the source"},
                            {"order", 16, 0x1004, "Order of the source function"},
                            {"coeffs", 17, 0x1004, "Coefficients for the function"},
                            {"acreal", 13, 0x1004, "AC real part"},
                            {"ac", 4, 0xB004, "AC magnitude, phase vector"},
                            {"c", 1, 0x3004, "Current through current source"},
                            {"distof1", 18, 0xB004, "f1 input for distortion"},
                            {"distof2", 19, 0xB004, "f2 input for distortion"}},
                           0,
                           0x0,
                           {}};

// The two unit rows serve inductance, in henries, and ic, in amperes. Neither has a default text,
// so an inductance left out finds no fallback here, unlike the resistance with its "1K". "v" and
// "volt" are two names for id 4, and volt has an empty description, which code that displays
// descriptions must accept.
const DevInfo kInductorInfo{
    "Inductor",
    "Inductors",
    {"L+", "L-"},
    {{"inductance", 1, 0x23004, "Inductance of inductor"},
     {"ic", 2, 0x3004, "Initial current through inductor"},
     {"sens_ind", 5, 0x1004, "flag to request sensitivity WRT inductance"},
     {"temp", 9, 0x1004, "Instance operating temperature"},
     {"dtemp", 10, 0x1004, "Instance temperature difference with the rest of the circuit"},
     {"m", 8, 0x1004, "Multiplication Factor"},
     {"tc1", 13, 0x1004, "First order temp. coefficient"},
     {"tc2", 14, 0x1004, "Second order temp. coefficient"},
     {"scale", 11, 0x1004, "Scale factor"},
     {"nt", 12, 0x1004, "Number of turns"},
     {"flux", 3, 0x1004, "Flux through inductor"},
     {"v", 4, 0x1004, "Terminal voltage of inductor"},
     {"volt", 4, 0x1004, ""},
     {"i", 6, 0x1004, "Current through the inductor"}},
    0,
    0x0,
    {{"H", ""}, {"A", ""}}};

// Two windings in one device. The rows go by kind, both inductances, then both initial currents,
// then k, while the ids go by winding: 11 and 12 for the first, 13 and 14 for the second. So id 12
// is row 2 and id 13 is row 1, and subtracting 11 from an id would mix up ic1 and inductance2. The
// defaults are 1 H windings, no initial current and k = 1.
const DevInfo kMutPairInfo{"MUTPAIR",
                           "Mutual Inductor pair model",
                           {"L1+", "L1-", "L2+", "L2-"},
                           {{"inductance1", 11, 0x3004, "inductance1"},
                            {"inductance2", 13, 0x3004, "inductance2"},
                            {"ic1", 12, 0x3004, "ic1"},
                            {"ic2", 14, 0x3004, "ic2"},
                            {"k", 401, 0x3004, "k"}},
                           0,
                           0x0,
                           {{"H", "1"}, {"H", "1"}, {"A", "0"}, {"A", "0"}, {"", "1"}}};

// A source controlled by a voltage names four terminals, the last two being the controlling pair.
// The current-controlled sources name only their output pair and take the controlling source as a
// parameter. The ids jump from 12 to 201, so an id can't serve as an array index; it has to go
// through FindSettableRowById or FindSettableListIndexById.
const DevInfo kVccsInfo{
    "VCCS",
    "Voltage controlled current source",
    {"V+", "V-", "VC+", "VC-"},
    {{"gain", 1, 0x3004, "Transconductance of source (gain)"},
     {"m", 12, 0x1004, "Parallel multiplier"},
     {"sens_trans", 8, 0x1004, "flag to request sensitivity WRT transconductance"},
     {"pos_node", 3, 0x1004, "Positive node of source"},
     {"neg_node", 4, 0x1004, "Negative node of source"},
     {"ic", 2, 0xB004, "Initial condition of controlling source"},
     {"cont_p_node", 5, 0x1004, "Positive node of contr. source"},
     {"cont_n_node", 6, 0x1004, "Negative node of contr. source"},
     {"i", 9, 0x1004, "Output current"},
     {"v", 11, 0x1004, "Voltage across output"},
     {"p", 10, 0x1004, "Power"},
     {"sens_dc", 206, 0x1004, "dc sensitivity"},
     {"sens_real", 201, 0x1004, "real part of ac sensitivity"},
     {"sens_imag", 202, 0x1004, "imag part of ac sensitivity"},
     {"sens_mag", 203, 0x1004, "sensitivity of ac magnitude"}},
    0,
    0x1,
    {}};

// Gain is row 0 with id 1 as in the VCCS, but the ids after it differ: ic is 7 here and 2 there.
// The row of ic also stands between cont_p_node and cont_n_node, at row 5. Sorting the rows into a
// tidier order would move indexes that callers hold.
const DevInfo kVcvsInfo{"VCVS",
                        "Voltage controlled voltage source",
                        {"V+", "V-", "VC+", "VC-"},
                        {{"gain", 1, 0x3004, "Voltage gain"},
                         {"sens_gain", 9, 0x1004, "flag to request sensitivity WRT gain"},
                         {"pos_node", 2, 0x1004, "Positive node of source"},
                         {"neg_node", 3, 0x1004, "Negative node of source"},
                         {"cont_p_node", 4, 0x1004, "Positive node of contr. source"},
                         {"ic", 7, 0xB004, "Initial condition of controlling source"},
                         {"cont_n_node", 5, 0x1004, "Negative node of contr. source"},
                         {"i", 10, 0x1004, "Output current"},
                         {"v", 12, 0x1004, "Output voltage"},
                         {"p", 11, 0x1004, "Power"},
                         {"sens_dc", 206, 0x1004, "dc sensitivity"},
                         {"sens_real", 201, 0x1004, "real part of ac sensitivity"},
                         {"sens_imag", 202, 0x1004, "imag part of ac sensitivity"},
                         {"sens_mag", 203, 0x1004, "sensitivity of ac magnitude"},
                         {"sens_ph", 204, 0x1004, "sensitivity of ac phase"}},
                        0,
                        0x1,
                        {}};

// The control row takes the name of a source, not a number, and its flags are 0x3040 where gain
// has 0x3004. The controlling sources of the CCVS and of both switches carry the same 0x3040, so a
// new row of this kind needs those flags and not the ones of a numeric row.
const DevInfo kCccsInfo{"CCCS",
                        "Current controlled current source",
                        {"F+", "F-"},
                        {{"gain", 1, 0x3004, "Gain of source"},
                         {"control", 2, 0x3040, "Name of controlling source"},
                         {"m", 10, 0x1004, "Parallel multiplier"},
                         {"sens_gain", 6, 0x1004, "flag to request sensitivity WRT gain"},
                         {"neg_node", 4, 0x1004, "Negative node of source"},
                         {"pos_node", 3, 0x1004, "Positive node of source"},
                         {"i", 7, 0x1004, "CCCS output current"},
                         {"v", 9, 0x1004, "CCCS voltage at output"},
                         {"p", 8, 0x1004, "CCCS power"},
                         {"sens_dc", 206, 0x1004, "dc sensitivity"},
                         {"sens_real", 201, 0x1004, "real part of ac sensitivity"},
                         {"sens_imag", 202, 0x1004, "imag part of ac sensitivity"},
                         {"sens_mag", 203, 0x1004, "sensitivity of ac magnitude"}},
                        0,
                        0x0,
                        {}};

// The gain is a transresistance, in volts per ampere, although the keyword is the same one that
// the VCCS uses for a transconductance and the VCVS for a plain ratio. The unit list is empty, so
// the description is the one place in this table that tells them apart.
const DevInfo kCcvsInfo{"CCVS",
                        "Linear current controlled voltage source",
                        {"H+", "H-"},
                        {{"gain", 1, 0x3004, "Transresistance (gain)"},
                         {"control", 2, 0x3040, "Controlling voltage source"},
                         {"sens_trans", 7, 0x1004, "flag to request sens. WRT transimpedance"},
                         {"pos_node", 3, 0x1004, "Positive node of source"},
                         {"neg_node", 4, 0x1004, "Negative node of source"},
                         {"i", 8, 0x1004, "CCVS output current"},
                         {"v", 10, 0x1004, "CCVS output voltage"},
                         {"p", 9, 0x1004, "CCVS power"},
                         {"sens_dc", 206, 0x1004, "dc sensitivity"},
                         {"sens_real", 201, 0x1004, "real part of ac sensitivity"},
                         {"sens_imag", 202, 0x1004, "imag part of ac sensitivity"},
                         {"sens_mag", 203, 0x1004, "sensitivity of ac magnitude"},
                         {"sens_ph", 204, 0x1004, "sensitivity of ac phase"}},
                        0,
                        0x1,
                        {}};

// temp is the last of 47 rows, index 46, and has the only unit row that isn't blank. Units are
// found by row index, so the 46 blank rows are needed to bring "Deg C" to index 46; dropping one
// would give the unit to sens_real at row 45 and leave temp with none. A parameter row inserted
// above temp needs a blank unit row in the same place.
const DevInfo kBjtInfo{
    "BJT",
    "Bipolar Junction Transistor",
    {"collector", "base", "emitter", "substrate"},
    {{"off", 2, 0x3001, "Device initially off"},
     {"icvbe", 3, 0x3004, "Initial B-E voltage"},
     {"icvce", 4, 0x3004, "Initial C-E voltage"},
     {"area", 1, 0x3004, "(Emitter) Area factor"},
     {"ic", 5, 0xB004, "Initial condition vector"},
     {"areab", 10, 0x1004, "Base area factor"},
     {"areac", 11, 0x1004, "Collector area factor"},
     {"m", 9, 0x1004, "Parallel Multiplier"},
     {"sens_area", 6, 0x1004, "flag to request sensitivity WRT area"},
     {"colnode", 212, 0x1004, "Number of collector node"},
     {"basenode", 213, 0x1004, "Number of base node"},
     {"emitnode", 214, 0x1004, "Number of emitter node"},
     {"substnode", 215, 0x1004, "Number of substrate node"},
     {"colprimenode", 217, 0x1004, "Internal collector node"},
     {"baseprimenode", 218, 0x1004, "Internal base node"},
     {"emitprimenode", 219, 0x1004, "Internal emitter node"},
     {"ib", 223, 0x1004, "Current at base node"},
     {"ie", 247, 0x1004, "Emitter current"},
     {"is", 248, 0x1004, "Substrate current"},
     {"vbe", 220, 0x1004, "B-E voltage"},
     {"vbc", 221, 0x1004, "B-C voltage"},
     {"gm", 226, 0x1004, "Small signal transconductance"},
     {"gpi", 224, 0x1004, "Small signal input conductance - pi"},
     {"gmu", 225, 0x1004, "Small signal conductance - mu"},
     {"gx", 236, 0x1004, "Conductance from base to internal base"},
     {"go", 227, 0x1004, "Small signal output conductance"},
     {"geqcb", 238, 0x1004, "d(Ibe)/d(Vbc)"},
     {"gcsub", 239, 0x1004, "Internal Subs. cap. equiv. cond."},
     {"gdsub", 254, 0x1004, "Internal Subs. Diode equiv. cond."},
     {"geqbx", 240, 0x1004, "Internal C-B-base cap. equiv. cond."},
     {"cpi", 250, 0x1004, "Internal base to emitter capacitance"},
     {"cmu", 251, 0x1004, "Internal base to collector capacitance"},
     {"cbx", 252, 0x1004, "Base to collector capacitance"},
     {"csub", 253, 0x1004, "Substrate capacitance"},
     {"cqbe", 229, 0x1004, "Cap. due to charge storage in B-E jct."},
     {"cqbc", 231, 0x1004, "Cap. due to charge storage in B-C jct."},
     {"cqsub", 233, 0x1004, "Cap. due to charge storage in Subs. jct."},
     {"cqbx", 235, 0x1004, "Cap. due to charge storage in B-X jct."},
     {"cexbc", 237, 0x1004, "Total Capacitance in B-X junction"},
     {"qbe", 228, 0x1004, "Charge storage B-E junction"},
     {"qbc", 230, 0x1004, "Charge storage B-C junction"},
     {"qsub", 232, 0x1004, "Charge storage Subs. junction"},
     {"qbx", 234, 0x1004, "Charge storage B-X junction"},
     {"p", 249, 0x1004, "Power dissipation"},
     {"sens_dc", 246, 0x1004, "dc sensitivity"},
     {"sens_real", 241, 0x1004, "real part of ac sensitivity"},
     {"temp", 7, 0x3004, "instance temperature"}},
    62,
    0x1,
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},     {"", ""},
     {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},     {"", ""},
     {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},     {"", ""},
     {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},     {"", ""},
     {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},     {"", ""},
     {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"Deg C", ""}}};

// One description serves class codes 27, 31 and 66 to 71 in kTable, so a change here reaches all
// of them. The unit list runs as far as temp at row 23: the perimeters at rows 4 and 5 default to
// "0", the squares nrd and nrs at rows 17 and 18 to "1". From ic at row 24 on, UnitsOf returns
// null. gmb and gmbs share id 218, so a search by id can't tell them apart.
const DevInfo kMosInfo{"Mos",
                       "MOSfet model",
                       {"Drain", "Gate", "Source", "Bulk"},
                       {{"l", 2, 0x3004, "Length"},
                        {"w", 1, 0x3004, "Width"},
                        {"ad", 4, 0x3004, "Drain area"},
                        {"as", 3, 0x3004, "Source area"},
                        {"pd", 6, 0x3004, "Drain perimeter"},
                        {"ps", 5, 0x3004, "Source perimeter"},
                        {"m", 21, 0x1004, "Multiplier"},
                        {"dtemp", 22, 0x1004, "Instance temperature difference"},
                        {"sens_l", 15, 0x1004, "flag to request sensitivity WRT length"},
                        {"sens_w", 14, 0x1004, "flag to request sensitivity WRT width"},
                        {"id", 215, 0x1004, "Drain current"},
                        {"is", 18, 0x1004, "Source current"},
                        {"ig", 17, 0x1004, "Gate current"},
                        {"ib", 16, 0x1004, "Bulk current"},
                        {"ibd", 217, 0x1004, "B-D junction current"},
                        {"ibs", 216, 0x1004, "B-S junction current"},
                        {"vgs", 231, 0x1004, "Gate-Source voltage"},
                        {"nrd", 8, 0x3004, "Drain squares"},
                        {"nrs", 7, 0x3004, "Source squares"},
                        {"off", 9, 0x3001, "Device initially off"},
                        {"icvds", 12, 0x3004, "Initial D-S voltage"},
                        {"icvgs", 13, 0x3004, "Initial G-S voltage"},
                        {"icvbs", 11, 0x3004, "Initial B-S voltage"},
                        {"temp", 77, 0x3004, "Instance temperature"},
                        {"ic", 10, 0xB004, "Vector of D-S, G-S, B-S voltages"},
                        {"vds", 232, 0x1004, "Drain-Source voltage"},
                        {"vbs", 230, 0x1004, "Bulk-Source voltage"},
                        {"vbd", 229, 0x1004, "Bulk-Drain voltage"},
                        {"dnode", 203, 0x1004, "Number of the drain node"},
                        {"gnode", 204, 0x1004, "Number of the gate node"},
                        {"snode", 205, 0x1004, "Number of the source node"},
                        {"bnode", 206, 0x1004, "Number of the node"},
                        {"dnodeprime", 207, 0x1004, "Number of int. drain node"},
                        {"snodeprime", 208, 0x1004, "Number of int. source node"},
                        {"von", 211, 0x1004, ""},
                        {"vdsat", 212, 0x1004, "Saturation drain voltage"},
                        {"sourcevcrit", 213, 0x1004, "Critical source voltage"},
                        {"drainvcrit", 214, 0x1004, "Critical drain voltage"},
                        {"rs", 258, 0x1004, "Source resistance"},
                        {"sourceconductance", 209, 0x1004, "Conductance of source"},
                        {"rd", 259, 0x1004, "Drain conductance"},
                        {"drainconductance", 210, 0x1004, "Conductance of drain"},
                        {"gm", 219, 0x1004, "Transconductance"},
                        {"gds", 220, 0x1004, "Drain-Source conductance"},
                        {"gmb", 218, 0x1004, "Bulk-Source transconductance"},
                        {"gmbs", 218, 0x1004, ""},
                        {"gbd", 221, 0x1004, "Bulk-Drain conductance"},
                        {"gbs", 222, 0x1004, "Bulk-Source conductance"},
                        {"cbd", 223, 0x1004, "Bulk-Drain capacitance"},
                        {"cbs", 224, 0x1004, "Bulk-Source capacitance"},
                        {"cgs", 233, 0x1004, "Gate-Source capacitance"},
                        {"cgd", 236, 0x1004, "Gate-Drain capacitance"},
                        {"cgb", 239, 0x1004, "Gate-Bulk capacitance"},
                        {"cqgs", 235, 0x1004, "Capacitance due to gate-source charge storage"},
                        {"cqgd", 238, 0x1004, "Capacitance due to gate-drain charge storage"},
                        {"cqgb", 241, 0x1004, "Capacitance due to gate-bulk charge storage"},
                        {"cqbd", 243, 0x1004, "Capacitance due to bulk-drain charge storage"},
                        {"cqbs", 245, 0x1004, "Capacitance due to bulk-source charge storage"},
                        {"cbd0", 225, 0x1004, "Zero-Bias B-D junction capacitance"},
                        {"cbdsw0", 226, 0x1004, ""},
                        {"cbs0", 227, 0x1004, "Zero-Bias B-S junction capacitance"},
                        {"cbssw0", 228, 0x1004, ""},
                        {"qgs", 234, 0x1004, "Gate-Source charge storage"},
                        {"qgd", 237, 0x1004, "Gate-Drain charge storage"},
                        {"qgb", 240, 0x1004, "Gate-Bulk charge storage"},
                        {"qbd", 242, 0x1004, "Bulk-Drain charge storage"},
                        {"qbs", 244, 0x1004, "Bulk-Source charge storage"},
                        {"p", 19, 0x1004, "Instaneous power"},
                        {"sens_l_dc", 256, 0x1004, "dc sensitivity wrt length"},
                        {"sens_l_real", 246, 0x1004, "real part of ac sensitivity wrt length"},
                        {"sens_l_imag", 247, 0x1004, "imag part of ac sensitivity wrt length"},
                        {"sens_l_mag", 248, 0x1004, "sensitivity wrt l of ac magnitude"},
                        {"sens_l_ph", 249, 0x1004, "sensitivity wrt l of ac phase"},
                        {"sens_l_cplx", 250, 0x1004, "ac sensitivity wrt length"},
                        {"sens_w_dc", 257, 0x1004, "dc sensitivity wrt width"},
                        {"sens_w_real", 251, 0x1004, "real part of ac sensitivity wrt width"},
                        {"sens_w_imag", 252, 0x1004, "imag part of ac sensitivity wrt width"}},
                       0,
                       0x0,
                       {{"m", ""}, {"m", ""}, {"m^2", ""}, {"m^2", ""}, {"m", "0"}, {"m", "0"},
                        {"", ""},  {"", ""},  {"", ""},    {"", ""},    {"", ""},   {"", ""},
                        {"", ""},  {"", ""},  {"", ""},    {"", ""},    {"", ""},   {"", "1"},
                        {"", "1"}, {"", ""},  {"V", ""},   {"V", ""},   {"V", ""},  {"Deg C", ""}}};

// ic, id 4, is the whole vector of initial voltages, while ic-vds and ic-vgs, ids 2 and 3, give
// its elements one by one. The hyphens belong to the keywords, unlike the MOSFET's icvds and
// icvgs. Three blank unit rows stand for off, ic and area, which brings the volts to rows 3 and 4
// and the default of 27 degrees to temp at row 5.
const DevInfo kJfetInfo{"JFET",
                        "Junction Field effect transistor",
                        {"Drain", "Gate", "Source"},
                        {{"off", 5, 0x3001, "Device initially off"},
                         {"ic", 4, 0xB004, "Initial VDS,VGS vector"},
                         {"area", 1, 0x3004, "Area factor"},
                         {"ic-vds", 2, 0x3004, "Initial D-S voltage"},
                         {"ic-vgs", 3, 0x3004, "Initial G-S volrage"},
                         {"temp", 6, 0x3004, "Instance temperature"},
                         {"m", 8, 0x1004, "Parallel multiplier"},
                         {"dtemp", 7, 0x1004, "Instance temperature difference"},
                         {"drain-node", 301, 0x1004, "Number of drain node"},
                         {"gate-node", 302, 0x1004, "Number of gate node"},
                         {"source-node", 303, 0x1004, "Number of source node"},
                         {"drain-prime-node", 304, 0x1004, "Internal drain node"},
                         {"source-prime-node", 305, 0x1004, "Internal source node"},
                         {"vgs", 306, 0x1004, "Voltage G-S"},
                         {"vgd", 307, 0x1004, "Voltage G-D"},
                         {"ig", 308, 0x1004, "Current at gate node"},
                         {"id", 309, 0x1004, "Current at drain node"},
                         {"is", 319, 0x1004, "Source current"},
                         {"igd", 310, 0x1004, "Current G-D"},
                         {"gm", 311, 0x1004, "Transconductance"},
                         {"gds", 312, 0x1004, "Conductance D-S"},
                         {"ggs", 313, 0x1004, "Conductance G-S"},
                         {"ggd", 314, 0x1004, "Conductance G-D"},
                         {"qgs", 315, 0x1004, "Charge storage G-S junction"},
                         {"qgd", 317, 0x1004, "Charge storage G-D junction"},
                         {"cqgs", 316, 0x1004, "Capacitance due to charge storage G-S junction"}},
                        20,
                        0x1,
                        {{"", ""}, {"", ""}, {"", ""}, {"V", ""}, {"V", ""}, {"deg C", "27"}}};

// The ids of area, icvds and icvgs happen to equal their row indexes, 1 to 3. That is no rule to
// build on: off is row 0 with id 5, and dnode is row 4 with id 201. The blank unit rows for off
// and area keep the volts level with the two initial voltages.
const DevInfo kMesInfo{"MES",
                       "GaAs MESFET model",
                       {"Drain", "Gate", "Source"},
                       {{"off", 5, 0x1004, "Device initially off"},
                        {"area", 1, 0x3004, "Area factor"},
                        {"icvds", 2, 0x3004, "Initial D-S voltage"},
                        {"icvgs", 3, 0x3004, "Initial G-S voltage"},
                        {"dnode", 201, 0x1004, "Number of drain node"},
                        {"gnode", 202, 0x1004, "Number of gate node"},
                        {"snode", 203, 0x1004, "Number of source node"},
                        {"dprimenode", 204, 0x1004, "Number of internal drain node"},
                        {"sprimenode", 205, 0x1004, "Number of internal source node"},
                        {"vgs", 206, 0x1004, "Gate-Source voltage"},
                        {"vgd", 207, 0x1004, "Gate-Drain voltage"},
                        {"cg", 208, 0x1004, "Gate capacitance"},
                        {"cd", 209, 0x1004, "Drain capacitance"},
                        {"cgd", 210, 0x1004, "Gate-Drain capacitance"},
                        {"gm", 211, 0x1004, "Transconductance"},
                        {"gds", 212, 0x1004, "Drain-Source conductance"},
                        {"ggs", 213, 0x1004, "Gate-Source conductance"},
                        {"ggd", 214, 0x1004, "Gate-Drain conductance"},
                        {"cqgs", 216, 0x1004, "Capacitance due to gate-source charge storage"},
                        {"cqgd", 218, 0x1004, "Capacitance due to gate-drain charge storage"},
                        {"qgs", 215, 0x1004, "Gate-Source charge storage"},
                        {"qgd", 217, 0x1004, "Gate-Drain charge storage"},
                        {"is", 6, 0x1004, "Source current"},
                        {"p", 7, 0x1004, "Power dissipated by the mesfet"}},
                       22,
                       0x0,
                       {{"", ""}, {"", ""}, {"V", ""}, {"V", ""}}};

// Only the switched pair is listed as terminals. The controlling nodes are parameter rows with
// flags 0x3010, whereas the VCCS and VCVS list their controlling pair among the terminals. on and
// off are two independent rows, so nothing in the table itself keeps both from being given.
const DevInfo kSwitchInfo{"Switch",
                          "Ideal voltage controlled switch",
                          {"S+", "S-"},
                          {{"on", 1, 0x3001, "Switch initially closed"},
                           {"off", 2, 0x3001, "Switch initially open"},
                           {"pos_node", 3, 0x1004, "Positive node of switch"},
                           {"neg_node", 4, 0x1004, "Negative node of switch"},
                           {"cont_p_node", 5, 0x3010, "Positive contr. node of switch"},
                           {"cont_n_node", 6, 0x3010, "Positive contr. node of switch"},
                           {"i", 7, 0x1004, "Switch current"},
                           {"p", 8, 0x1004, "Switch power"},
                           {"controller", 9, 0x3040, "controller"}},
                          7,
                          0x0,
                          {}};

// The control row comes first, so on and off are rows 1 and 2 with ids 2 and 3; in the
// voltage-controlled switch they are rows 0 and 1 with ids 1 and 2. Code that handles both
// switches has to look the flags up in the right DevInfo and not use fixed numbers.
const DevInfo kCSwitchInfo{"CSwitch",
                           "Current controlled ideal switch",
                           {"W+", "W-"},
                           {{"control", 1, 0x3040, "Name of controlling source"},
                            {"on", 2, 0x3001, "Initially closed"},
                            {"off", 3, 0x3001, "Initially open"},
                            {"pos_node", 4, 0x1004, "Positive node of switch"},
                            {"neg_node", 5, 0x1004, "Negative node of switch"},
                            {"i", 6, 0x1004, "Switch current"},
                            {"p", 7, 0x1004, "Instantaneous power"}},
                           0,
                           0x0,
                           {}};

// The ic vector takes its elements in the order v1, i1, v2, i2. The ids follow that order, 6 to 9,
// but the rows list both voltages before both currents: v2 is row 2 with id 8 and i1 is row 3 with
// id 7. Filling the vector by walking the rows would swap i1 and v2.
const DevInfo kLtraInfo{"LTRA",
                        "Lossy transmission line",
                        {"P1+", "P1-", "P2+", "P2-"},
                        {{"ic", 10, 0xB004, "Initial condition vector:v1,i1,v2,i2"},
                         {"v1", 6, 0x1004, "Initial voltage at end 1"},
                         {"v2", 8, 0x1004, "Initial voltage at end 2"},
                         {"i1", 7, 0x1004, "Initial current at end 1"},
                         {"i2", 9, 0x1004, "Initial current at end 2"}},
                        0,
                        0x0,
                        {}};

// The length of the line is given either as the delay td or as nl, wavelengths at the frequency f.
// The unit rows end at td, so nl at row 4, a plain ratio, gets null from UnitsOf. v1 stands at row
// 1, well away from v2 at row 6, and its blank unit row is what keeps "Hz" on f and "sec" on td.
const DevInfo kTranlineInfo{"Tranline",
                            "Lossless transmission line",
                            {"P1+", "P1-", "P2+", "P2-"},
                            {{"z0", 1, 0x3004, "Characteristic impedance"},
                             {"v1", 5, 0x1004, "Initial voltage at end 1"},
                             {"f", 4, 0x3004, "Frequency"},
                             {"td", 2, 0x3004, "Transmission delay"},
                             {"nl", 3, 0x3004, "Normalized length at frequency given"},
                             {"ic", 9, 0xB004, "Initial condition vector:v1,i1,v2,i2"},
                             {"v2", 7, 0x1004, "Initial voltage at end 2"},
                             {"i1", 6, 0x1004, "Initial current at end 1"},
                             {"i2", 8, 0x1004, "Initial current at end 2"},
                             {"rel", 10, 0x1004, "Rel. rate of change of deriv. for bkpt"},
                             {"abs", 11, 0x1004, "Abs. rate of change of deriv. for bkpt"},
                             {"pos_node1", 12, 0x1004, "Positive node of end 1 of t. line"},
                             {"neg_node1", 13, 0x1004, "Negative node of end 1 of t. line"}},
                            0,
                            0x0,
                            {{"", ""}, {"", ""}, {"Hz", ""}, {"sec", ""}}};

// The value of i or v is an expression, not a plain number. The row order is the reverse of the
// ids: i is row 0 with id 2, and v is row 1 with id 1. The unit rows follow the rows and not the
// ids, so amperes come first.
const DevInfo kAsrcInfo{
    "ASRC",
    "Arbitrary Source ",
    {"src+", "src-"},
    {{"i", 2, 0x3020, "Current source"},
     {"v", 1, 0x3020, "Voltage source"},
     {"temp", 8, 0x1004, "Instance operating temperature"},
     {"dtemp", 9, 0x1004, "Instance temperature difference with the rest of the circuit"},
     {"tc1", 10, 0x1004, "First order temp. coefficient"},
     {"tc2", 11, 0x1004, "Second order temp. coefficient"}},
    0,
    0x0,
    {{"A", ""}, {"V", ""}}};

// Only l has a unit row. n, at row 1, is a count without a unit, and UnitsOf(1) is null just as it
// is for the node rows after it. A unit for a later row could be added only with a blank entry for
// n in front of it.
const DevInfo kUrcInfo{"URC",
                       "Uniform R.C. line",
                       {"P1", "P2", "Ref"},
                       {{"l", 1, 0x3004, "Length of transmission line"},
                        {"n", 2, 0x3004, "Number of lumps"},
                        {"pos_node", 3, 0x1004, "Positive node of URC"},
                        {"neg_node", 4, 0x1004, "Negative node of URC"},
                        {"gnd", 5, 0x1004, "Ground node of URC"}},
                       6,
                       0x0,
                       {{"m", ""}}};

// The coupling's values name the two inductors it joins, so a coupling
// part from the parts database, and its properties dialog, carry them.
const DevInfo kMutualInfo{"mutual",
                          "Mutual inductors",
                          {},
                          {{"k", 401, 0x3004, "Mutual inductance"},
                           {"inductor1", 402, 0x3020, "First coupled inductor"},
                           {"inductor2", 403, 0x3020, "Second coupled inductor"}},
                          0,
                          0x0,
                          {{"", "1"}, {"", ""}, {"", ""}}};

// The value row is the same as that of the two meters, id 1 and no unit, but a marker has a single
// terminal where the meters have two.
const DevInfo kMarkerInfo{"MARKER", "MARKER", {"M"}, {{"value", 1, 0x3004, "value"}}, 0, 0x0, {}};

// The macro models have no engine device behind them: their rows are the
// program's own, every one settable, with ids counting from 1, and a unit
// and default row beside each that the generators fall back on.
const DevInfo kOpampInfo{
    "OPAMP",
    "OpAmp",
    {"+IN", "-IN", "OUT", "+VS", "-VS"},
    {
        {"dm_res_in", 1, 0x3004, "Differential mode input resistance "},
        {"cm_res_in", 2, 0x3004, "Common mode input resistance "},
        {"DC_dm_gain", 3, 0x3004, "DC differential mode gain "},
        {"CMRR", 4, 0x3004, "Common mode rejection ratio "},
        {"in_off_curr", 5, 0x3004, "Input offset current "},
        {"in_bias_curr", 6, 0x3004, "Input bias current "},
        {"res_out", 7, 0x3004, "Output resistance "},
        {"pos_slew", 8, 0x3004, "Positive slew rate "},
        {"neg_slew", 9, 0x3004, "Negative slew rate "},
        {"cap_in", 10, 0x3004, "Input capacitance "},
        {"off_volt_in", 11, 0x3004, "Input offset voltage "},
        {"f_pole1", 12, 0x3004, "Frequency of the first pole "},
        {"f_pole2", 13, 0x3004, "Frequency of the second pole "},
        {"f_pole3", 14, 0x3004, "Frequency of the third pole "},
        {"f_zero", 15, 0x3004, "Frequency of the zero "},
        {"f_pole4", 16, 0x3004, "Frequency of the fourth pole "},
        {"curr_src_max", 17, 0x3004, "Maximum source current "},
        {"curr_sink_max", 18, 0x3004, "Maximum sink current "},
        {"input_type", 19, 0x3020, "input type (n or p)"},
    },
    0,
    0x0,
    {
        {"OHM", "2e6"},  {"OHM", "2e9"}, {"dB", "106"},   {"dB", "90"},    {"A", "20e-9"},
        {"A", "80e-9"},  {"OHM", "75"},  {"V/us", "0.5"}, {"V/us", "0.5"}, {"F", "1.4e-12"},
        {"V", "1e-3"},   {"Hz", "5"},    {"Hz", "2e6"},   {"Hz", "20e6"},  {"Hz", "5e6"},
        {"Hz", "100e6"}, {"A", "25e-3"}, {"A", "25e-3"},  {"", "n"},
    }};

// The powers of z fall from ZDEG to 0 in steps of 1/2, so a full list has 2 * ZDEG + 1
// coefficients. The default degree 2 gives 5, which is how many numbers the default denominator "1
// 10 100 1000 10000" holds. Someone who changes the default degree has to change that list with
// it.
const DevInfo kZffmInfo{
    "ZFFM",
    "Discrete-Time Domain Transfer Function",
    {"+IN", "-IN"},
    {
        {"ZDEG", 1, 0x3002, "Highest degree of z in transfer function"},
        {"COEFF_DEN", 2, 0x3020,
         "denominator coefficients, highest power first-  e.g. a0 * z^2 + a1* z^1.5 + a2 * z + a3 "
         "* z^.5 + a4"},
        {"COEFF_NUM", 3, 0x3020,
         "numerator coefficients, highest power first-  z powers are in increments of 1/2,  e.g. "
         "a0 * z^2 + a1* z^1.5 + a2 * z + a3 * z^.5 + a4"},
        {"freq", 4, 0x3004, "Clock frequency"},
    },
    0,
    0x0,
    {
        {"", "2"},
        {"", "1 10 100 1000 10000"},
        {"", "1 200 10000"},
        {"Hz", "1K"},
    }};

// Every row has its partner in the unit list, so UnitsOf gives null only for an index outside 0 to
// 2. The descriptions name the unit in words as well, "(sec)" and "(ohm)", so a unit changed in
// one place has to be changed in the other.
const DevInfo kPeakInfo{"PEAK",
                        "Peak Detector Model",
                        {"IN", "OUT"},
                        {
                            {"PERIOD", 1, 0x3004, "Shortest period of the input signal (sec)"},
                            {"RIN", 2, 0x3004, "Input resistance (ohm)"},
                            {"ROUT", 3, 0x3004, "Output resistance (ohm)"},
                        },
                        0,
                        0x0,
                        {
                            {"sec", "1"},
                            {"Ohm", "1"},
                            {"Ohm", "1"},
                        }};

// Four separate flags choose the loop filter, and the defaults set just one of them, SIMPLE, to
// "TRUE". The table doesn't tie them together, so code that switches to another filter has to
// clear the flag that was set. R1, R2 and C1 belong to the filter, while Rt and Ct are the timing
// parts.
const DevInfo kApplInfo{"APPL",
                        "Analog Phase Locked Look Macromodel",
                        {"IN", "PDOUT", "LFOUT", "TFOUT", "SFOUT"},
                        {
                            {"RIN", 1, 0x3004, "Input resistance"},
                            {"R1", 2, 0x3004, "R1 (for filter)"},
                            {"R2", 3, 0x3004, "R2 (for filter)"},
                            {"C1", 4, 0x3004, "C1 (for filter)"},
                            {"Apd", 5, 0x3004, "Conversion gain of phase detector (V/rad)"},
                            {"Avco", 6, 0x3004, "Conversion gain of the VCO (rad/s/V)"},
                            {"Vpp", 7, 0x3004, "Peak-to-peak voltage of triangle wave output"},
                            {"SWAmp", 8, 0x3004, "Amplitude of square wave"},
                            {"Freq", 9, 0x3004, "Free-running frequency"},
                            {"Rt", 10, 0x3004, "Timing resistance"},
                            {"Ct", 11, 0x3004, "Timing capacitance"},
                            {"Vt", 12, 0x3004, "Threshold voltage of VCO input"},
                            {"SIMPLE", 13, 0x3001, "Passive simple RC low-pass filter?"},
                            {"LAGLEAD", 14, 0x3001, "Passive lag-lead low-pass filter?"},
                            {"ACTIVE", 15, 0x3001, "Active RC filter?"},
                            {"IDEAL", 16, 0x3001, "Ideal integrator?"},
                        },
                        0,
                        0x0,
                        {
                            {"OHM", "1"},
                            {"OHM", "1"},
                            {"OHM", "1"},
                            {"Farad", "1"},
                            {"V/rad", "1"},
                            {"rad/s/V", "1"},
                            {"Vp-p", "1"},
                            {"V", "1"},
                            {"Hz", "1"},
                            {"OHM", "1"},
                            {"Farad", "1"},
                            {"V", "1"},
                            {"", "TRUE"},
                            {"", "FALSE"},
                            {"", "FALSE"},
                            {"", "FALSE"},
                        }};

// Each coefficient list is a single parameter whose text holds the numbers separated by blanks, so
// a list can grow without changing the number of rows. The lists carry flags 0x3020, and HDeg has
// 0x3002, the flags that ZDEG and the PWLM model's Breakpoints also have.
const DevInfo kCffmInfo{"CFFM",
                        "Continuous Filtering Function Macromodel",
                        {"IN", "OUT", "Gnd"},
                        {
                            {"HDeg", 1, 0x3002, "Highest degree of transfer function"},
                            {"Coeff_Den", 2, 0x3020, "Coefficients of denominator"},
                            {"Coeff_Num", 3, 0x3020, "Coefficients of numerator"},
                            {"RIN", 4, 0x3004, "Input resistance (ohm)"},
                            {"ROUT", 5, 0x3004, "Output resistance (ohm)"},
                        },
                        0,
                        0x0,
                        {
                            {"", "2"},
                            {"", "2 3"},
                            {"", "1 2"},
                            {"OHM", "1"},
                            {"OHM", "1"},
                        }};

// The two periods are both in seconds and have to be chosen together. The defaults, sampling every
// 1 s an input with a period of 2 s, give two samples in each input period. A sampling period
// above half the input period would fall below the Nyquist rate.
const DevInfo kSampleInfo{"SAMPLE",
                          "Sample-and-Hold Circuit Model",
                          {"IN", "OUT"},
                          {
                              {"RIN", 1, 0x3004, "Input resistance (ohm)"},
                              {"ROUT", 2, 0x3004, "Output resistance (ohm)"},
                              {"SAMPLING_PERIOD", 3, 0x3004, "Sampling period (sec)"},
                              {"INPUT_PERIOD", 4, 0x3004, "Period of input signal (sec)"},
                          },
                          0,
                          0x0,
                          {
                              {"OHM", "1"},
                              {"OHM", "1"},
                              {"sec", "1"},
                              {"sec", "2"},
                          }};

// VI1 and VI2 are the two input thresholds, VO1 and VO2 the two output levels, and each pair
// defaults to 1 V and 2 V. INVERTING is a flag whose default is the word "FALSE", so the default
// texts have to be converted according to the row's type and can't all be read as numbers.
const DevInfo kSchmittInfo{"SCHMITT",
                           "Schmitt Trigger Model",
                           {"IN", "OUT"},
                           {
                               {"VI1", 1, 0x3004, "Input switching voltage X1 (V)"},
                               {"VI2", 2, 0x3004, "Input switching voltage X2 (V)"},
                               {"VO1", 3, 0x3004, "Output voltage level Y1 (V)"},
                               {"VO2", 4, 0x3004, "Output voltage level Y2 (V)"},
                               {"RIN", 5, 0x3004, "Input resistance (ohm)"},
                               {"ROUT", 6, 0x3004, "Output resistance (ohm)"},
                               {"INVERTING", 7, 0x3001, "Inverting Type?"},
                           },
                           0,
                           0x0,
                           {
                               {"V", "1"},
                               {"V", "2"},
                               {"V", "1"},
                               {"V", "2"},
                               {"OHM", "1"},
                               {"OHM", "1"},
                               {"", "FALSE"},
                           }};

// En is a density, in volts per root hertz. Freq is its corner frequency: at that point the 1/f
// part of the noise equals the flat part, and below it the 1/f part dominates. The two values
// describe one curve and have to come from the same data.
const DevInfo kVnoiseInfo{"VNOISE",
                          "Voltage noise source model",
                          {"+", "-"},
                          {
                              {"En", 1, 0x3004, "En (V/root Hz)"},
                              {"Freq", 2, 0x3004, "Noise corner frequency of En (Hz)"},
                          },
                          0,
                          0x0,
                          {
                              {"V/root_Hz", "5"},
                              {"Hz", "2"},
                          }};

// The current counterpart of the voltage noise source, with the same two rows and the same default
// numbers, 5 and 2. The row named "In" is the noise current density and not an input terminal; the
// terminals are + and -.
const DevInfo kAnoiseInfo{"ANOISE",
                          "Current noise source model",
                          {"+", "-"},
                          {
                              {"In", 1, 0x3004, "In (Amp/root Hz)"},
                              {"Freq", 2, 0x3004, "Noise corner frequency of In (Hz)"},
                          },
                          0,
                          0x0,
                          {
                              {"Amp/Hz", "5"},
                              {"Hz", "2"},
                          }};

// The curve starts at (StartX, StartY), passes the breakpoints and ends at (FinalX, FinalY).
// BreakpointX and BreakpointY pair up by position, and each must hold as many numbers as
// Breakpoints says. The defaults have 3 and give (0, 0), (0.1, 0.5), (0.2, 0), (0.3, -0.1) and
// (0.5, 0). Adding a breakpoint means changing three parameters together.
const DevInfo kPwlmInfo{"PWLM",
                        "Piecewise Linear circuits and systems model",
                        {"IN", "OUT", "Gnd"},
                        {
                            {"StartX", 1, 0x3004, "Starting value of X"},
                            {"StartY", 2, 0x3004, "Starting value of Y"},
                            {"Breakpoints", 3, 0x3002, "Number of breakpoints"},
                            {"BreakpointX", 4, 0x3020, "Breakpoints for X"},
                            {"BreakpointY", 5, 0x3020, "Breakpoints for Y"},
                            {"FinalX", 6, 0x3004, "Final value of X"},
                            {"FinalY", 7, 0x3004, "Final value of Y"},
                            {"RIN", 8, 0x3004, "Input resistance (ohm)"},
                            {"ROUT", 9, 0x3004, "Output resistance (ohm)"},
                        },
                        0,
                        0x0,
                        {
                            {"", "0"},
                            {"", "0"},
                            {"", "3"},
                            {"", "0.1 0.2 0.3"},
                            {"", "0.5 0.0 -0.1"},
                            {"", ".5"},
                            {"", "0"},
                            {"", "1K"},
                            {"", "1K"},
                        }};

// Repeats the nineteen rows of OPAMP in the same order with the same ids, so a row index from
// there is also good here. The supply terminals are gone, and vcc, id 20 with a default of 15 V,
// takes their place. The default lists are separate and not equal: f_pole2 is 2.55e6 here and 2e6
// there, so a new default for both models has to be entered twice.
const DevInfo kOpamp3Info{
    "OPAMP3",
    "OpAmp",
    {"+IN", "-IN", "OUT"},
    {
        {"dm_res_in", 1, 0x3004, "Differential mode input resistance "},
        {"cm_res_in", 2, 0x3004, "Common mode input resistance "},
        {"DC_dm_gain", 3, 0x3004, "DC differential mode gain "},
        {"CMRR", 4, 0x3004, "Common mode rejection ratio "},
        {"in_off_curr", 5, 0x3004, "Input offset current "},
        {"in_bias_curr", 6, 0x3004, "Input bias current "},
        {"res_out", 7, 0x3004, "Output resistance "},
        {"pos_slew", 8, 0x3004, "Positive slew rate "},
        {"neg_slew", 9, 0x3004, "Negative slew rate "},
        {"cap_in", 10, 0x3004, "Input capacitance "},
        {"off_volt_in", 11, 0x3004, "Input offset voltage "},
        {"f_pole1", 12, 0x3004, "Frequency of the first pole "},
        {"f_pole2", 13, 0x3004, "Frequency of the second pole "},
        {"f_pole3", 14, 0x3004, "Frequency of the third pole "},
        {"f_zero", 15, 0x3004, "Frequency of the zero "},
        {"f_pole4", 16, 0x3004, "Frequency of the fourth pole "},
        {"curr_src_max", 17, 0x3004, "Maximum source current "},
        {"curr_sink_max", 18, 0x3004, "Maximum sink current "},
        {"input_type", 19, 0x3020, "input type (n or p)"},
        {"vcc", 20, 0x3004, "VCC (symmetric voltage source value) "},
    },
    0,
    0x0,
    {
        {"OHM", "2e6"},  {"OHM", "2e9"}, {"dB", "106"},    {"dB", "90"},    {"A", "20e-9"},
        {"A", "80e-9"},  {"OHM", "75"},  {"V/us", "0.5"},  {"V/us", "0.5"}, {"F", "1.4e-12"},
        {"V", "1e-3"},   {"Hz", "5"},    {"Hz", "2.55e6"}, {"Hz", "30e6"},  {"Hz", "-30e6"},
        {"Hz", "100e9"}, {"A", "25e-3"}, {"A", "25e-3"},   {"", "n"},       {"V", "15.0"},
    }};

// One terminal and no parameters, so the searches for a settable row find nothing. Its class code
// is 58, for which ModelClassToGroup has no case, and so it is grouped as kGroupPrimitive.
const DevInfo kDigProbeInfo{"DIG_X_PROBE", "DIG_X_PROBE", {"In"}, {}, 0, 0x0, {}};

// The two unnamed rows with flags 0 take up indexes 0 and 1, which puts resistance at row 2 and
// matches the two blank unit rows ahead of "OHM" and "50". Removing them from one list alone would
// shift the units. mag and DB are flags with the default texts "T" and "f", a shorter spelling
// than the "TRUE" and "FALSE" of the APPL model, so a reader of defaults must accept both.
const DevInfo kPortNInfo{"PortN",
                         "Fixed PortN",
                         {"InPos", "InNeg", "OutPos", "OutNeg"},
                         {{"", 0, 0x0, ""},
                          {"", 0, 0x0, ""},
                          {"resistance", 4, 0x3004, "resistance"},
                          {"freq_units", 5, 0x3020, "freq_units"},
                          {"mag", 6, 0x3001, "mag"},
                          {"DB", 7, 0x3001, "DB"}},
                         0,
                         0x0,
                         {{"", ""}, {"", ""}, {"OHM", "50"}, {"Hz", "Hz"}, {"", "T"}, {"", "f"}}};

// The "(NL)" in the name is what separates this element from the linear "Resistor", because
// FindDevInfoByName compares whole names. It has no parameter rows, so nothing about its curve can
// be learned from this table.
const DevInfo kResistorNLInfo{
    "Resistor (NL)", "Non-linear linear resistor", {"R+", "R-"}, {}, 0, 0x0, {}};

// The suffix is written out here as "(non-linear)". A search by name has to use exactly that
// wording; "Capacitor (NL)" finds nothing.
const DevInfo kCapacitorNLInfo{
    "Capacitor (non-linear)", "Capacitors (non-linear)", {"C+", "C-"}, {}, 0, 0x0, {}};

// Reached through class code 62, which ModelClassToGroup places in kGroupNonLinear together with
// 60 and 61. The terminals have the same names as those of the linear inductor, so a switch
// between the two keeps the node labels.
const DevInfo kInductorNLInfo{
    "Inductor (non-linear)", "Inductors (non-linear)", {"L+", "L-"}, {}, 0, 0x0, {}};

// The terminals are called R+ and R-, as on the resistor, so the labels alone don't show that the
// element is a conductor. The name and class code 64 do.
const DevInfo kConductorNLInfo{
    "Conductor (NL)", "Non-linear linear conductor", {"R+", "R-"}, {}, 0, 0x0, {}};

// The four terminals form two ports, N1 and N2, each with its plus side first. There are no
// parameter rows, so the settable searches return -1 for this device.
const DevInfo kNetworkAnalyzerInfo{
    "Network Analyzer", "Network Analyzer", {"N1+", "N1-", "N2+", "N2-"}, {}, 0, 0x0, {}};

// Belongs to class code 72. The rows begin with l and w like those of the plain MOSFET but part at
// row 2, which is nf here and ad there, so row indexes can't be carried over. Many ids do agree,
// such as 4 for ad and 9 for off, but m is 38 here and 21 there. The unit list is empty, so no row
// has a default text. delvto and delvt0 share id 31.
const DevInfo kBsim4Info{
    "BSIM4",
    "Berkeley Short Channel IGFET Model-4",
    {"Drain", "Gate", "Source", "Bulk", "Charge"},
    {{"l", 2, 0x3004, "Length"},
     {"w", 1, 0x3004, "Width"},
     {"nf", 19, 0x3004, "Number of fingers"},
     {"min", 20, 0x3002, "Minimize either D or S"},
     {"ad", 4, 0x3004, "Drain area"},
     {"as", 3, 0x3004, "Source area"},
     {"pd", 6, 0x3004, "Drain perimeter"},
     {"ps", 5, 0x3004, "Source perimeter"},
     {"nrd", 8, 0x3004, "Number of squares in drain"},
     {"nrs", 7, 0x3004, "Number of squares in source"},
     {"off", 9, 0x3001, "Device is initially off"},
     {"rbdb", 23, 0x3004, "Body resistance"},
     {"rbsb", 24, 0x3004, "Body resistance"},
     {"rbpb", 25, 0x3004, "Body resistance"},
     {"rbps", 26, 0x3004, "Body resistance"},
     {"rbpd", 27, 0x3004, "Body resistance"},
     {"trnqsmod", 14, 0x3002, "Transient NQS model selector"},
     {"acnqsmod", 22, 0x3002, "AC NQS model selector"},
     {"rbodymod", 15, 0x3002, "Distributed body R model selector"},
     {"rgatemod", 16, 0x3002, "Gate resistance model selector"},
     {"geomod", 17, 0x3002, "Geometry dependent parasitics model selector"},
     {"rgeomod", 18, 0x3002, "S/D resistance and contact model selector"},
     {"ic", 10, 0xB004, "Vector of DS,GS,BS initial voltages"},
     {"m", 38, 0x1004, "Separate Parallel multiplier"},
     {"sa", 28, 0x1004, "distance between  OD edge to poly of one side"},
     {"sb", 29, 0x1004, "distance between  OD edge to poly of the other side"},
     {"sd", 30, 0x1004, "distance between neighbour fingers"},
     {"sca", 34, 0x1004, "Integral of the first distribution function for scattered well dopant"},
     {"scb", 35, 0x1004, "Integral of the second distribution function for scattered well dopant"},
     {"scc", 36, 0x1004, "Integral of the third distribution function for scattered well dopant"},
     {"sc", 37, 0x1004, "Distance to a single well edge"},
     {"delvto", 31, 0x1004, "Zero bias threshold voltage variation"},
     {"delvt0", 31, 0x1004, "n.a."},
     {"mulu0", 39, 0x1004, "Low field mobility multiplier"},
     {"xgw", 32, 0x1004, "Distance from gate contact center to device edge"},
     {"ngcon", 33, 0x1004, "Number of gate contacts"},
     {"wnflag", 40, 0x1004, "W/NF device flag for bin selection"},
     {"gmbs", 966, 0x1004, "Gmb"},
     {"gm", 964, 0x1004, "Gm"},
     {"gds", 965, 0x1004, "Gds"},
     {"vdsat", 987, 0x1004, "Vdsat"},
     {"vth", 986, 0x1004, "Vth"},
     {"id", 961, 0x1004, "Ids"},
     {"ibd", 963, 0x1004, "Ibd"},
     {"ibs", 962, 0x1004, "Ibs"},
     {"gbd", 967, 0x1004, "gbd"},
     {"gbs", 968, 0x1004, "gbs"},
     {"isub", 994, 0x1004, "Isub"},
     {"igidl", 996, 0x1004, "Igidl"},
     {"igisl", 1005, 0x1004, "Igisl"},
     {"igs", 1006, 0x1004, "Igs"},
     {"igd", 1007, 0x1004, "Igd"},
     {"igb", 1008, 0x1004, "Igb"},
     {"igcs", 1009, 0x1004, "Igcs"},
     {"igcd", 1010, 0x1004, "Igcd"},
     {"vbs", 958, 0x1004, "Vbs"},
     {"vgs", 959, 0x1004, "Vgs"},
     {"vds", 960, 0x1004, "Vds"},
     {"cgg", 975, 0x1004, "Cggb"},
     {"cgs", 977, 0x1004, "Cgsb"},
     {"cgd", 976, 0x1004, "Cgdb"},
     {"cbg", 978, 0x1004, "Cbgb"},
     {"cbd", 992, 0x1004, "Cbdb"},
     {"cbs", 993, 0x1004, "Cbsb"},
     {"cdg", 983, 0x1004, "Cdgb"}},
    614,
    0x1,
    {}};

// Belongs to class code 73. The rows that report results, gmbs at row 11 to vds at row 20, stand
// in the middle, and instance inputs such as bjtoff at row 21 and rth0 follow them. The settable
// rows are therefore not one unbroken run, and a loop over them has to go through
// SettableRowIndex.
const DevInfo kB3soiInfo{
    "B3SOI",
    "Berkeley SOI MOSFET model version 2.0",
    {"Drain", "Gate", "Source", "Backgate", "Body", "Temp", "Charge"},
    {{"l", 2, 0x3004, "Length"},
     {"w", 1, 0x3004, "Width"},
     {"ad", 4, 0x3004, "Drain area"},
     {"as", 3, 0x3004, "Source area"},
     {"pd", 6, 0x3004, "Drain perimeter"},
     {"ps", 5, 0x3004, "Source perimeter"},
     {"nrd", 8, 0x3004, "Number of squares in drain"},
     {"nrs", 7, 0x3004, "Number of squares in source"},
     {"off", 9, 0x3001, "Device is initially off"},
     {"ic", 19, 0xB004, "Vector of DS,GS,BS initial voltages"},
     {"m", 31, 0x1004, "Parallel Multiplier"},
     {"gmbs", 918, 0x1004, "Gmb"},
     {"gm", 916, 0x1004, "Gm"},
     {"gm/ids", 946, 0x1004, "Gm/Ids"},
     {"gds", 917, 0x1004, "Gds"},
     {"vdsat", 939, 0x1004, "Vdsat"},
     {"vth", 938, 0x1004, "Vth"},
     {"ids", 913, 0x1004, "Ids"},
     {"vbs", 909, 0x1004, "Vbs"},
     {"vgs", 910, 0x1004, "Vgs"},
     {"vds", 912, 0x1004, "Vds"},
     {"bjtoff", 15, 0x3002, "BJT on/off flag"},
     {"debug", 21, 0x3002, "BJT on/off flag"},
     {"rth0", 16, 0x3004, "Instance Thermal Resistance"},
     {"cth0", 17, 0x3004, "Instance Thermal Capacitance"},
     {"nrb", 18, 0x3004, "Number of squares in body"},
     {"frbody", 30, 0x3004, "layout dependent body-resistance coefficient"},
     {"nbc", 22, 0x3004, "Number of body contact isolation edge"},
     {"nseg", 23, 0x3004, "Number segments for width partitioning"},
     {"pdbcp", 24, 0x3004, "Perimeter length for bc parasitics at drain side"},
     {"psbcp", 25, 0x3004, "Perimeter length for bc parasitics at source side"},
     {"agbcp", 26, 0x3004, "Gate to body overlap area for bc parasitics"},
     {"aebcp", 27, 0x3004, "Substrate to body overlap area for bc prasitics"},
     {"vbsusr", 28, 0x3004, "Vbs specified by user"},
     {"tnodeout", 29, 0x3001, "Flag indicating external temp node"}},
    518,
    0x1,
    {}};

// The columns begin with the class code, the name of the behavior class and the description. The
// codes have gaps, 10 being followed by 16, so the table must be searched and can't be indexed.
// Codes 31, 35, 57 and 59 have no class name and codes 35, 56 and 57 no description, so callers
// must test both pointers before use. A code may appear only once, because the search stops at the
// first match.
const std::vector<ModelClassEntry> kTable = {
    {2, "CVSourceBehavior", &kVsourceInfo, 0, 0},
    {3, "CGroundBehavior", &kGroundInfo, 0, 0},
    {4, "CResistorBehavior", &kResistorInfo, 1, 0},
    {5, "CCapacitorBehavior", &kCapacitorInfo, 1, 0},
    {6, "CDiodeBehavior", &kDiodeInfo, 1, 1},
    {7, "CVoltmeterBehavior", &kVoltmeterInfo, 0, 0},
    {8, "CAmmeterBehavior", &kAmmeterInfo, 0, 0},
    {9, "CCSourceBehavior", &kIsourceInfo, 0, 0},
    {10, "CInductorBehavior", &kInductorInfo, 0, 0},
    {16, "CTransformerBehavior", &kMutPairInfo, 0, 0},
    {17, "CVCCSBehavior", &kVccsInfo, 0, 0},
    {18, "CVCVSBehavior", &kVcvsInfo, 0, 0},
    {19, "CCCCSBehavior", &kCccsInfo, 0, 0},
    {20, "CCCVSBehavior", &kCcvsInfo, 0, 0},
    {26, "CBJTBehavior", &kBjtInfo, 1, 1},
    {27, "CMOSBehavior", &kMosInfo, 1, 1},
    {28, "COpampBehavior", &kOpampInfo, 0, 0},
    {30, "CJFETBehavior", &kJfetInfo, 1, 1},
    {31, nullptr, &kMosInfo, 1, 1},
    {32, "CMESFETBehavior", &kMesInfo, 1, 1},
    {33, "CSwitchBehavior", &kSwitchInfo, 1, 1},
    {34, "CCSwitchBehavior", &kCSwitchInfo, 1, 1},
    {35, nullptr, nullptr, 0, 0},
    {37, "CLossyTlineBehavior", &kLtraInfo, 1, 1},
    {38, "CPrimitiveBehavior", &kTranlineInfo, 0, 0},
    {39, "CASRCBehavior", &kAsrcInfo, 0, 0},
    {40, "CURCBehavior", &kUrcInfo, 1, 1},
    {41, "CIndCoupBehavior", &kMutualInfo, 0, 0},
    {43, "CMarkerBehavior", &kMarkerInfo, 0, 0},
    {44, "CZFFMBehavior", &kZffmInfo, 0, 0},
    {45, "CPEAKBehavior", &kPeakInfo, 0, 0},
    {46, "CAPPLBehavior", &kApplInfo, 0, 0},
    {47, "CCFFMBehavior", &kCffmInfo, 0, 0},
    {48, "CSAMPLEBehavior", &kSampleInfo, 0, 0},
    {49, "CSCHMITTBehavior", &kSchmittInfo, 0, 0},
    {50, "CVNOISEBehavior", &kVnoiseInfo, 0, 0},
    {51, "CANOISEBehavior", &kAnoiseInfo, 0, 0},
    {52, "CPWLMBehavior", &kPwlmInfo, 0, 0},
    {53, "COpamp3Behavior", &kOpamp3Info, 0, 0},
    {56, "CXRezerBehavior", nullptr, 1, 1},
    {57, nullptr, nullptr, 0, 0},
    {58, "CDigProbeBehavior", &kDigProbeInfo, 0, 0},
    {59, nullptr, &kPortNInfo, 0, 0},
    {60, "CPrimitiveBehaviorNL", &kResistorNLInfo, 0, 0},
    {61, "CPrimitiveBehaviorNL", &kCapacitorNLInfo, 0, 0},
    {62, "CPrimitiveBehaviorNL", &kInductorNLInfo, 0, 0},
    {64, "CPrimitiveBehaviorNL", &kConductorNLInfo, 0, 0},
    {65, "CNetworkAnalyzerBeh", &kNetworkAnalyzerInfo, 0, 0},
    {66, "CMOSBehavior", &kMosInfo, 1, 1},
    {67, "CMOSBehavior", &kMosInfo, 1, 1},
    {68, "CMOSBehavior", &kMosInfo, 1, 1},
    {69, "CMOSBehavior", &kMosInfo, 1, 1},
    {70, "CMOSBehavior", &kMosInfo, 1, 1},
    {71, "CMOSBehavior", &kMosInfo, 1, 1},
    {72, "CMOSBehavior", &kBsim4Info, 1, 1},
    {73, "CMOSBehavior", &kB3soiInfo, 1, 1},
};

// The search by name walks this list and not kTable. A new DevInfo has to be entered here to be
// found by name and in kTable to be found by code. Each description stands here once, although
// kTable repeats kMosInfo for eight codes, and no element is null, which is why FindDevInfoByName
// uses them untested.
const DevInfo* const kAllInfos[] = {
    &kVsourceInfo,     &kGroundInfo,     &kResistorInfo,    &kCapacitorInfo,
    &kDiodeInfo,       &kVoltmeterInfo,  &kAmmeterInfo,     &kIsourceInfo,
    &kInductorInfo,    &kMutPairInfo,    &kVccsInfo,        &kVcvsInfo,
    &kCccsInfo,        &kCcvsInfo,       &kBjtInfo,         &kMosInfo,
    &kOpampInfo,       &kJfetInfo,       &kMesInfo,         &kSwitchInfo,
    &kCSwitchInfo,     &kLtraInfo,       &kTranlineInfo,    &kAsrcInfo,
    &kUrcInfo,         &kMutualInfo,     &kMarkerInfo,      &kZffmInfo,
    &kPeakInfo,        &kApplInfo,       &kCffmInfo,        &kSampleInfo,
    &kSchmittInfo,     &kVnoiseInfo,     &kAnoiseInfo,      &kPwlmInfo,
    &kOpamp3Info,      &kDigProbeInfo,   &kPortNInfo,       &kResistorNLInfo,
    &kCapacitorNLInfo, &kInductorNLInfo, &kConductorNLInfo, &kNetworkAnalyzerInfo,
    &kBsim4Info,       &kB3soiInfo,
};

}  // namespace

// Turns a position in the list of settable parameters, counted from 0, into the raw row index that
// instanceRows and UnitsOf take. If rows 0, 2 and 5 count, n = 1 gives 2 and n = 3 gives -1.
int DevInfo::SettableRowIndex(int n) const {
    // For a device without rows, data() may be null; the shared search rejects a null pointer or a
    // count of zero before it reads a row.
    return FindSettableParamIndex(n, instanceRows.data(), InstanceRowCount());
}

// Finds a parameter by id and answers with its raw row index, which is not its position in the
// settable list; FindSettableListIndexById gives that one. An id that belongs only to rows that
// don't count yields -1, even though the table contains it.
int DevInfo::FindSettableRowById(int32_t id) const {
    for (int i = 0; i < InstanceRowCount(); ++i) {
        const ParamRow& row = instanceRows[static_cast<size_t>(i)];
        // Both conditions have to hold for the same row. Several rows may share an id, and one
        // that doesn't count must not hide a later one that does. Among those that count, the
        // first wins.
        if (row.IsCounted() && row.id == id) return i;
    }
    // Row 0 is a valid answer, so callers must compare with -1 and not test for zero. UnitsOf
    // accepts -1 and returns null, which lets the two calls be chained.
    return -1;
}

// Gives the position that SettableRowIndex takes back. If rows 0, 2 and 5 count and have the ids
// 1, 8 and 3, then id 3 gives 2 here, while FindSettableRowById gives 5.
int DevInfo::FindSettableListIndexById(int32_t id) const {
    int n = 0;
    for (const ParamRow& row : instanceRows) {
        // A row that doesn't count is left before n can move. Counting it would shift the position
        // of each parameter after it and break the match with SettableRowIndex.
        if (!row.IsCounted()) continue;
        // Compared before the increment, so n is the number of counted rows ahead of the match,
        // which is 0 for the first.
        if (row.id == id) return n;
        ++n;
    }
    return -1;
}

// Takes a raw row index, not a settable position. The pointer leads into the description's own
// list, so the caller must not free it, and it lasts as long as the DevInfo does.
const UnitRow* DevInfo::UnitsOf(int rowIndex) const {
    // The limit is the length of the unit list, which may be shorter than the row list. The
    // resistor has 12 rows and 4 unit rows: index 3 gives the entry of w, and index 4 gives null
    // although row 4 exists. The test for negative values comes first so that the cast to size_t
    // below can't turn -1 into a huge index.
    if (rowIndex < 0 || rowIndex >= static_cast<int>(instanceUnits.size())) return nullptr;
    return &instanceUnits[static_cast<size_t>(rowIndex)];
}

// Returns null for a code without an entry, and that includes 1, 36, 54 and 55, which
// ModelClassToGroup does know. An entry that is found may still have a null description. These
// codes are not the m_modelClassCode numbers of the model cards: there 0 selects the resistor's
// deviation, while the resistor is 4 here.
const ModelClassEntry* FindModelClassEntry(ModelClass code) {
    // The loop variable is a reference so that the address returned is that of the table's own
    // element. With a copy, the pointer would dangle as soon as the function returned.
    for (const ModelClassEntry& entry : kTable) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

// Hands out the table itself, not a copy, for callers that go through all classes. The entries
// stand in ascending order of code, and some hold null pointers. The vector is filled during
// static initialization, so static initializers in other source files must not rely on it.
const std::vector<ModelClassEntry>& ModelClassTable() { return kTable; }

// Single codes are settled in the switch, then the range test takes the macro models, and what
// remains is kGroupPrimitive. Code 53 passes the switch and falls into the range, giving
// kGroupParamMacro; code 26 misses both and gives kGroupPrimitive. An unknown code also ends as
// kGroupPrimitive, so the result doesn't show that a code exists; FindModelClassEntry does.
ModelGroup ModelClassToGroup(ModelClass code) {
    switch (code) {
        case 1:
            return kGroupPlain;
        // The op-amp with supply terminals is a macro model like those from 44 to 53, but its code
        // lies outside that block, so it needs a case of its own. Without it, it would be grouped
        // as kGroupPrimitive.
        case 28:
            return kGroupParamMacro;
        // The kTable entry for this code has neither a class name nor a description, so the group
        // is what tells a caller how to treat it. The same holds for 57 below.
        case 35:
            return kGroupSubckt;
        case 36:
            return kGroupDigitalSubckt;
        case 54:
            return kGroupDigitalModel;
        case 55:
            return kGroupDigitalSubckt;
        case 57:
            return kGroupParamSubckt;
        case 59:
            return kGroupTwoPort;
        // The codes of the non-linear resistor, capacitor and inductor share one return. Their
        // descriptions have no parameter rows, so code that expects rows must not treat them as
        // primitives.
        case 60:
        case 61:
        case 62:
            return kGroupNonLinear;
        // Leaves the switch so that the range test below can decide. Returning a group here would
        // keep the codes 44 to 53 from ever reaching it.
        default:
            break;
    }
    // Both ends belong to the range: 44 is ZFFM and 53 is OPAMP3. Codes 54 and 55 have already
    // returned from the switch, so a macro model added with a code above 55 needs a case or a
    // range of its own.
    if (code >= 44 && code <= 53) return kGroupParamMacro;
    return kGroupPrimitive;
}

// Compares the name field only, as a whole and without regard to case, and returns null when
// nothing matches. "opamp" finds OPAMP and not OPAMP3, and "switch" doesn't match "CSwitch". The
// descriptions play no part, which matters because OPAMP and OPAMP3 share the same one.
const DevInfo* FindDevInfoByName(std::string_view name) {
    for (const DevInfo* info : kAllInfos) {
        if (EqualsNoCase(info->name, name)) return info;
    }
    return nullptr;
}

// The counting search behind DevInfo::SettableRowIndex, usable on a bare array of rows. The
// counter starts at 0 and only grows, so a negative n never matches, and an n at or beyond the
// number of counted rows runs off the end; both give -1.
int32_t FindSettableParamIndex(int32_t n, const ParamRow* rows, int32_t rowCount) {
    // Guards the loop below, which would otherwise read through a null pointer, and treats a
    // negative count as an empty array.
    if (rows == nullptr || rowCount <= 0) return -1;
    int32_t counted = 0;
    for (int32_t i = 0; i < rowCount; ++i) {
        if (!rows[i].IsCounted()) continue;
        // The counter is compared before it is raised, so n = 0 means the first counted row. The
        // answer is i, the place in the whole array, and not the counter.
        if (counted == n) return i;
        ++counted;
    }
    return -1;
}

// The same search for parameter definitions, which come as an array of pointers, so the flags are
// tested here directly. With three definitions of which the first and third are settable and the
// second is settable but redundant, n = 1 gives index 2 and n = 2 gives -1.
int32_t FindSettableParmDefnIndex(int32_t n, const CParmDefn* const* defns, int32_t count) {
    if (defns == nullptr || count <= 0) return -1;
    int32_t counted = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A null pointer gets flags of 0, lacks the settable bit and is skipped by the next test.
        // It still takes up its index, so the result stays true to the caller's array.
        const uint32_t flags = defns[i] != nullptr ? defns[i]->m_flags : 0;
        // Redundant definitions are aliases: ParseModelText reads such a name into the value of
        // the definition it stands for. Counting an alias would give it a position without a value
        // of its own and shift the positions of all definitions after it.
        if ((flags & kParamSettable) == 0 || (flags & kParamRedundant) != 0) continue;
        if (counted == n) return i;
        ++counted;
    }
    return -1;
}
