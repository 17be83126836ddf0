/*
 * Reads the object table of an older circuit strictly in file order into OldDeviceRecord objects.
 * ReadOldObjectTable walks the slots and hands each filled one to ReadOldDeviceRecord, which reads
 * the shared part through ReadCommon and then the tail that ReaderOf picks for the type code.
 * Records carry no length of their own, so every field must be consumed even when its value is
 * dropped, or all later reads shift. A subcircuit tail calls the table reader again for its inner
 * circuit. The shared OldReadContext carries the version, which decides most field layouts, along
 * with the nesting depth and the abort flag. Data that cannot be followed ends the read with
 * OldCircuitError.
 */
#include "interchange/OldLogicRecords.h"

#include <cmath>
#include <cstring>

#include "model/Wire.h"
#include "platform/Archive.h"
#include "platform/Ui.h"

namespace {

constexpr size_t kNameField = 20;
constexpr size_t kLabelField = 11;

// Throws before a read would run past the data. The helpers below call it first, so a short file
// ends in OldCircuitError at the field that is cut off.
void Need(Archive& ar, size_t bytes) {
    if (ar.Position() + bytes > ar.Bytes().size()) throw OldCircuitError("past the end");
}

// The result is signed, which lets callers test for -1 or any negative value as an empty marker.
// Calls that ignore the result step over a field.
int16_t Word(Archive& ar) {
    Need(ar, 2);
    return ar.ReadShort();
}
uint8_t Byte(Archive& ar) {
    Need(ar, 1);
    return ar.ReadByte();
}
int32_t Long(Archive& ar) {
    Need(ar, 4);
    return ar.ReadLong();
}
// The length is checked before the scratch buffer is allocated, so a wild count throws instead of
// asking for that much memory.
void Skip(Archive& ar, size_t bytes) {
    Need(ar, bytes);
    std::vector<uint8_t> scratch(bytes);
    if (bytes > 0) ar.ReadRaw(scratch.data(), bytes);
}
void Words(Archive& ar, int n) {
    for (int i = 0; i < n; ++i) Word(ar);
}

// A 16-bit length and that many characters, kept up to the field's size.
std::string Counted(Archive& ar, size_t field = 2000) {
    // The length is taken as unsigned: the bytes FF FF mean 65535 characters, not -1.
    const uint16_t length = static_cast<uint16_t>(Word(ar));
    Need(ar, length);
    std::string text(length, '\0');
    if (length > 0) ar.ReadRaw(text.data(), length);
    // Shortened only after the whole text was read, so the file position moves by the stored
    // length and not by the kept one.
    if (text.size() > field) text.resize(field);
    return text;
}

// A fixed field of `bytes` characters; the text ends at the first zero.
std::string Fixed(Archive& ar, size_t bytes, size_t keep) {
    Need(ar, bytes);
    std::string raw(bytes, '\0');
    ar.ReadRaw(raw.data(), bytes);
    // c_str() guarantees a closing zero, so a field filled to its last byte keeps all its
    // characters, while "CLK" followed by zeros gives "CLK".
    raw.resize(std::strlen(raw.c_str()));
    if (raw.size() > keep) raw.resize(keep);
    return raw;
}

// A scaled value (mantissa, suffix, power of ten) and a word after it.
double ValueField(Archive& ar) {
    // The twelve bytes are a 4-byte float, 4 bytes stepped over, and two words. A mantissa of 1.5
    // with power 3 gives 1500.
    Need(ar, 12);
    const float mantissa = ar.ReadFloat();
    Skip(ar, 4);
    const int16_t power = ar.ReadShort();
    ar.ReadShort();
    const double v = static_cast<double>(mantissa) * std::pow(10.0, power);
    // A damaged mantissa or an extreme power can give infinity or NaN; zero is used instead so
    // neither spreads into delays and periods.
    return std::isfinite(v) ? v : 0.0;
}

// A count the bytes left could still hold, `each` bytes an entry at least.
int CheckedCount(Archive& ar, int count, size_t each) {
    if (count < 0) throw OldCircuitError("negative count");
    // With `each` at zero this checks only the sign, for callers that test the real size
    // themselves. Otherwise it must come before any table is sized from the count.
    Need(ar, static_cast<size_t>(count) * each);
    return count;
}

// Matches by prefix, and the first hit wins. "St" must be tested before "S", or a name starting
// with "St" would give 2 instead of 0. A name with no listed prefix gives 7, and an empty one 255.
uint8_t FamilyFromName(const std::string& name) {
    if (name.empty()) return 255;
    if (name.rfind("St", 0) == 0) return 0;
    if (name.rfind("LS", 0) == 0) return 1;
    if (name.rfind("F", 0) == 0) return 6;
    if (name.rfind("HCT", 0) == 0) return 4;
    if (name.rfind("S", 0) == 0) return 2;
    return 7;
}

// The tables of both groups, with their defaults.
void CreatePinTables(OldDeviceRecord& r) {
    const int models = r.modelPinsA + r.modelPinsB;
    const int externals = r.extPinsA + r.extPinsB;
    r.modelPins.assign(static_cast<size_t>(models), {});
    for (int k = 0; k < models; ++k) {
        const int g = k < r.modelPinsA ? 0 : 1;
        r.modelPins[static_cast<size_t>(k)].group = static_cast<uint8_t>(g);
        r.modelPins[static_cast<size_t>(k)].indexInGroup =
            static_cast<int16_t>(g == 0 ? k : k - r.modelPinsA);
    }
    r.extPins.assign(static_cast<size_t>(externals), {});
    for (int k = 0; k < externals; ++k) {
        const int g = k < r.extPinsA ? 0 : 1;
        const int j = g == 0 ? k : k - r.extPinsA;
        OldExtPin& pin = r.extPins[static_cast<size_t>(k)];
        // Default places: group A at x = 0, group B at x = 5, each counting down from row 2. Two A
        // pins and one B pin land at (0,2), (0,3) and (5,2). Gate and bus tails replace parts of
        // these defaults.
        pin.x = static_cast<int16_t>(5 * g);
        pin.y = static_cast<int16_t>(j + 2);
        pin.firstModelPin = static_cast<int16_t>(j);
    }
}

// Steps over an attached behavior record and keeps nothing of it. Kinds other than 1 and 2 end
// after the two texts.
void ReadBehaviorRecord(Archive& ar, int kind) {
    Skip(ar, 3);
    Counted(ar);
    Counted(ar);
    if (kind != 1 && kind != 2) return;
    Word(ar);
    const int slots = CheckedCount(ar, Word(ar), 2);
    for (int i = 0; i < slots; ++i) {
        // An empty slot is just its negative marker, which is why the slot count is checked at two
        // bytes an entry.
        if (Word(ar) < 0) continue;
        Skip(ar, 6 * 12 + 2);
        Counted(ar);
        Byte(ar);
    }
    Skip(ar, 7 * 12);
    Counted(ar);
    Word(ar);
    if (kind == 2) Skip(ar, 3 * 12 + 4);
}

void ReadCommon(Archive& ar, OldReadContext& c, OldDeviceRecord& r) {
    const int v = c.version;
    if (v >= 3) r.familyName = Counted(ar, kNameField);
    r.modelPinsA = Word(ar);
    r.modelPinsB = Word(ar);
    r.extPinsA = Word(ar);
    r.extPinsB = Word(ar);
    r.firstCount = r.modelPinsA;
    const int models = r.modelPinsA + r.modelPinsB, externals = r.extPinsA + r.extPinsB;
    // Each count is tested by itself, since a negative one could hide in a positive sum and then
    // upset the group split in CreatePinTables.
    if (r.modelPinsA < 0 || r.modelPinsB < 0 || r.extPinsA < 0 || r.extPinsB < 0)
        throw OldCircuitError("negative pin count");
    // In every version each pin takes at least one word further on, so two bytes a pin is a lower
    // bound that holds before the tables are allocated.
    CheckedCount(ar, models + externals, 2);
    CreatePinTables(r);
    if (v >= 3) {
        r.family = FamilyFromName(r.familyName);
    } else if (v == 2) {
        // Version 2 stores the family as a number and only its low byte counts: 0x0107 gives 7.
        r.family = static_cast<uint8_t>(Word(ar) & 0xff);
    } else {
        // Version 0 keeps no family either; it reads as version 1 does.
        r.family = 0;
        r.orientation = 0;
        r.options[0] = r.options[1] = -1;
    }
    if (v >= 2) {
        r.orientation = Word(ar);
        // Only version 2 gets here, and it alone stores the three option words. In other versions
        // they stay at -1, which GateTail depends on.
        if (v < 3) {
            if (r.orientation < 0 || r.orientation > 2) r.orientation = 0;
            for (int16_t& option : r.options) option = Word(ar);
        }
        Word(ar);
        // Orientations 1 and 2 of version 2 both become 6, and 0 stays 0. Version 3 keeps its word
        // as read.
        if (v == 2 && r.orientation > 0) r.orientation = 6;
    }
    r.x = Word(ar);
    r.y = Word(ar);
    for (OldModelPin& pin : r.modelPins) {
        pin.wire = Word(ar);
        // Version 0 matches none of these branches: its model pins hold the wire word alone, and
        // delaysSet stays false to tell that from a stored delay of zero.
        if (v == 1) {
            // Version 1 stores whole units ten times the record's 0.1 ns, so a word of 7 becomes
            // 70.
            pin.riseDelay = Word(ar) * 10.0;
            pin.fallDelay = Word(ar) * 10.0;
            pin.delaysSet = true;
        } else if (v == 2) {
            Skip(ar, 2);
            pin.riseDelay = Long(ar);
            pin.fallDelay = Long(ar);
            pin.delaysSet = true;
            Skip(ar, 6);
        } else if (v >= 3) {
            pin.riseDelay = ValueField(ar);
            pin.fallDelay = ValueField(ar);
            pin.delaysSet = true;
            pin.delayCategory = Byte(ar);
            // Only reported: the value is kept and the read goes on, as the byte's size does not
            // depend on it.
            if (pin.delayCategory > 3) ShowMessage("DelayCat out of range");
            Skip(ar, 2);
            Word(ar);
        }
    }
    for (OldExtPin& pin : r.extPins) {
        pin.vertex = Word(ar);
        if (v >= 2) Word(ar);
    }
    if (v >= 3) {
        Word(ar);
        // A negative word announces a behavior record; otherwise nothing follows. Its kind byte
        // comes after one more word and is read before the body.
        if (Word(ar) < 0) {
            Word(ar);
            ReadBehaviorRecord(ar, Byte(ar));
        }
    }
}

// Keeps nothing. Version 3 has 46 bytes here (three words, three 12-byte values, two words),
// version 2 has 4, and older versions none.
void OptionsTail(Archive& ar, int v) {
    if (v >= 3) {
        Words(ar, 3);
        for (int i = 0; i < 3; ++i) ValueField(ar);
    } else if (v == 2) {
        Words(ar, 2);
    }
    if (v >= 3) Words(ar, 2);
}

void LinkTail(Archive& ar, int v) {
    OptionsTail(ar, v);
    if (v >= 3) Words(ar, 2);
}

void GateTail(Archive& ar, int v, OldDeviceRecord& r) {
    r.gateFlag = Word(ar);
    if (v >= 3) {
        r.gateStyle = Word(ar);
        Word(ar);
    } else {
        // Older files derive the style from the third option: 1 gives style 0, 0 gives 1. Versions
        // 0 and 1 never read the option, so its default of -1 gives 2.
        r.gateStyle = static_cast<int16_t>(1 - r.options[2]);
    }
    if (r.gateStyle == 0) {
        if (r.name == "&  ")
            r.name = ">=1";
        else if (r.name == ">=1")
            r.name = "&  ";
    }
    // Inputs on rows 1 to n, the middle row left free for an even n; the
    // first output in the middle.
    const int n = r.extPinsA;
    // Four inputs take rows 1, 2, 4 and 5 with the output on row 3; three inputs take rows 1, 2
    // and 3 with the output on row 2.
    for (int j = 0; j < n; ++j) {
        int row = j + 1;
        if (n % 2 == 0 && j >= n / 2) ++row;
        r.extPins[static_cast<size_t>(j)].y = static_cast<int16_t>(row);
    }
    if (r.extPinsB > 0) r.extPins[static_cast<size_t>(n)].y = static_cast<int16_t>((n + 2) / 2);
}

// A bus tap's connection list: (start, count) entries in their slots.
std::vector<std::pair<int16_t, int16_t>> TapTable(Archive& ar) {
    std::vector<std::pair<int16_t, int16_t>> entries;
    const int slots = CheckedCount(ar, Word(ar), 2);
    Word(ar);
    for (int i = 0; i < slots; ++i) {
        // Empty slots are dropped, so the returned list is dense and keeps only the order of the
        // entries, not their slot numbers.
        if (Word(ar) == -1) continue;
        const int16_t start = Word(ar);
        // The start is read into a local first because C++ does not fix the order in which two
        // arguments of one call are evaluated; two reads there could swap start and count.
        entries.emplace_back(start, Word(ar));
    }
    return entries;
}

void BusTail(Archive& ar, int v, OldDeviceRecord& r) {
    // Replaces the one-to-one pin mapping of CreatePinTables with the stored one, since one
    // external bus pin can cover a run of model pins.
    for (OldExtPin& pin : r.extPins) {
        pin.firstModelPin = Word(ar);
        pin.modelPinCount = Word(ar);
    }
    for (OldModelPin& pin : r.modelPins) pin.indexInGroup = Word(ar);
    if (v >= 3) {
        r.busMode = Word(ar);
        // Each table holds at least its slot count and one further word, hence four bytes. Before
        // version 3 no tables are stored, and busMode keeps its default of 1.
        const int tables = CheckedCount(ar, Word(ar), 4);
        for (int i = 0; i < tables; ++i) r.busTaps.push_back(TapTable(ar));
    }
}

void PortTail(Archive& ar, int v, OldDeviceRecord& r, size_t keep) {
    r.name = Fixed(ar, 25, keep);
    r.width = Word(ar);
    if (v >= 3) {
        r.portMode = static_cast<int16_t>(Word(ar) & 1);
        // Only the low byte is the flag, so a word of 0x0100 reads as false.
        r.bidirectional = (Word(ar) & 0xff) != 0;
    }
}

void InputTail(Archive& ar, int v, OldDeviceRecord& r) {
    if (v >= 3) {
        PortTail(ar, v, r, kNameField);
    } else {
        r.name = Fixed(ar, 25, kNameField);
        r.width = Word(ar);
    }
}

// Declared ahead because nodes and expressions call each other.
void ReadNode(Archive& ar, OldReadContext& c, int depth);

// Each operand is preceded by a word that is zero when the operand is absent, so an expression may
// have none, one or two.
void ReadExpression(Archive& ar, OldReadContext& c, int depth) {
    if (Word(ar) != 0) ReadNode(ar, c, depth + 1);
    if (Word(ar) != 0) ReadNode(ar, c, depth + 1);
    Word(ar);
    Word(ar);
}

void ReadNode(Archive& ar, OldReadContext& c, int depth) {
    // The depth comes from the file, so this limit keeps the recursion from exhausting the stack.
    // The roots start at 0, and depth 256 is the last one accepted.
    if (depth > 256) throw OldCircuitError("equation too deep");
    if (Word(ar) != 0) {
        Counted(ar);
        Words(ar, 2);
    } else {
        ReadExpression(ar, c, depth);
    }
}

void PldTail(Archive& ar, OldReadContext& c, OldDeviceRecord& r) {
    const int v = c.version;
    if (v >= 3) {
        r.pldMode = Word(ar);
        for (size_t i = 0; i < r.extPins.size(); ++i) r.extPins[i].name = Counted(ar, 10);
        const int slots = CheckedCount(ar, Word(ar), 2);
        Word(ar);
        for (int i = 0; i < slots; ++i) {
            if (Word(ar) == -1) continue;
            Counted(ar);
            Word(ar);
            // Seventeen flags, each followed by a second word only when its low byte is nonzero,
            // so the entry's size varies and cannot be skipped in one step.
            for (int k = 0; k < 17; ++k)
                if ((Word(ar) & 0xff) != 0) Word(ar);
        }
        // Modes other than 0 and 1 store pairs of expression trees, each pair announced by a
        // nonzero word and the list closed by a zero. Modes 0 and 1 store a matrix of words
        // instead.
        if (r.pldMode != 0 && r.pldMode != 1) {
            while (Word(ar) != 0) {
                ReadNode(ar, c, 0);
                ReadNode(ar, c, 0);
            }
        } else {
            // Rows and columns are checked only for sign here, because the space needed depends on
            // their product, which is checked below.
            const int rows = CheckedCount(ar, Word(ar), 0);
            const int columns = CheckedCount(ar, Word(ar), 0);
            Word(ar);
            Need(ar, static_cast<size_t>(rows) * static_cast<size_t>(columns) * 2);
            Skip(ar, static_cast<size_t>(rows) * static_cast<size_t>(columns) * 2);
        }
        Words(ar, static_cast<int>(r.modelPins.size()));
        for (OldExtPin& pin : r.extPins) pin.firstModelPin = Word(ar);
    } else {
        r.name = Fixed(ar, 30, kNameField);
        const int rows = CheckedCount(ar, Word(ar), 0);
        for (OldExtPin& pin : r.extPins) pin.name = Fixed(ar, 10, 10);
        // The old matrix has one column of words for each external pin, so only the row count is
        // stored. Such a part is always read as mode 0.
        Need(ar, r.extPins.size() * static_cast<size_t>(rows) * 2);
        Skip(ar, r.extPins.size() * static_cast<size_t>(rows) * 2);
        r.pldMode = 0;
    }
}

void ReadNestedWires(Archive& ar, OldDeviceRecord& r) {
    const int16_t size = Word(ar);
    Word(ar);
    r.nestedWireSlots = static_cast<int16_t>(CheckedCount(ar, size, 2));
    r.nestedWires.assign(static_cast<size_t>(r.nestedWireSlots), {});
    for (OldNestedWire& wire : r.nestedWires) {
        // An empty slot keeps its entry with `present` false, so a wire's position in the list
        // stays equal to its slot number.
        if (Word(ar) == -1) continue;
        wire.present = true;
        // The wire's own old form: a count, then (part, group, pin) each.
        const int refs = CheckedCount(ar, Word(ar), 6);
        wire.pins.reserve(static_cast<size_t>(refs));
        for (int k = 0; k < refs; ++k) wire.pins.push_back(PinRef::Read(ar));
    }
}

// Reads the outer pins first, then the whole inner circuit as a table of its own, then the inner
// wires. The inner table follows the same version and context as the outer one.
void SubcircuitTail(Archive& ar, OldReadContext& c, OldDeviceRecord& r) {
    const int v = c.version;
    if (v >= 3) {
        r.name = Counted(ar, kNameField);
    } else {
        r.name = Fixed(ar, 30, kNameField);
        // Overrides the family ReadCommon found; 7 is also what FamilyFromName gives a name it
        // does not match.
        r.family = 7;
    }
    const int models = static_cast<int>(r.modelPins.size());
    for (OldExtPin& pin : r.extPins) {
        pin.name = Fixed(ar, 10, 10);
        pin.firstModelPin = Word(ar);
        pin.modelPinCount = Word(ar);
        Word(ar);
    }
    Words(ar, models);
    for (OldModelPin& pin : r.modelPins) {
        // Overwrites the wire ReadCommon read for the same pin; this later value is the one that
        // stays.
        pin.wire = Word(ar);
        Word(ar);
    }
    // Counted before the inner read, so 32 levels pass and the 33rd throws. It is lowered again
    // afterwards, so subcircuits side by side do not add up.
    if (++c.nesting > OldReadContext::kMaxNesting) throw OldCircuitError("nested too deep");
    r.nested = std::make_unique<OldObjectTable>();
    ReadOldObjectTable(ar, c, *r.nested);
    ReadNestedWires(ar, r);
    --c.nesting;
}

void MemoryTail(Archive& ar, int v, OldDeviceRecord& r) {
    if (v >= 3) {
        Long(ar);
        Counted(ar);
        Counted(ar);
    }
    auto label = [&] {
        if (v >= 1) r.secondLabel = Fixed(ar, 11, kLabelField);
    };
    // Stored contents follow only in version 3 and only when the word is 4. The && keeps that word
    // from being read in older versions, which do not have it.
    auto ram = [&](size_t bytes) {
        if (v >= 3 && Word(ar) == 4) Skip(ar, bytes);
    };
    // Types 4, 50 and 122 always carry their contents, followed by a label from version 1 on;
    // types 5, 54 and 121 carry them on condition. The bytes are stepped over, and only the label
    // is kept.
    switch (r.type) {
        case 4:
            Skip(ar, 64);
            label();
            break;
        case 5:
            ram(64);
            break;
        case 50:
            Skip(ar, 1024);
            label();
            break;
        case 54:
            ram(2048);
            break;
        case 122:
            Skip(ar, 8192);
            label();
            break;
        case 121:
            ram(8192);
            break;
        default:
            break;
    }
}

// The layouts that can follow the common part of a record. Several type codes share one layout.
enum class Reader {
    None,
    Plain,
    Options,
    Link,
    OptionsTable,
    TwoLongs,
    Gate,
    Bus,
    Port,
    InputLike,
    Output,
    Keypad,
    Label,
    Clock,
    Supply,
    Memory,
    Pld,
    Subcircuit
};

// The one place that ties a type code to its layout. HasOldRecordReader and ReadOldDeviceRecord
// both ask it, so they cannot disagree about which types can be read. A new layout also needs its
// case in the switch of ReadOldDeviceRecord.
Reader ReaderOf(uint8_t type) {
    switch (type) {
        case 3:
        case 9:
        case 11:
        case 12:
        case 13:
        case 21:
        case 22:
        case 26:
        case 27:
        case 29:
        case 30:
        case 31:
        case 33:
        case 34:
        case 35:
        case 38:
        case 39:
        case 42:
        case 49:
        case 51:
        case 52:
        case 53:
        case 83:
        case 84:
        case 85:
        case 88:
        case 92:
        case 109:
        case 110:
        case 115:
        case 124:
        case 125:
            return Reader::Plain;
        case 2:
        case 6:
        case 23:
        case 28:
        case 36:
        case 37:
        case 40:
        case 41:
        case 46:
        case 98:
        case 99:
        case 101:
        case 102:
        case 111:
        case 112:
        case 113:
        case 114:
        case 120:
            return Reader::Options;
        case 24:
        case 25:
        case 44:
        case 47:
        case 48:
        case 100:
        case 103:
            return Reader::Link;
        case 106:
        case 116:
        case 117:
        case 118:
        case 119:
            return Reader::OptionsTable;
        case 104:
            return Reader::TwoLongs;
        case 18:
        case 19:
        case 20:
        case 32:
        case 43:
        case 45:
        case 81:
        case 82:
        case 93:
        case 94:
        case 95:
        case 107:
        case 123:
            return Reader::Gate;
        case 0:
        case 1:
        case 96:
            return Reader::Bus;
        case 105:
        case 108:
            return Reader::Port;
        case 15:
        case 127:
        case 128:
            return Reader::InputLike;
        case 16:
            return Reader::Output;
        case 126:
            return Reader::Keypad;
        case 97:
            return Reader::Label;
        case 7:
            return Reader::Clock;
        case 8:
            return Reader::Supply;
        case 4:
        case 5:
        case 50:
        case 54:
        case 121:
        case 122:
            return Reader::Memory;
        case 10:
            return Reader::Pld;
        case 14:
            return Reader::Subcircuit;
        default:
            if (type >= 58 && type <= 79) return Reader::Gate;
            return Reader::None;
    }
}

}  // namespace

bool HasOldRecordReader(uint8_t type) { return ReaderOf(type) != Reader::None; }

std::unique_ptr<OldDeviceRecord> ReadOldDeviceRecord(Archive& ar, OldReadContext& c, uint8_t type) {
    const Reader reader = ReaderOf(type);
    // Without a known layout the end of the record cannot be found, so the read stops here instead
    // of skipping the part.
    if (reader == Reader::None) throw OldCircuitError("type without reader");
    const int v = c.version;
    auto r = std::make_unique<OldDeviceRecord>();
    r->type = type;
    if (type == 120) ShowMessage("The 7489 is no longer supported.");
    // These types have 17 bytes ahead of the common part in every version, so they must be
    // consumed before ReadCommon.
    if (reader == Reader::OptionsTable) {
        Words(ar, 8);
        Byte(ar);
    }
    ReadCommon(ar, c, *r);
    switch (reader) {
        case Reader::Plain:
            break;
        case Reader::Options:
            OptionsTail(ar, v);
            break;
        case Reader::Link:
        case Reader::OptionsTable:
            LinkTail(ar, v);
            break;
        case Reader::TwoLongs:
            OptionsTail(ar, v);
            Long(ar);
            Long(ar);
            break;
        case Reader::Gate:
            GateTail(ar, v, *r);
            break;
        case Reader::Bus:
            BusTail(ar, v, *r);
            break;
        case Reader::Port:
            PortTail(ar, v, *r, kNameField);
            break;
        case Reader::InputLike:
            InputTail(ar, v, *r);
            break;
        case Reader::Output:
            if (v >= 3)
                PortTail(ar, v, *r, kNameField);
            else
                r->name = Fixed(ar, 25, 19);
            break;
        case Reader::Keypad:
            InputTail(ar, v, *r);
            ValueField(ar);
            break;
        case Reader::Label:
            r->name = Fixed(ar, 25, kNameField);
            break;
        case Reader::Clock:
            if (v >= 3) {
                PortTail(ar, v, *r, kNameField);
                r->period = ValueField(ar);
                r->highTime = ValueField(ar);
                // The port's name was already read by PortTail; this later text replaces it.
                r->name = Counted(ar, kNameField);
            } else {
                r->period = Long(ar);
                // Older files store only the period, so the high time is half of it: 1000 gives
                // 500.
                r->highTime = r->period / 2;
                r->name = "Clock";
            }
            break;
        case Reader::Supply: {
            const bool vcc = Word(ar) == 1;
            r->secondLabel = vcc ? "Vcc" : "Gnd";
            // Older files place the symbol differently. A Vcc at (10,10) moves to (12,9), and a
            // Gnd there to (12,11).
            if (v < 3) {
                r->x = static_cast<int16_t>(r->x + 2);
                r->y = static_cast<int16_t>(r->y + (vcc ? -1 : 1));
            }
            break;
        }
        case Reader::Memory:
            MemoryTail(ar, v, *r);
            break;
        case Reader::Pld:
            // Version 3 puts a long and two texts ahead of this tail and the subcircuit's.
            // MemoryTail reads the same three fields itself.
            if (v >= 3) {
                Long(ar);
                Counted(ar);
                Counted(ar);
            }
            PldTail(ar, c, *r);
            break;
        case Reader::Subcircuit:
            if (v >= 3) {
                Long(ar);
                Counted(ar);
                Counted(ar);
            }
            SubcircuitTail(ar, c, *r);
            break;
        case Reader::None:
            break;
    }
    return r;
}

void ReadOldObjectTable(Archive& ar, OldReadContext& c, OldObjectTable& table) {
    table.size = Word(ar);
    table.count = Word(ar);
    if (table.size < 0) throw OldCircuitError("negative size");
    if (table.size > 5000) {
        const MsgAnswer answer = ShowMessage(
            "Over 5000 device models... are you sure that this is a logic simulator circuit? (no "
            "will abort the open operation)",
            MsgButtons::YesNo, MsgIcon::Question);
        // Declining leaves the table without records and is not an error. The flag sits in the
        // shared context, so a refusal in an inner circuit also ends the loops of the tables
        // around it.
        if (answer != MsgAnswer::Yes) {
            c.abort = true;
            return;
        }
    }
    // Even an empty slot takes its marker word, so two bytes a slot is the least a valid table can
    // need.
    CheckedCount(ar, table.size, 2);
    // Cleared before resizing so that every slot starts out null, even when the table was filled
    // before.
    table.records.clear();
    table.records.resize(static_cast<size_t>(table.size));
    for (int i = 0; i < table.size && !c.abort; ++i) {
        // A negative marker is an empty slot with nothing after it, and its entry stays null.
        // Record positions therefore match the file's slot numbers.
        if (Word(ar) < 0) continue;
        const uint8_t type = Byte(ar);
        std::unique_ptr<OldDeviceRecord> record = ReadOldDeviceRecord(ar, c, type);
        record->slot = static_cast<int16_t>(i);
        // An unnamed label is read for its place in the file and kept by no part.
        if (type == 97) continue;
        table.records[static_cast<size_t>(i)] = std::move(record);
    }
}
