#pragma once
// Device kinds of the analog behaviors: the model class codes, the coarse
// model groups derived from them, the analog/digital domain of a pin, and
// the static device descriptors (terminals and parameter rows) of the
// engine's devices.
#include <cstdint>
#include <string_view>
#include <vector>

class CParmDefn;

// The device kind of a behavior, a part and a parts-database record.
using ModelClass = int16_t;

enum ModelClassCode : ModelClass {
    kClassPlain = 1,
    kClassVSource = 2,
    kClassGround = 3,
    kClassResistor = 4,
    kClassCapacitor = 5,
    kClassDiode = 6,
    kClassVoltmeter = 7,
    kClassAmmeter = 8,
    kClassCSource = 9,
    kClassInductor = 10,
    kClassTransformer = 16,
    kClassVCCS = 17,
    kClassVCVS = 18,
    kClassCCCS = 19,
    kClassCCVS = 20,
    kClassBJT = 26,
    kClassMOS = 27,
    kClassOpamp = 28,
    kClassJFET = 30,
    kClassMOS31 = 31,
    kClassMESFET = 32,
    kClassSwitch = 33,
    kClassCSwitch = 34,
    kClassSubckt = 35,
    kClassDigitalSubckt36 = 36,
    kClassLossyLine = 37,
    kClassTranline = 38,
    kClassASRC = 39,
    kClassURC = 40,
    kClassIndCoupling = 41,
    kClassMarker = 43,
    kClassZFFM = 44,
    kClassAPPL = 46,
    kClassCFFM = 47,
    kClassPWLM = 52,
    kClassOpamp3 = 53,
    kClassDigitalModel = 54,
    kClassDigitalSubckt = 55,
    kClassXRezer = 56,
    kClassParamSubckt = 57,
    kClassDigProbe = 58,
    kClassTwoPort = 59,
    kClassResistorNL = 60,
    kClassCapacitorNL = 61,
    kClassInductorNL = 62,
    kClassConductorNL = 64,
    kClassNetworkAnalyzer = 65,
    kClassBSIM4 = 72,
    kClassB3SOI = 73,
};

// The coarse kind of a behavior.
enum ModelGroup : int16_t {
    kGroupPrimitive = 0,
    kGroupSubckt = 2,
    kGroupParamMacro = 3,
    kGroupDigitalModel = 4,
    kGroupDigitalSubckt = 7,
    kGroupParamSubckt = 10,
    kGroupPlain = 11,
    kGroupTwoPort = 12,
    kGroupNonLinear = 13,
    kGroupNewSubckt = 17,  // cached only: a new, empty subcircuit behavior
};

enum PinDomain : int16_t {
    kDomainNotSet = 0,
    kDomainAnalog = 1,
    kDomainDigital = 2,
};

// Bits of a parameter row's data-type word; the low byte is the value type
// of the behavior's value for the row.
enum ParamRowFlags : uint32_t {
    kParamTypeMask = 0xFF,
    kParamFlag = 0x01,
    kParamInteger = 0x02,
    kParamReal = 0x04,
    kParamComplex = 0x08,
    kParamNode = 0x10,
    kParamString = 0x20,
    kParamInstance = 0x40,
    kParamCanBeAsked = 0x1000,
    kParamSettable = 0x2000,
    kParamVector = 0x8000,
    kParamRedundant = 0x10000,
    kParamPrincipal = 0x20000,
    kParamAC = 0x40000,
    kParamUninteresting = 0x2000000,
};

// One parameter row of a device: keyword, parameter id, data-type word,
// description.
struct ParamRow {
    const char* keyword;
    int32_t id;
    uint32_t dataType;
    const char* description;

    // A row the user may set: settable and not an alias of the row before.
    bool IsCounted() const {
        return (dataType & kParamSettable) != 0 && (dataType & kParamRedundant) == 0;
    }
    uint16_t ValueType() const { return static_cast<uint16_t>(dataType & kParamTypeMask); }
};

// Unit and default text of a parameter row, row for row.
struct UnitRow {
    const char* unit;
    const char* defaultText;
    int32_t word = 0;
};

// The static descriptor of one device kind.
struct DevInfo {
    const char* name;
    const char* description;
    std::vector<const char*> terminalNames;
    std::vector<ParamRow> instanceRows;
    // Model parameter rows are counted but not kept: nothing reads them.
    int32_t modelRowCount = 0;
    // 1 on the default device of its element letter.
    uint32_t flags = 0;
    // Covers the leading instance rows that carry a unit or a default.
    std::vector<UnitRow> instanceUnits;

    int TerminalCount() const { return static_cast<int>(terminalNames.size()); }
    int InstanceRowCount() const { return static_cast<int>(instanceRows.size()); }
    // Row index of the n-th counted row, -1 when there is none.
    int SettableRowIndex(int n) const;
    // Row index of the counted row with that id, -1 when there is none.
    int FindSettableRowById(int32_t id) const;
    // Position among the counted rows of the counted row with that id.
    int FindSettableListIndexById(int32_t id) const;
    // The unit row of an instance row, null beyond the units table.
    const UnitRow* UnitsOf(int rowIndex) const;
};

// What the factory and the descriptor attachment know of one code.
struct ModelClassEntry {
    ModelClass code;
    // Run-time class name of the behavior the factory makes; null: none.
    const char* className;
    // The descriptor attached; null: none.
    const DevInfo* devInfo;
    int32_t modelAllowed;
    int32_t modelRequired;
};

// The entry of a code, null for a code without one.
const ModelClassEntry* FindModelClassEntry(ModelClass code);
// Every code of the table, in code order.
const std::vector<ModelClassEntry>& ModelClassTable();

// The coarse kind of a model class code.
ModelGroup ModelClassToGroup(ModelClass code);

// The descriptor of a device by its name, ignoring case; null when none.
const DevInfo* FindDevInfoByName(std::string_view name);

// Index of the n-th (from 0) row with settable set and redundant clear; -1
// when there are fewer, or no rows. Only the flags are read.
int32_t FindSettableParamIndex(int32_t n, const ParamRow* rows, int32_t rowCount);
// The same rule over parameter definitions' flags words.
int32_t FindSettableParmDefnIndex(int32_t n, const CParmDefn* const* defns, int32_t count);
