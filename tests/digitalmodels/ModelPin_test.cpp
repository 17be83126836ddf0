/*
 * Tests the pin of a digital model in three areas: which delay it answers, how it is copied and
 * created, and the exact bytes of its stored record. The delay tests start with a lone pin, then
 * add the circuit's settings, and end with a running source and probe. For the record, PinRecord
 * writes the bytes by hand for a chosen file version, and they are compared with what the pin
 * writes or given to it to read. Delays are counted in ticks of a tenth of a nanosecond.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "digital/DigitalOptions.h"
#include "digital/digital_support.h"
#include "digitalmodels/DigitalModelPin.h"
#include "parts/ModelPinFactory.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// ---- delays ---------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    // The rows use 0 for minimum, 1 for typical, 2 for maximum and 3 for custom; 7 is not a mode
    // and must give 0 ticks.
    int pinMode;
    // An empty text leaves the delay unset, which is not the same as "0". An unset delay can be
    // derived from the other two, while a zero is a value and may turn up as a divisor.
    const char* min;
    const char* typ;
    const char* max;
    const char* actual;
    int64_t ticks;
    // The text is "x" where the delay of the chosen mode is unset, even if the ticks can be
    // derived. In mode 3 it stays "10e-9" also when the actual delay is 3n.
    const char* text;
};

// An unset typical delay is the mean of the others: (2 + 6) / 2 = 4 ns, 40 ticks. An unset minimum
// is typical squared over maximum, 4 * 4 / 8 = 2 ns, and an unset maximum is typical squared over
// minimum, 4 * 4 / 2 = 8 ns. When the divisor is zero, the typical delay is taken. For 5 us the
// square is 50000 * 50000 = 2.5e9, too large for a signed 32-bit number.
TEST(ModelPinDelays, ByThePinsOwnMode) {
    const DelayCase cases[] = {
        {"defaults, typical", 1, "0", "0", "0", "10e-9", 0, "0"},
        {"typical from min and max", 1, "2n", "", "6n", "", 40, "x"},
        {"minimum from typical and maximum", 0, "", "4n", "8n", "", 20, "x"},
        {"maximum from typical and minimum", 2, "2n", "4n", "", "", 80, "x"},
        {"custom unset", 3, "", "", "", "", 0, "10e-9"},
        {"custom set", 3, "", "", "", "3n", 30, "10e-9"},
        {"mode 7", 7, "1n", "1n", "1n", "1n", 0, "x"},
        {"minimum, zero divisor: the typical delay", 0, "", "4n", "0", "", 40, "x"},
        {"maximum, zero divisor: the typical delay", 2, "0", "4n", "", "", 40, "x"},
        {"5 us squared does not wrap", 0, "", "5u", "5u", "", 50000, "x"},
        {"maximum of 5 us", 2, "5u", "5u", "", "", 50000, "x"},
    };
    for (const DelayCase& k : cases) {
        TModelPin pin;
        pin.delayMode = k.pinMode;
        pin.tplhMin.Parse(k.min);
        pin.tplhTyp.Parse(k.typ);
        pin.tplhMax.Parse(k.max);
        pin.actualTplh.Parse(k.actual);
        EXPECT_EQ(pin.GetTplhTicks(), k.ticks) << k.name;
        EXPECT_EQ(pin.GetTplhText(), k.text) << k.name;
    }
}

TEST(ModelPinDelays, TheCircuitDecidesUnlessTheModelOverrides) {
    struct Case {
        int overrideDelays;
        bool useDeviceDelays;
        int64_t ticks;
    };
    // Pin: typical 1 ns, maximum 9 ns; circuit: maximum.
    const Case cases[] = {{0, true, 10}, {1, true, 90}, {0, false, 90}, {1, false, 90}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* gate = c.Add("U1", 58, kNandPins, "1n");
        TModelPin* y = gate->FindModelPin("Y");
        y->tphlMax.Parse("9n");
        c.doc.delayMode = kDelayMaximum;
        c.doc.overrideDelays = k.overrideDelays;
        gate->useDeviceDelays = k.useDeviceDelays;
        EXPECT_EQ(y->GetTphlTicks(), k.ticks) << k.overrideDelays << k.useDeviceDelays;
    }
}

// The same digits mean different things in the two places: "60" in the circuit's options is 60 ns,
// or 600 ticks, and "0.5" is 5 ticks, while the pin's "10e-9" is in seconds and gives 100. A
// suffix is accepted as well, so "7n" gives 70.
TEST(ModelPinDelays, TheCircuitsCustomDelays) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins, "1n");
    gate->useDeviceDelays = false;
    c.doc.delayMode = kDelayCustom;
    TModelPin* y = gate->FindModelPin("Y");
    EXPECT_EQ(y->GetTplhTicks(), 0) << "unset custom delay";
    // The circuit's are ns as typed in its options; a pin's own are seconds.
    SetCustomDelay(c.doc.customTplh, "7n");
    EXPECT_EQ(y->GetTplhTicks(), 70);
    SetCustomDelay(c.doc.customTplh, "60");
    SetCustomDelay(c.doc.customTphl, "0.5");
    EXPECT_EQ(y->GetTplhTicks(), 600);
    EXPECT_EQ(y->GetTphlTicks(), 5);
    // Both lines are needed to reach the pin's own custom delay: the first takes the choice away
    // from the circuit, and the second selects custom on the pin.
    gate->useDeviceDelays = true;
    y->delayMode = kDelayCustom;
    y->actualTplh.Parse("10e-9");
    EXPECT_EQ(y->GetTplhTicks(), 100) << "the pin's own custom delay";
}

// A running source's output delay after each change of what the delay
// depends on: the pin's values however they are set, its mode and kind, the
// model's and the circuit's choices and the circuit's custom values. Each
// change holds from the next output change on.
TEST(ModelPinDelays, EveryChangeMidRunTakesEffectAtTheNextOutputChange) {
    DigitalCircuit c;
    auto* source = static_cast<TestSource*>(c.Place("S", TestSource::Make("1n")));
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    c.Join("a", {{source, "port"}, {probe, "in"}});
    TModelPin* pin = source->GetModelPin(0);
    c.doc.delayMode = kDelayTypical;
    c.doc.ResetDigitalSim(0);
    // A step must reach past the longest delay in the table, 90 ticks, or the probe would not yet
    // have seen the change when it is checked.
    c.doc.stepInterval.SetInteger(1000);

    struct Step {
        const char* change;
        std::function<void()> apply;
        int level;
        int64_t delay;
    };
    // The levels alternate, so that each step is a real output change and rise and fall are tested
    // in turn. The changes add up: a step relies on the values left by those before it, so rows
    // cannot be moved or removed on their own.
    const Step steps[] = {
        {"as made", [] {}, 1, 10},
        {"fall parsed anew", [&] { pin->tphlTyp.Parse("3n"); }, 0, 30},
        {"rise assigned", [&] { pin->tplhTyp = CValue("4n", kValueReal, -1); }, 1, 40},
        {"pin's mode maximum",
         [&] {
             pin->tphlMax.Parse("9n");
             pin->delayMode = kDelayMaximum;
         },
         0, 90},
        {"rise maximum set as a number", [&] { pin->tplhMax.SetReal(5e-9); }, 1, 50},
        {"the circuit decides", [&] { source->useDeviceDelays = false; }, 0, 30},
        {"circuit's custom delay",
         [&] {
             c.doc.delayMode = kDelayCustom;
             SetCustomDelay(c.doc.customTplh, "7");
         },
         1, 70},
        {"circuit overrides, minimum",
         [&] {
             // The expected 10 ticks fit the rule for a derived minimum: the fall has a typical
             // delay of 3 ns and a maximum of 9 ns, and 3 * 3 / 9 is 1 ns.
             source->useDeviceDelays = true;
             c.doc.overrideDelays = 1;
             c.doc.delayMode = kDelayMinimum;
         },
         0, 10},
        {"override off: the pin's maximum again", [&] { c.doc.overrideDelays = 0; }, 1, 50},
        {"pin made bidirectional", [&] { pin->SetKind(kDirectionBidirectional); }, 0, 90},
        {"pin's mode typical again", [&] { pin->delayMode = kDelayTypical; }, 1, 40},
    };
    for (const Step& step : steps) {
        step.apply();
        // Read before the step moves the clock on, because the expected time of the change is
        // counted from here.
        const int64_t start = c.doc.digitalTime;
        source->Set(c.doc, step.level);
        c.doc.StepDigitalSim();
        // Stops here when nothing was seen, since back() on an empty list is undefined.
        ASSERT_FALSE(probe->seen.empty()) << step.change;
        EXPECT_EQ(probe->seen.back(), std::make_pair(start + step.delay, step.level))
            << step.change;
        // The getter must agree with the delay the run has just used, so a value cached from
        // before the change would show in one of the two checks.
        EXPECT_EQ(step.level == 1 ? pin->GetTplhTicks() : pin->GetTphlTicks(), step.delay)
            << step.change;
    }
}

// ---- copies and the part's pins -----------------------------------------------------------

TEST(ModelPin, CopiesCarryTheSimulationState) {
    TModelPin pin("Q", 4);
    pin.driveLevel = 1;
    // Larger than 32 bits can hold, so a copy that narrowed the time would be noticed.
    pin.scheduledTime = 5000000000;
    pin.inputStrength = 2;
    pin.isDynamic = 1;
    pin.initialValue.SetText("1,s");
    std::unique_ptr<CBehPin> clone(pin.Clone());
    auto* copy = dynamic_cast<TModelPin*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Q");
    EXPECT_EQ(copy->driveLevel, 1);
    EXPECT_EQ(copy->scheduledTime, 5000000000);
    EXPECT_EQ(copy->inputStrength, 2);
    EXPECT_EQ(copy->isDynamic, 1);
    EXPECT_EQ(copy->initialValue.GetText(), "1,s");
    TModelPin other;
    other.AssignFrom(pin);
    EXPECT_EQ(other.scheduledTime, 5000000000);
    EXPECT_EQ(other.GetName(), "Q");
}

// The domain given to MakePartModelPin picks the class: a digital pin is a TModelPin and an analog
// one is not. The part reads the pin's scheduled level and time through the two word readers.
TEST(ModelPin, APartGrowsDigitalPinsOfTheKernel) {
    std::unique_ptr<CBehPin> digital(MakePartModelPin("D0", 2, kDomainDigital));
    auto* pin = dynamic_cast<TModelPin*>(digital.get());
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetKind(), kDirectionInput);
    EXPECT_EQ(pin->m_position, 2);
    pin->scheduledLevel = 1;
    pin->scheduledTime = 70;
    pin->isTriState = 1;
    EXPECT_EQ(pin->ReadValueWord(), 1);
    EXPECT_EQ(pin->ReadDelayWord(), 70);
    EXPECT_TRUE(pin->IsTriState());
    EXPECT_FALSE(pin->IsOpenCollector());
    // The delay word has 32 bits, so a time of 2 to the power 40 must be held at the largest value
    // and must not wrap.
    pin->scheduledTime = int64_t{1} << 40;
    EXPECT_EQ(pin->ReadDelayWord(), INT32_MAX);
    std::unique_ptr<CBehPin> analog(MakePartModelPin("A", 0, kDomainAnalog));
    EXPECT_EQ(dynamic_cast<TModelPin*>(analog.get()), nullptr);
}

// ---- records -------------------------------------------------------------------------------

// The record's own pieces, written by hand in the documented order; the
// behavior pin's part and the value bodies come from their own writers.
class PinRecord {
public:
    explicit PinRecord(int version) : m_version(version) {}

    // Call this once for each PinRecord, as the class number remembered for CValue is not reset.
    // Each block below appears only from its file version on, so a record of version 33 has the
    // four flags but stops before the delay mode.
    std::vector<uint8_t> Build(TModelPin& pin) {
        Archive e;
        NewClass(e, "TModelPin", TModelPin::StaticClassRecord()->schema);
        // The TModelPin class takes number 1 and the pin object 2, so 3 is the next free one.
        m_nextId = 3;
        {
            FileVersionScope scope(static_cast<uint16_t>(m_version),
                                   static_cast<uint16_t>(m_version));
            Archive base;
            // The qualified call writes only the base part and bypasses the override in TModelPin,
            // which would write the whole pin.
            pin.CBehPin::Serialize(base);
            e.WriteRaw(base.Bytes().data(), base.Bytes().size());
        }
        // Fall comes before rise, and in each the order is maximum, minimum, typical. The bytes
        // depend on this order.
        for (const CValue* v :
             {&pin.tphlMax, &pin.tphlMin, &pin.tphlTyp, &pin.tplhMax, &pin.tplhMin, &pin.tplhTyp}) {
            Value(e, *v);
        }
        if (m_version >= 43) {
            Value(e, pin.actualTplh);
            Value(e, pin.actualTphl);
        }
        e.WriteLong(pin.GetKind());
        if (m_version >= 26) {
            for (int32_t flag :
                 {pin.isDynamic, pin.isTriState, pin.isOpenCollector, pin.isInverted}) {
                e.WriteLong(flag);
            }
        }
        if (m_version >= 34) {
            e.WriteLong(pin.delayMode);
            FileVersionScope scope(static_cast<uint16_t>(m_version),
                                   static_cast<uint16_t>(m_version));
            // These two are stored as bare streams without a class tag, and with fall first,
            // whereas the tagged pair above has rise first.
            pin.actualTphl.StoreStream(e);
            pin.actualTplh.StoreStream(e);
            NewClass(e, "CWireValue", CWireValue::StaticClassRecord()->schema);
            // One number for the CWireValue class and one for the object; numbers handed out later
            // would be wrong without this.
            m_nextId += 2;
            e.WriteByte(pin.initialValue.level);
            e.WriteByte(pin.initialValue.strength);
            e.WriteLong(pin.initialValue.valid);
            e.WriteWord(0);  // no wire
            e.WriteWord(0);  // no owner
        }
        if (m_version >= 42) {
            e.WriteWord(0);
            e.WriteLong(pin.m_secondIndex);
        }
        if (m_version >= 56) {
            // The defect value is stored in words, unlike the initial value above, whose level and
            // strength take one byte each.
            e.WriteWord(pin.defectValue.level);
            e.WriteWord(pin.defectValue.strength);
            e.WriteWord(static_cast<uint16_t>(pin.defectValue.valid));
        }
        if (m_version >= 102) {
            e.WriteShort(static_cast<int16_t>(pin.driveLevel));
            e.WriteShort(static_cast<int16_t>(pin.driveStrength));
        }
        if (m_version >= 104) {
            Value(e, pin.customTplh);
            Value(e, pin.customTphl);
        }
        return e.Bytes();
    }

private:
    // Writes the tag for a class seen for the first time: the marker 0xFFFF, the schema, the
    // length of the name, and the name without a closing zero.
    static void NewClass(Archive& e, const std::string& name, uint32_t schema) {
        e.WriteWord(0xFFFF);
        e.WriteWord(static_cast<uint16_t>(schema));
        e.WriteWord(static_cast<uint16_t>(name.size()));
        e.WriteRaw(name.data(), name.size());
    }
    // The first value brings its class along; later ones refer back to it. With 3 as the next
    // number, the first call makes CValue class 3 and its object 4, and the second call writes
    // 0x8003 and counts its object as 5.
    void Value(Archive& e, const CValue& value) {
        if (m_valueClass == 0) {
            NewClass(e, "CValue", CValue::StaticClassRecord()->schema);
            m_valueClass = m_nextId++;
        } else {
            e.WriteWord(static_cast<uint16_t>(0x8000 | m_valueClass));
        }
        ++m_nextId;
        FileVersionScope scope(static_cast<uint16_t>(m_version), static_cast<uint16_t>(m_version));
        Archive body;
        // Serializes a copy, because the argument is const.
        CValue(value).Serialize(body);
        e.WriteRaw(body.Bytes().data(), body.Bytes().size());
    }

    int m_version;
    uint32_t m_nextId = 3;
    // Zero means that no CValue has been written yet; it cannot be a real number here, as those
    // handed out start at 3.
    uint32_t m_valueClass = 0;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Room for two digits, a space and the closing zero.
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", b);
        text += buffer;
    }
    return text;
}

// The values differ from each other and from a new pin's defaults, so that a swapped or skipped
// field shows: rise is 12n and fall 15n, the drive level is 0 where a new pin has -1, and the
// second index is 6, not -1.
TModelPin SamplePin() {
    TModelPin pin("Y", 2);
    pin.SetKind(kDirectionOutput);
    pin.isInverted = 1;
    pin.isOpenCollector = 1;
    pin.SetTypicalDelays("12n", "15n");
    pin.delayMode = kDelayMaximum;
    pin.actualTplh.Parse("3n");
    pin.customTphl.Parse("4n");
    pin.initialValue.SetText("1,r");
    pin.defectValue.SetText("0,s");
    pin.driveLevel = 0;
    pin.driveStrength = 3;
    pin.m_secondIndex = 6;
    return pin;
}

TEST(ModelPinRecord, ExactBytesAtTheCurrentVersion) {
    FileVersionScope versions(156, 156);
    TModelPin pin = SamplePin();
    Archive ar;
    // Written as an object, so the class tag in front of the pin is part of the comparison.
    ar.WriteObject(&pin);
    EXPECT_EQ(Hex(ar.Bytes()), Hex(PinRecord(156).Build(pin)));

    Archive in(ar.Bytes());
    std::unique_ptr<TModelPin> back(in.ReadObjectAs<TModelPin>());
    ASSERT_NE(back, nullptr);
    // The reader must have used all the bytes; leftover ones would put the next object in a file
    // out of step.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back->GetKind(), kDirectionOutput);
    EXPECT_EQ(back->isInverted, 1);
    EXPECT_EQ(back->isOpenCollector, 1);
    EXPECT_EQ(back->tplhTyp.GetText(), "12n");
    EXPECT_EQ(back->tphlTyp.GetText(), "15n");
    EXPECT_FALSE(back->tplhMin.IsSpecified());
    EXPECT_EQ(back->delayMode, kDelayMaximum);
    EXPECT_EQ(back->actualTplh.GetText(), "3n");
    EXPECT_EQ(back->customTphl.GetText(), "4n");
    EXPECT_EQ(back->initialValue.GetText(), "1,r");
    EXPECT_EQ(back->defectValue.GetText(), "0,s");
    EXPECT_EQ(back->driveLevel, 0);
    EXPECT_EQ(back->driveStrength, 3);
    EXPECT_EQ(back->m_secondIndex, 6);
}

TEST(ModelPinRecord, HandMadeOlderVersions) {
    struct Case {
        int version;
        bool flags, modeAndInitial, subwire, defect, drive, custom;
    };
    // The versions sit just below the points where the record grows: 25, 33, 41, 55, 101 and 103
    // each lack what the next version adds, and 42 is the first with the second index.
    const Case cases[] = {
        {25, false, false, false, false, false, false},
        {33, true, false, false, false, false, false},
        {41, true, true, false, false, false, false},
        {42, true, true, true, false, false, false},
        {55, true, true, true, false, false, false},
        {101, true, true, true, true, false, false},
        {103, true, true, true, true, true, false},
    };
    for (const Case& k : cases) {
        TModelPin written = SamplePin();
        const std::vector<uint8_t> bytes = PinRecord(k.version).Build(written);
        FileVersionScope versions(static_cast<uint16_t>(k.version), 156);
        Archive in(bytes);
        std::unique_ptr<TModelPin> pin(in.ReadObjectAs<TModelPin>());
        ASSERT_NE(pin, nullptr) << k.version;
        EXPECT_TRUE(in.AtEnd()) << k.version;
        // A new pin to compare with: where the record has no delay mode, the pin must keep its
        // default.
        const TModelPin fresh;
        EXPECT_EQ(pin->GetKind(), kDirectionOutput) << k.version;
        EXPECT_EQ(pin->tplhTyp.GetText(), "12n") << k.version;
        EXPECT_EQ(pin->isInverted, k.flags ? 1 : 0) << k.version;
        EXPECT_EQ(pin->delayMode, k.modeAndInitial ? kDelayMaximum : fresh.delayMode) << k.version;
        EXPECT_EQ(pin->initialValue.valid, k.modeAndInitial ? 1 : 0) << k.version;
        EXPECT_EQ(pin->m_secondIndex, k.subwire ? 6 : -1) << k.version;
        EXPECT_EQ(pin->defectValue.valid, k.defect ? 1 : 0) << k.version;
        EXPECT_EQ(pin->driveLevel, k.drive ? 0 : -1) << k.version;
        EXPECT_EQ(pin->customTphl.GetText(), k.custom ? "4n" : "10e-9") << k.version;
    }
}

TEST(ModelPinRecord, AReadErrorShowsItsMessageAndFailsTheLoad) {
    FileVersionScope versions(156, 156);
    TModelPin pin = SamplePin();
    Archive ar;
    ar.WriteObject(&pin);
    std::vector<uint8_t> bytes = ar.Bytes();
    // Cuts into the last value of the record, so reading gets through most of the pin before it
    // fails. The message must be shown and the error must still reach the caller, so that the load
    // does not go on with half a pin.
    bytes.resize(bytes.size() - 3);
    ScriptedUi ui;
    Archive in(bytes);
    EXPECT_THROW(in.ReadObjectAs<TModelPin>(), ArchiveError);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"exception in TModelPin::Serialize"});
}

}  // namespace
