/*
 * Finds a device's pins by name, checks that they are there, and reads and writes their
 * three-valued levels. Lookups by a fixed set of names leave a null entry for a pin the model
 * lacks, while the reading and driving functions dereference every entry, so a presence check has
 * to come between the two. Drivers write only the new pair of a pin.
 */
#include "digitalmodels/DevicePins.h"

#include <algorithm>
#include <cstdio>

#include "digital/PinsValue.h"
#include "platform/Ui.h"

std::vector<TModelPin*> FindPins(const CDigitalModel& model,
                                 std::initializer_list<const char*> names) {
    std::vector<TModelPin*> pins;
    pins.reserve(names.size());
    const uint64_t stamp = model.PinListStamp();
    for (const char* name : names) pins.push_back(model.FindModelPin(name, stamp));
    return pins;
}

namespace {

// A name longer than 63 characters is cut, since snprintf keeps the last byte for the terminator.
std::string FormatPinName(const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

}  // namespace

std::vector<TModelPin*> NumberedPins(const CDigitalModel& model, const char* format, int first,
                                     int count) {
    std::vector<TModelPin*> pins;
    // A pin not found still takes its place, so entry i stands for number first + i.
    for (int i = 0; i < count; ++i)
        pins.push_back(model.FindModelPin(FormatPinName(format, first + i)));
    return pins;
}

std::vector<TModelPin*> PinsWhileFound(const CDigitalModel& model, const char* format, int first) {
    std::vector<TModelPin*> pins;
    // The pin count bounds the search, so a format without a number, which finds the same pin at
    // every step, still ends.
    for (int i = 0; i < model.GetPinCount(); ++i) {
        TModelPin* pin = model.FindModelPin(FormatPinName(format, first + i));
        if (pin == nullptr) break;
        pins.push_back(pin);
    }
    return pins;
}

bool AnyPinMissing(const std::vector<TModelPin*>& pins) {
    return std::any_of(pins.begin(), pins.end(),
                       [](const TModelPin* pin) { return pin == nullptr; });
}

void BoundPins::Rebind(const CDigitalModel& model, uint64_t stamp, const Layout& groups) {
    // Old pointers go first, and a first incomplete index equal to the group count stands for "all
    // complete".
    m_groups.assign(groups.size(), {});
    m_firstIncomplete = groups.size();
    size_t g = 0;
    for (const std::vector<const char*>& names : groups) {
        for (const char* name : names) m_groups[g].push_back(model.FindModelPin(name, stamp));
        // Recording just the first gap is enough to answer for any leading run of groups: with a
        // gap in group 2, CompleteOrReport passes a count of 2 and reports for 3.
        if (m_firstIncomplete == groups.size() && AnyPinMissing(m_groups[g])) m_firstIncomplete = g;
        ++g;
    }
    // Stored last, so a lookup that throws leaves the old stamp and the next Bind starts again.
    m_stamp = stamp;
}

bool BoundPins::Report(const char* message) {
    ShowMessage(message);
    return false;
}

bool PinsPresentOrReport(const std::vector<TModelPin*>& pins, const char* message) {
    // An empty list counts as complete.
    if (!AnyPinMissing(pins)) return true;
    ShowMessage(message);
    return false;
}

std::vector<TModelPin*> JoinPins(std::initializer_list<std::vector<TModelPin*>> groups) {
    std::vector<TModelPin*> all;
    for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
}

namespace {

template <typename List, typename Level>
int And3(const List& list, Level level) {
    bool allOnes = true;
    for (const auto& item : list) {
        const int value = level(item);
        // A 0 decides the AND even after an unknown: {-1, 0} gives 0, {1, -1} gives -1, and an
        // empty list gives 1.
        if (value == 0) return 0;
        if (value != 1) allOnes = false;
    }
    return allOnes ? 1 : -1;
}

int Itself(int level) { return level; }

}  // namespace

int LogicAnd3(const std::vector<int>& levels) { return And3(levels, Itself); }

int LogicAnd3(std::initializer_list<int> levels) { return And3(levels, Itself); }

int LogicAnd3(const std::vector<TModelPin*>& pins) {
    return And3(pins, [](const TModelPin* pin) { return pin->inputLevel; });
}

int LogicNor2(int a, int b) {
    // The test for 1 comes first because a 1 settles the NOR whatever the other term is: (1, -1)
    // gives 0, (0, -1) gives -1.
    if (a == 1 || b == 1) return 0;
    if (a != 0 || b != 0) return -1;
    return 1;
}

bool AnyInputUnknown(const TDevModel& model) {
    int ones = 0, zeros = 0, others = 0;
    model.CountInputLevels(ones, zeros, others);
    return others > 0;
}

int64_t KnownNumber(const std::vector<TModelPin*>& pins) {
    int64_t value = 0;
    for (size_t i = 0; i < pins.size(); ++i) {
        const int level = pins[i]->inputLevel;
        if (level != 0 && level != 1) return -1;
        // Levels 1, 0, 1 give 1 + 4 = 5. The shift is done in 64 bits, so pins from index 31 on
        // keep their weight; an empty list gives 0.
        value |= int64_t{level} << i;
    }
    return value;
}

void DriveRaw(TModelPin* pin, int level, int strength) {
    pin->newLevel = level;
    pin->newStrength = strength;
}

void FloatOutput(TModelPin* pin) { DriveRaw(pin, -1, 1); }

void DriveHigh(TModelPin* pin, bool openCollectorRule) {
    DriveRaw(pin, 1, openCollectorRule && pin->isOpenCollector != 0 ? 1 : 3);
}

void DriveAllHigh(const std::vector<TModelPin*>& pins, bool openCollectorRule) {
    for (TModelPin* pin : pins) DriveHigh(pin, openCollectorRule);
}

void DriveAll(const std::vector<TModelPin*>& pins, int level, int strength) {
    for (TModelPin* pin : pins) DriveRaw(pin, level, strength);
}

int64_t ReadKnownValue(const std::vector<TModelPin*>& pins) {
    // Must run before KnownNumber, which looks only at the input levels already stored in the
    // pins.
    ReadPinsValue(pins);
    return KnownNumber(pins);
}
