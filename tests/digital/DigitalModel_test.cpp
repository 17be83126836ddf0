/*
 * Exercises the digital device models with GoogleTest: logic family lookup, pin building, reset,
 * input changes, events, delays, violation reports, EDIF text and binary records. Circuit tests
 * place a gate through DigitalCircuit, set pin or document fields by hand, call one model method,
 * then read back pin levels, the event queue or the list of changed wires. Messages that would go
 * to the user are caught by a ScriptedUi, which has to exist before the call that may raise one.
 * Record tests write an object to an Archive, compare its last bytes with bytes assembled by hand,
 * and read it back under a chosen file version.
 */
#include "digital/DigitalModel.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "digital/DynDevModel.h"
#include "digital/digital_support.h"
#include "digitalmodels/Constants.h"
#include "digitalmodels/Gates.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Turns bytes into text such as "f9 ff ff ff ", with a space after the last byte too, so a failed
// comparison prints both records readably. Expected literals need that trailing space.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Two hex digits, a space and the terminating null fill the four characters exactly; a longer
    // format would be cut off by snprintf.
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", b);
        text += buffer;
    }
    return text;
}

// ---- library family --------------------------------------------------------------------

TEST(DigitalModel, CmosOrTtlLibraries) {
    // The reported field says whether the lookup should also raise a message. A name the lookup
    // doesn't know, such as "74XX", counts as TTL and is reported, while "ls" is TTL without any
    // message.
    struct Case {
        const char* library;
        bool cmos;
        bool reported;
    };
    const Case cases[] = {{"hct", true, false},           {"advanced cmos", true, false},
                          {"ABT", true, false},           {"HCU", true, false},
                          {"Standard TTL", false, false}, {"ls", false, false},
                          {"FASTTTL", false, false},      {"MYCMOS", true, false},
                          {"74XX", false, true},          {"", false, true}};
    for (const Case& k : cases) {
        // A new ScriptedUi for each name keeps the message count at 0 or 1; one shared by the loop
        // would add up messages from earlier names.
        ScriptedUi ui;
        EXPECT_EQ(CDigitalModel::IsCmosLibrary(k.library), k.cmos) << k.library;
        EXPECT_EQ(ui.Texts().size(), k.reported ? 1u : 0u) << k.library;
    }
    ScriptedUi ui;
    // Passed in lower case but expected as 74XX in the message, so the report shows the name in
    // upper case.
    CDigitalModel::IsCmosLibrary("74xx");
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "Library 74XX is not known.  It is assumed to be a TTL type for power "
                  "calculation.  If you wish to change this for future power calculations, then "
                  "append CMOS to the library name."});
}

// ---- pins from the type table ------------------------------------------------------------

TEST(DigitalModel, PinsAndNamesFromTheTypeTable) {
    RegisterDigitalTypes();
    CDigitalModel model;
    // Type 67 gives four pins, with A at index 0 and C at index 2. A pin's m_position equals its
    // index, and its owner is the model that built it.
    model.SetTypeId(67);
    model.BuildPinsFromTypeTable();
    ASSERT_EQ(model.GetPinCount(), 4);
    EXPECT_EQ(model.GetModelPin(2)->GetName(), "C");
    EXPECT_EQ(model.GetModelPin(3)->m_position, 3);
    EXPECT_EQ(model.GetModelPin(3)->m_owner, &model);
    model.GetModelPin(0)->m_name = "first";
    // Restores the names on the pins already there, so the renamed pin 0 becomes A again without a
    // rebuild.
    model.DefaultPinNames();
    EXPECT_EQ(model.GetModelPin(0)->GetName(), "A");

    model.SetTypeId(500);  // not registered: pins and names stay
    model.GetModelPin(0)->m_name = "kept";
    model.DefaultPinNames();
    // An unregistered type id must leave the existing pins alone, whereas a registered type
    // without fixed pins, as below, empties the list. Code that changes the type can't count on
    // the pins being cleared.
    model.BuildPinsFromTypeTable();
    ASSERT_EQ(model.GetPinCount(), 4);
    EXPECT_EQ(model.GetModelPin(0)->GetName(), "kept");

    model.SetTypeId(10);  // PLD: no fixed pins
    model.BuildPinsFromTypeTable();
    EXPECT_EQ(model.GetPinCount(), 0);
}

// Lookup ignores case and goes by the pin's current name, so a rename through m_name takes effect
// at once and the old name stops matching. A rebuild puts a new pin object under the default name,
// so a pin pointer taken earlier no longer stands for the model's pin.
TEST(DigitalModel, PinLookupsFollowRenamesAndNewPins) {
    RegisterDigitalTypes();
    CDigitalModel model;
    model.SetTypeId(58);
    model.BuildPinsFromTypeTable();
    TModelPin* y = model.FindModelPin("y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetName(), "Y");
    y->m_name = "Out";
    EXPECT_EQ(model.FindModelPin("y"), nullptr);
    EXPECT_EQ(model.FindModelPin("OUT"), y);
    model.BuildPinsFromTypeTable();
    ASSERT_NE(model.FindModelPin("y"), nullptr);
    EXPECT_NE(model.FindModelPin("y"), y);
}

// ---- reset ------------------------------------------------------------------------------------

struct PinState {
    // Pairs a level with its strength so that one comparison checks both, and a mismatch prints as
    // "level,strength".
    int level;
    int strength;
    friend bool operator==(const PinState&, const PinState&) = default;
};

// GoogleTest picks this operator up to print a PinState in failure messages; without it the values
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const PinState& s) {
    return os << s.level << "," << s.strength;
}

// The same gate is reset under different initial state options. Y is an output, B is made
// bidirectional and A stays an input. B takes the same level as Y but has strength 1 throughout,
// while A stays at level -2 with strength 0 whatever the option.
TEST(DigitalModel, ResetByTheInitialStateOption) {
    struct Case {
        int option;
        PinState output;
        PinState threeState;
    };
    const Case cases[] = {{0, {0, 3}, {0, 1}},
                          {1, {1, 2}, {1, 1}},
                          {2, {-2, 0}, {-2, 1}},
                          {4, {1, 2}, {1, 1}},
                          {9, {-1, 0}, {-1, 1}}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        c.doc.initialConditionMode = k.option;
        // This text matters for option 4, where "1,r" comes out as level 1 with strength 2. The
        // other options in the table take their level from the option itself.
        c.doc.customInitialValue.SetText("1,r");
        CDigitalModel* gate = c.Add("U1", 58, kAndPins);
        gate->FindModelPin("B")->SetKind(kDirectionBidirectional);
        gate->ResetState(&c.doc, nullptr, true);
        const TModelPin* y = gate->FindModelPin("Y");
        const TModelPin* a = gate->FindModelPin("A");
        const TModelPin* b = gate->FindModelPin("B");
        EXPECT_EQ((PinState{y->driveLevel, y->driveStrength}), k.output) << k.option;
        // The scheduled side has to agree with the driven side after a reset; otherwise the pin
        // would look as if a transition were still pending.
        EXPECT_EQ((PinState{y->scheduledLevel, y->newStrength}), k.output) << k.option;
        EXPECT_EQ((PinState{b->driveLevel, b->driveStrength}), k.threeState) << k.option;
        EXPECT_EQ((PinState{a->driveLevel, a->driveStrength}), (PinState{-2, 0})) << k.option;
        EXPECT_EQ(a->scheduledTime, -1);
        EXPECT_TRUE(c.doc.GetCOSList().empty()) << "do-not-queue";
    }
}

TEST(DigitalModel, RandomResetAndDefectsAndOwnInitialValues) {
    DigitalCircuit c;
    c.doc.initialConditionMode = 3;
    std::vector<int> bits = {0, 1, 1};
    size_t next = 0;
    // The source wraps round after three bits, because the later resets in this test still run in
    // random mode and may draw more. The lambda holds references to bits and next, so both must
    // live as long as resets are made.
    c.doc.randomBitSource = [&] { return bits[next++ % bits.size()]; };
    CDigitalModel* gate = c.Add("U1", 58, {{"Y", "A", "B"}, {}, {}});
    gate->FindModelPin("B")->SetKind(kDirectionBidirectional);
    CWire* wire = c.Join("y", {{gate, "Y"}});
    // With false as the last argument the reset puts the wire on Y on the change list, which is
    // checked below. The strengths follow the fixed options: a random 0 gets strength 3 and a
    // random 1 gets strength 2, except on the three-state pin.
    gate->ResetState(&c.doc, nullptr, false);
    EXPECT_EQ(DigitalCircuit::Level(gate, "A"), 0);
    EXPECT_EQ(gate->FindModelPin("A")->driveStrength, 3);
    EXPECT_EQ(DigitalCircuit::Level(gate, "B"), 1);
    EXPECT_EQ(gate->FindModelPin("B")->driveStrength, 1) << "three-state starts at z";
    EXPECT_EQ(DigitalCircuit::Level(gate, "Y"), 1);
    EXPECT_EQ(gate->FindModelPin("Y")->driveStrength, 2);
    EXPECT_EQ(c.doc.GetCOSList(), std::vector<CWire*>{wire});

    // Sets up the order of precedence on top of random mode: a defect value on Y beats the random
    // level, and A's own initial value counts once useDeviceInitialConditions is on. "x,r" reads
    // as level -1 with strength 2.
    gate->m_defectsEnabled = 1;
    gate->FindModelPin("Y")->defectValue.SetText("0,s");
    gate->useDeviceInitialConditions = true;
    gate->FindModelPin("A")->initialValue.SetText("x,r");
    gate->ResetState(&c.doc, nullptr, true);
    EXPECT_EQ(DigitalCircuit::Level(gate, "Y"), 0) << "the defect wins";
    EXPECT_EQ(DigitalCircuit::Level(gate, "A"), -1) << "the pin's own initial value";
    EXPECT_EQ(gate->FindModelPin("A")->driveStrength, 2);
    c.doc.overrideInitialConditions = 1;
    gate->ResetState(&c.doc, nullptr, true);
    // With the override on, the level comes from the random source again and may be 0 or 1, so the
    // check can only rule out the pin's own -1.
    EXPECT_NE(DigitalCircuit::Level(gate, "A"), -1) << "the circuit overrides the pin";
}

// ---- pin and wire exchange, events
// ----------------------------------------------------------------

TEST(DigitalModel, PinInputsReportChangesBesideOutputs) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    TModelPin* a = gate->FindModelPin("A");
    TModelPin* y = gate->FindModelPin("Y");
    bool changed = false;
    gate->SetPinInput(a, 1, 3, changed);
    EXPECT_TRUE(changed);
    // Cleared by hand so that the second call, with the same level and strength, shows by itself
    // that a repeat raises no change.
    changed = false;
    gate->SetPinInput(a, 1, 3, changed);
    EXPECT_FALSE(changed);
    gate->SetPinInput(y, 0, 3, changed);
    EXPECT_FALSE(changed) << "an output's input wakes nothing";
    EXPECT_EQ(y->inputLevel, 0);
    ScriptedUi ui;
    // Level 5 is no valid wire value. It is reported but still stored, so code reading inputLevel
    // can't assume that it is in range.
    gate->SetPinInputQuiet(a, 5, 3);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{" Error In wire value"});
    EXPECT_EQ(a->inputLevel, 5) << "passed on all the same";
    // The 7 is a marker: a null pin must leave the caller's level as it was, so callers need to
    // initialise it.
    int level = 7, strength = 7;
    gate->GetPinDrive(nullptr, level, strength);
    EXPECT_EQ(level, 7);
}

// Three events meet a pin driven at 0 with strength 3 at time 50. One that repeats this state has
// no effect, one for time 60 is not applied yet, and one for time 50 changes the pin, counts one
// output change and lists the wire. The effective event comes last, since it alters the drive that
// the first one is compared with.
TEST(DigitalModel, ApplyingDueEvents) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    CWire* wire = c.Join("y", {{gate, "Y"}});
    TModelPin* y = gate->FindModelPin("Y");
    y->driveLevel = 0;
    y->driveStrength = 3;
    c.doc.digitalTime = 50;

    CPinEvent same(y, 0, 3, 50);
    gate->ApplyEvent(&same, &c.doc, nullptr);
    EXPECT_TRUE(c.doc.GetCOSList().empty());
    EXPECT_EQ(gate->outputChangeCount, 0);

    CPinEvent later(y, 1, 3, 60);
    gate->ApplyEvent(&later, &c.doc, nullptr);
    EXPECT_EQ(y->driveLevel, 0) << "not due yet";

    CPinEvent due(y, 1, 3, 50);
    gate->ApplyEvent(&due, &c.doc, nullptr);
    EXPECT_EQ(y->driveLevel, 1);
    EXPECT_EQ(gate->outputChangeCount, 1);
    EXPECT_EQ(c.doc.GetCOSList(), std::vector<CWire*>{wire});
}

// ---- numbers and scheduling -------------------------------------------------------------------

TEST(DevModel, PinsAsNumbers) {
    // Owns the pins for the whole test, because the lists handed to the model code hold bare
    // pointers. Holding them by unique_ptr keeps those pointers valid when the vector grows.
    std::vector<std::unique_ptr<TModelPin>> owned;
    const auto pins = [&owned](std::vector<int> levels) {
        std::vector<TModelPin*> list;
        for (int level : levels) {
            owned.push_back(std::make_unique<TModelPin>());
            // Drive and scheduled level are set alike, so the numbers expected below hold
            // whichever of the two is read.
            owned.back()->driveLevel = owned.back()->scheduledLevel = level;
            list.push_back(owned.back().get());
        }
        return list;
    };
    // The first pin is the lowest bit: {1, 0, 1} is 1 + 4 = 5, and {0, 1} is 2. One unknown pin
    // makes the whole number -1. An empty list gives -1 here but 0 from ReadPinsNumber32, so the
    // two are not interchangeable.
    EXPECT_EQ(TDevModel::ReadPinsNumber(pins({1, 0, 1})), 5);
    EXPECT_EQ(TDevModel::ReadPinsNumber(pins({1, -1, 1})), -1);
    EXPECT_EQ(TDevModel::ReadPinsNumber(pins({})), -1);
    EXPECT_EQ(TDevModel::ReadPinsNumber32(pins({})), 0);
    EXPECT_EQ(TDevModel::ReadPinsNumber32(pins({0, 1})), 2);
    // Pin 39 weighs 2^39, which doesn't fit in 32 bits, so the weights have to be computed in
    // 64-bit arithmetic.
    std::vector<int> wide(40, 0);
    wide[39] = 1;
    wide[0] = 1;
    EXPECT_EQ(TDevModel::ReadPinsNumber(pins(wide)), (int64_t{1} << 39) + 1) << "64-bit weights";

    const std::vector<TModelPin*> three = pins({-2, -2, -2});
    const auto driven = [&three] {
        std::vector<int> levels;
        for (const TModelPin* p : three) levels.push_back(p->newLevel);
        return levels;
    };
    // 6 is binary 110 and is written lowest bit first, giving {0, 1, 1}. A negative number makes
    // the pins unknown.
    TDevModel::DrivePinsFromNumber(6, three);
    EXPECT_EQ(driven(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(three[0]->newStrength, 3);
    TDevModel::DrivePinsFromNumber(-1, three);
    EXPECT_EQ(driven(), (std::vector<int>{-1, -1, -1}));
    TDevModel::DrivePinsFromNumber(-5, three);
    EXPECT_EQ(driven(), (std::vector<int>{-1, -1, -1}));
    // Three pins can show at most 7. A larger number sets them all to 1 instead of keeping the low
    // bits, which for 9 would have given {1, 0, 0}.
    TDevModel::DrivePinsFromNumber(9, three);
    EXPECT_EQ(driven(), (std::vector<int>{1, 1, 1}));
}

// Inversion swaps 0 and 1 both on reading and on driving, but leaves the unknown level -1 and the
// strength as they are.
TEST(DevModel, InvertedPinsReadAndDriveSwapped) {
    TModelPin pin;
    pin.isInverted = 1;
    pin.inputLevel = 1;
    EXPECT_EQ(TDevModel::GetInputLevel(&pin), 0);
    pin.inputLevel = -1;
    EXPECT_EQ(TDevModel::GetInputLevel(&pin), -1);
    TDevModel::SetOutput(&pin, 1, 2);
    EXPECT_EQ(pin.newLevel, 0);
    EXPECT_EQ(pin.newStrength, 2);
}

// Times count in tenths of a nanosecond, so 2 ns becomes 20 and 5 ns becomes 50. A change to
// unknown takes the delay for leaving the present level: from 0 the rise delay, from 1 the fall
// delay. From -2 to unknown the 5 ns delay is expected.
TEST(DevModel, TheDelayFollowsTheTransition) {
    struct Case {
        int drive;
        int scheduled;
        int64_t time;
    };
    // Rise 2 ns, fall 5 ns.
    const Case cases[] = {{0, 1, 20}, {1, 0, 50}, {0, -1, 20}, {1, -1, 50}, {-2, -1, 50}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* gate = c.Add("U1", 58, kAndPins);
        TModelPin* y = gate->FindModelPin("Y");
        y->SetTypicalDelays("2n", "5n");
        y->driveLevel = k.drive;
        // A level that no case uses, so the new level always differs from the scheduled one and an
        // event is queued.
        y->scheduledLevel = -3;
        y->newLevel = k.scheduled;
        y->newStrength = 3;
        static_cast<TDevModel*>(gate)->PropagateOutputs(&c.doc);
        ASSERT_EQ(c.doc.eventQueue.GetCount(), 1);
        EXPECT_EQ(c.doc.eventQueue.GetHead()->time, k.time) << k.drive << "->" << k.scheduled;
        EXPECT_EQ(y->scheduledTime, k.time);
    }
}

TEST(DevModel, SuspiciousDelays) {
    struct Case {
        const char* delay;
        bool reported;
    };
    // The limit itself is still accepted: exactly 100 microseconds passes silently, and the
    // smallest step above it in this table is reported.
    const Case cases[] = {{"100u", false}, {"100.0001u", true}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        auto* gate = c.Add<TDevModel>("U1", 58, kAndPins, k.delay);
        ScriptedUi ui;
        // The answer has to be in place before PropagateOutputs runs, since the message is raised
        // inside that call.
        ui.Answer(MsgAnswer::Yes);
        TModelPin* y = gate->FindModelPin("Y");
        y->newLevel = 1;
        y->newStrength = 3;
        gate->PropagateOutputs(&c.doc);
        EXPECT_EQ(ui.Texts().size(), k.reported ? 1u : 0u) << k.delay;
        EXPECT_EQ(c.doc.eventQueue.GetCount(), 1) << "queued all the same";
    }
}

// Yes lets the simulation go on, and No sets the global abort flag and stops the run. With alerts
// off nothing is shown and the run continues, yet the part still ends up selected; after No it
// isn't.
TEST(DevModel, ViolationReports) {
    const std::string tail =
        ".\nSee Digital Simulation Options in the Simulation Menu for error reporting and "
        "processing options.\nContinue with Simulation?";
    struct Case {
        int alert;
        MsgAnswer answer;
        bool shown;
        bool aborted;
        int runModeAfter;
    };
    const Case cases[] = {{1, MsgAnswer::Yes, true, false, kRunGo},
                          {1, MsgAnswer::No, true, true, kRunStopped},
                          {0, MsgAnswer::Yes, false, false, kRunGo}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        c.doc.alertViolations = k.alert;
        auto* gate = c.Add<TDevModel>("U7", 58, kAndPins);
        gate->SetModelName("Nand 7400");
        c.doc.digitalRunMode = kRunGo;
        ScriptedUi ui;
        ui.Answer(k.answer);
        gate->ReportViolation("setup");
        if (k.shown) {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"setup violation in device U7 "
                                                           "(Nand 7400)" +
                                                           tail});
        } else {
            EXPECT_TRUE(ui.Texts().empty());
        }
        EXPECT_EQ(DigitalAbortFlag, k.aborted);
        EXPECT_EQ(c.doc.digitalRunMode, k.runModeAfter);
        EXPECT_EQ(gate->GetOwnerPart()->IsSelected(), !k.aborted);
        // The flag is global, so it has to be cleared here or the next case, and tests after this
        // one, would start out aborted.
        DigitalAbortFlag = false;
    }
}

// ---- EDIF
// -----------------------------------------------------------------------------------------

TEST(DigitalModel, EdifTexts) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    gate->FindModelPin("A")->m_name = "In A";
    gate->libraryName = "LS";
    gate->capIn.Parse("5p");
    TModelPin* y = gate->FindModelPin("Y");
    y->tplhMax.Parse("22n");
    y->initialValue.SetText("1,s");
    // The path goes directly before the part name, and a name containing a space is wrapped as
    // (string ...). Y is written with its maximum delay because that was set above, and with the
    // inverted mark because this is a NAND. The CRLF line ends and double spaces belong to the
    // expected text.
    EXPECT_EQ(gate->WriteEdifInstance("top/"),
              "(instance top/U1\r\n(cellRef (string Nand 7400))\r\n(Interface \r\n"
              "(port (string In A)\r\n(Direction In)\r\n) \r\n"
              "(port B\r\n(Direction In)\r\n) \r\n"
              "(port Y\r\n(Direction Out)\r\n(property tplhmax  22n)\r\n"
              "(property tplhtyp  10n)\r\n(property tphltyp  10n)\r\n"
              "(property tplh  10e-9)\r\n(property tphl  10e-9)\r\n(property inverted)\r\n"
              "(property IC  1,s)\r\n) \r\n)\r\n"
              "(property library LS)\r\n(property capIn 5p)\r\n(property Ioh -1)\r\n"
              "(property Iol 1)\r\n)\r\n");

    TDynDevModel clocked;
    clocked.setupTime.Parse("3n");
    clocked.holdTime.Parse("");
    // Setup time and maxFreq are written, the latter with an untouched value of 0, while
    // minPulseWidth, also untouched here, leaves no line.
    EXPECT_EQ(clocked.WriteEdifProperties(),
              "(property Ioh -1)\r\n(property Iol 1)\r\n(property setup 3n)\r\n"
              "(property maxFreq 0)\r\n");
}

// ---- records
// ----------------------------------------------------------------------------------------

// The model's own fields after the behavior's record, written by hand.
std::vector<uint8_t> DigitalTail(const CDigitalModel& model, int version, uint32_t valueClass,
                                 bool valueClassNew) {
    Archive e;
    bool first = valueClassNew;
    for (const CValue* v : {&model.capIn, &model.cpd, &model.iih, &model.iil, &model.ioh,
                            &model.iol, &model.staticI}) {
        // Follows the MFC archive layout. The first object of a class carries 0xFFFF, the schema,
        // the name length and the name; later ones carry just 0x8000 combined with the class's id,
        // for example 0x8005 for id 5. The caller must pass the id the class has in the real
        // archive, or the bytes won't match.
        if (first) {
            e.WriteWord(0xFFFF);
            e.WriteWord(static_cast<uint16_t>(CValue::StaticClassRecord()->schema));
            e.WriteWord(6);
            e.WriteRaw("CValue", 6);
            first = false;
        } else {
            e.WriteWord(static_cast<uint16_t>(0x8000 | valueClass));
        }
        Archive body;
        // The model is const here, so a copy of the value is serialized. Its bytes go in raw, as
        // the class tag has already been written above.
        CValue(*v).Serialize(body);
        e.WriteRaw(body.Bytes().data(), body.Bytes().size());
    }
    e.WriteByte(model.storedByte);
    e.WriteString(model.storedText);
    e.WriteLong(model.storedNumber);
    e.WriteLong(model.libraryClass);
    e.WriteLong(model.storedWord);
    e.WriteString(model.libraryName);
    e.WriteByte(model.GetBaseClassCode());
    // The two flags exist from version 102 on and take a 16-bit word each. For version 101 the
    // record ends with the base class code.
    if (version >= 102) {
        e.WriteWord(model.useDeviceDelays ? 1 : 0);
        e.WriteWord(model.useDeviceInitialConditions ? 1 : 0);
    }
    return e.Bytes();
}

// Records are compared from the back because the leading part, with the base data and pins, isn't
// built by hand. The caller must keep n within the size, as a larger n would step before the start
// of the vector.
std::vector<uint8_t> EndOf(const std::vector<uint8_t>& bytes, size_t n) {
    return std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end());
}

// The two flags are set to the opposite of their defaults, so a test can tell a value that was
// read from one that was merely left alone.
void FillStoredFields(CDigitalModel& model) {
    model.storedByte = 7;
    model.storedText = "note";
    model.storedNumber = 11;
    model.libraryClass = 3;
    model.storedWord = 12;
    model.libraryName = "HC";
    model.useDeviceDelays = false;
    model.useDeviceInitialConditions = true;
    model.staticI.Parse("2u");
}

TEST(DigitalModelRecord, AGateWithItsPinsAtTheCurrentVersion) {
    FileVersionScope versions(156, 156);
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    FillStoredFields(*gate);
    Archive ar;
    ar.WriteObject(gate);
    // The pins' values came first: the value class is already known (id 5,
    // after the model's class and object and the pin's).
    const std::vector<uint8_t> tail = DigitalTail(*gate, 156, 5, false);
    EXPECT_EQ(Hex(EndOf(ar.Bytes(), tail.size())), Hex(tail));

    Archive in(ar.Bytes());
    std::unique_ptr<TAnd> back(in.ReadObjectAs<TAnd>());
    ASSERT_NE(back, nullptr);
    // Reading must use up the whole record; bytes left over would mean that reading and writing
    // disagree on the fields.
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back->GetPinCount(), 3);
    EXPECT_EQ(back->FindModelPin("Y")->isInverted, 1);
    EXPECT_EQ(back->FindModelPin("Y")->m_owner, back.get());
    EXPECT_EQ(back->GetTypeId(), 58);
    EXPECT_EQ(back->storedNumber, 11);
    EXPECT_EQ(back->storedText, "note");
    EXPECT_EQ(back->libraryName, "HC");
    EXPECT_EQ(back->staticI.GetText(), "2u");
    EXPECT_FALSE(back->useDeviceDelays);
    EXPECT_TRUE(back->useDeviceInitialConditions);
    EXPECT_EQ(back->GetBaseClassCode(), kBaseDevModel);
}

TEST(DigitalModelRecord, ClockedAndConstantModelsAppendTheirFields) {
    FileVersionScope versions(156, 156);
    TDynDevModel clocked;
    clocked.setupTime.Parse("3n");
    Archive ar;
    ar.WriteObject(&clocked);
    Archive timing;
    for (const CValue* v :
         {&clocked.holdTime, &clocked.maxFreq, &clocked.minPulseWidth, &clocked.setupTime}) {
        // Id 3 belongs to the value class: the model's class takes 1, the model itself 2, and this
        // model has no pins whose values would have come earlier. The seven values of the common
        // part introduce the class, so the timing values after them only refer to it.
        timing.WriteWord(0x8003);
        Archive body;
        CValue(*v).Serialize(body);
        timing.WriteRaw(body.Bytes().data(), body.Bytes().size());
    }
    EXPECT_EQ(Hex(EndOf(ar.Bytes(), timing.Bytes().size())), Hex(timing.Bytes()));
    const std::vector<uint8_t> tail = DigitalTail(clocked, 156, 3, true);
    // The common part lies just before the timing values, so both are cut off together and only
    // the front portion is compared with the tail.
    const std::vector<uint8_t> both = EndOf(ar.Bytes(), tail.size() + timing.Bytes().size());
    EXPECT_EQ(Hex(std::vector<uint8_t>(both.begin(), both.begin() + tail.size())), Hex(tail));
    Archive in(ar.Bytes());
    std::unique_ptr<TDynDevModel> back(in.ReadObjectAs<TDynDevModel>());
    EXPECT_EQ(back->setupTime.GetText(), "3n");
    EXPECT_EQ(back->GetBaseClassCode(), kBaseDynDevModel);

    TVCC supply;
    supply.value = -7;
    Archive sar;
    sar.WriteObject(&supply);
    // The supply's value ends the record as a 32-bit little-endian number: -7 is FFFFFFF9, stored
    // as f9 ff ff ff.
    EXPECT_EQ(Hex(EndOf(sar.Bytes(), 4)), "f9 ff ff ff ");
    Archive sin(sar.Bytes());
    std::unique_ptr<TVCC> supplyBack(sin.ReadObjectAs<TVCC>());
    EXPECT_EQ(supplyBack->value, -7);
    EXPECT_TRUE(sin.AtEnd());
}

TEST(DigitalModelRecord, VersionOneHundredAndOneHasNoFlagWords) {
    TAnd gate;
    FillStoredFields(gate);
    Archive e;
    // Builds the object header by hand: new class mark, schema 0, and the name TAnd with its
    // length of 4.
    e.WriteWord(0xFFFF);
    e.WriteWord(0);
    e.WriteWord(4);
    e.WriteRaw("TAnd", 4);
    {
        // The inner scope ends before the reading scope starts, so the record is written as
        // version 101 and the two settings don't overlap.
        FileVersionScope versions(101, 101);
        // The qualified call bypasses virtual dispatch and writes only the base part; the fields
        // of the digital model then follow from DigitalTail without the flag words.
        gate.CBehavior::Serialize(e);
        const std::vector<uint8_t> tail = DigitalTail(gate, 101, 3, true);
        e.WriteRaw(tail.data(), tail.size());
    }
    FileVersionScope versions(101, 156);
    Archive in(e.Bytes());
    std::unique_ptr<TAnd> back(in.ReadObjectAs<TAnd>());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(back->useDeviceDelays) << "the defaults stand";
    EXPECT_FALSE(back->useDeviceInitialConditions);
    EXPECT_EQ(back->libraryName, "HC");
    EXPECT_EQ(back->GetBaseClassCode(), kBaseDevModel);
}

TEST(DigitalModelRecord, AReadErrorShowsItsMessageAndFailsTheLoad) {
    FileVersionScope versions(156, 156);
    TAnd gate;
    Archive ar;
    ar.WriteObject(&gate);
    std::vector<uint8_t> bytes = ar.Bytes();
    // At this version the record ends with the two flag words, so dropping two bytes removes the
    // last one and the read fails at the very end. The message is shown and the exception still
    // reaches the caller.
    bytes.resize(bytes.size() - 2);
    ScriptedUi ui;
    Archive in(bytes);
    EXPECT_THROW(in.ReadObjectAs<TAnd>(), ArchiveError);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"exception in CDigitalModel::Serialize"});
}

// Cloning carries over the library name and copiedByte but resets the evaluation count and leaves
// out storedNumber. CopyDigitalFrom also skips storedNumber, though it does bring the text and the
// three pins into a model that had none. A new field therefore needs a deliberate choice whether
// copies should have it.
TEST(DigitalModel, CopiesAndClones) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    FillStoredFields(*gate);
    gate->evaluationCount = 4;
    gate->copiedByte = 9;
    std::unique_ptr<CElementInList> copy(gate->Clone());
    // Clone returns the general list element type, so the cast is needed to reach the digital
    // fields; ownership stays with copy.
    auto* clone = static_cast<CDigitalModel*>(copy.get());
    EXPECT_EQ(clone->storedNumber, 0) << "not copied";
    EXPECT_EQ(clone->evaluationCount, 0);
    EXPECT_EQ(clone->copiedByte, 9);
    EXPECT_EQ(clone->libraryName, "HC");
    CDigitalModel target;
    target.CopyDigitalFrom(*gate);
    EXPECT_EQ(target.storedText, "note");
    EXPECT_EQ(target.storedNumber, 0);
    EXPECT_EQ(target.GetPinCount(), 3);
    EXPECT_EQ(target.GetBaseClassCode(), kBaseDevModel);
}

}  // namespace
