// The device library's families on the road a user takes: a part of each
// family made from the starter parts database's template, every input pin
// wired to an input port and the watched outputs to output ports, run by a
// command file; the outputs follow the published device's function table.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_file_road_support.h"
#include "digital/counter_road_support.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/OneShot.h"

namespace {

using counterroad::TempDir;

struct Level {
    int ns;           // when, in nanoseconds from the start of the run
    const char* pin;  // of the device
    int level;
};

struct FamilyRoad {
    const char* family;
    const char* device;
    std::vector<Level> inputs;  // every input pin at 0 unless set here
    std::vector<Level> expected;
};

// A port's name from the pin's: letters and digits only.
std::string PortName(const char* prefix, const std::string& pin) {
    std::string name = prefix;
    for (const char c : pin) name += std::isalnum(static_cast<unsigned char>(c)) ? c : 'x';
    return name;
}

// The clock pulses of a row: high at each time, low 50 ns later.
std::vector<Level> Pulses(const char* pin, std::initializer_list<int> at) {
    std::vector<Level> out;
    for (const int t : at) {
        out.push_back({t, pin, 1});
        out.push_back({t + 50, pin, 0});
    }
    return out;
}
std::vector<Level> Join(std::vector<Level> a, const std::vector<Level>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<FamilyRoad>& Roads() {
    static const std::vector<FamilyRoad> roads = {
        {"gates",
         "74X10",
         {{0, "A", 1}, {0, "B", 1}, {0, "C", 1}, {200, "B", 0}},
         {{100, "Y", 0}, {300, "Y", 1}}},
        {"flip-flops",
         "74X112",
         // Preset and clear high (inactive); Q takes J on the falling edge.
         {{0, "S", 1},
          {0, "R", 1},
          {0, "J", 1},
          {0, "Clk", 1},
          {100, "Clk", 0},
          {200, "J", 0},
          {200, "K", 1},
          {300, "Clk", 1},
          {350, "Clk", 0},
          {500, "R", 0}},
         {{150, "Q", 1}, {310, "Q", 1}, {400, "Q", 0}, {600, "Q'", 1}}},
        {"counters",
         "74X163",
         // A synchronous clear on the first edge, then three counts.
         Join({{0, "LOAD", 1}, {0, "ENT", 1}, {0, "ENP", 1}, {150, "CLR", 1}},
              Pulses("CK", {100, 200, 300, 400})),
         {{190, "QA", 0}, {190, "QB", 0}, {490, "QA", 1}, {490, "QB", 1}, {490, "QC", 0}}},
        {"shift registers",
         "74X164",
         // Cleared at the start; clear held high shifts the ones in; clear
         // low clears.
         Join({{50, "Clr", 1}, {0, "A", 1}, {0, "B", 1}, {600, "Clr", 0}},
              Pulses("Clk", {100, 200, 300})),
         {{390, "Q1", 1},
          {390, "Q2", 1},
          {390, "Q3", 1},
          {390, "Q4", 0},
          {700, "Q1", 0},
          {700, "Q3", 0}}},
        {"decoders",
         "74X42",
         // 5 pulls output 5 low, then 9 pulls output 9 low.
         {{0, "A", 1}, {0, "C", 1}, {300, "B", 0}, {300, "C", 0}, {300, "D", 1}},
         {{200, "5", 0}, {200, "4", 1}, {200, "9", 1}, {500, "9", 0}, {500, "5", 1}}},
        {"decoders with enables",
         "74X139",
         {{0, "1A", 1}, {0, "1B", 1}, {300, "1G", 1}},
         {{200, "1Y3", 0}, {200, "1Y0", 1}, {500, "1Y3", 1}}},
        {"encoders",
         "74X148",
         // Inputs active low: 5 requests, 2 as well; the code is 5 inverted.
         {{0, "0", 1}, {0, "1", 1}, {0, "3", 1}, {0, "4", 1}, {0, "6", 1}, {0, "7", 1}},
         {{200, "A0", 0}, {200, "A1", 1}, {200, "A2", 0}, {200, "GS", 0}, {200, "EO", 1}}},
        {"multiplexers",
         "74X153",
         {{0, "A", 1},
          {0, "1C1", 1},
          {300, "B", 1},
          {300, "A", 0},
          {300, "1C2", 1},
          {600, "G1'", 1}},
         {{200, "1Y", 1}, {500, "1Y", 1}, {800, "1Y", 0}}},
        {"buffers", "74X244", {{0, "1A1", 1}, {0, "2G", 1}}, {{200, "1Y1", 1}, {200, "1Y2", 0}}},
        {"arithmetic",
         "74X82",
         // 3 + 1 = 4: sum 00, carry 1.
         {{0, "A1", 1}, {0, "A2", 1}, {0, "B1", 1}},
         {{200, "sum1", 0}, {200, "sum2", 0}, {200, "C1", 1}}},
        {"seven-segment decoders",
         "74X48",
         // Lamp test and blanking inputs high (inactive); 2, then 7.
         {{0, "EnA", 1},
          {0, "EnB", 1},
          {0, "EnC", 1},
          {0, "In2", 1},
          {300, "In1", 1},
          {300, "In4", 1}},
         {{250, "a", 1},
          {250, "b", 1},
          {250, "c", 0},
          {250, "g", 1},
          {550, "a", 1},
          {550, "c", 1},
          {550, "d", 0},
          {550, "g", 0}}},
    };
    return roads;
}

class DeviceLibraryRoad : public CommandFileRoadTest {
protected:
    // The device, an input port on each input pin, an output port on each
    // pin the row watches.
    CPart* Draw(CCktDoc& doc, const FamilyRoad& road) {
        doc.SetCircuitMode(0);
        CPart* device = PlaceInRow(doc, road.device, "U1");
        if (device == nullptr) return nullptr;
        auto* model = dynamic_cast<CDigitalModel*>(device->GetBehavior());
        EXPECT_NE(model, nullptr);
        if (model == nullptr) return nullptr;
        std::set<std::string> watched;
        for (const Level& e : road.expected) watched.insert(e.pin);
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            const std::string pin = model->GetModelPin(k)->GetName();
            if (!model->GetModelPin(k)->IsOutput()) {
                CPart* in = PlaceInRow(doc, "Input", PortName("I", pin));
                Join(doc, in, FirstPin(in), device, pin);
            } else if (watched.count(pin) != 0) {
                CPart* out = PlaceInRow(doc, "Output_Port", PortName("O", pin));
                Join(doc, device, pin, out, FirstPin(out));
            }
        }
        doc.wiringOutOfDate = true;
        EXPECT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        doc.LinkPartTraces();
        return device;
    }

    // The command file: every input at 0, then the row's changes.
    static std::string Commands(const CDigitalModel& model, const std::vector<Level>& inputs,
                                int endNs) {
        std::ostringstream text;
        text << "Reset\n";
        for (int k = 0; k < model.GetModelPinCount(); ++k) {
            if (!model.GetModelPin(k)->IsOutput())
                text << "Set " << PortName("I", model.GetModelPin(k)->GetName()) << " 0\n";
        }
        for (const Level& in : inputs)
            text << "Set " << PortName("I", in.pin) << " " << in.level << " " << in.ns << "\n";
        text << "Go " << endNs << "\n";
        return text.str();
    }

    // The level a trace shows at `ticks`.
    static int64_t LevelAt(const TraceChanges& changes, int64_t ticks) {
        int64_t level = -2;
        for (const auto& [time, value] : changes)
            if (time <= ticks) level = value;
        return level;
    }

    std::map<std::string, TraceChanges> RunRoad(CCktDoc& doc, CPart& device,
                                                const std::vector<Level>& inputs, int endNs) {
        const auto& model = dynamic_cast<const CDigitalModel&>(*device.GetBehavior());
        TempDir work;
        return Run(doc, work.File("commands.txt", Commands(model, inputs, endNs)));
    }
};

TEST_F(DeviceLibraryRoad, EachFamilyFollowsItsPublishedFunctionTable) {
    for (const FamilyRoad& road : Roads()) {
        SCOPED_TRACE(std::string(road.family) + " " + road.device);
        CCktDoc doc;
        CPart* device = Draw(doc, road);
        ASSERT_NE(device, nullptr);
        int end = 0;
        for (const Level& e : road.expected) end = std::max(end, e.ns + 100);
        const std::map<std::string, TraceChanges> traces = RunRoad(doc, *device, road.inputs, end);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        ui.Clear();
        for (const Level& e : road.expected) {
            const std::string port = PortName("O", e.pin);
            ASSERT_EQ(traces.count(port), 1u) << port;
            EXPECT_EQ(LevelAt(traces.at(port), int64_t{e.ns} * 10), e.level)
                << e.pin << " at " << e.ns << " ns";
        }
    }
}

// The one-shot's pulse lasts the width its properties give.
TEST_F(DeviceLibraryRoad, OneShotPulseLastsItsPulseWidth) {
    const FamilyRoad road{"one-shots", "74X123", {}, {{0, "Q", 0}, {0, "Q'", 0}}};
    CCktDoc doc;
    CPart* device = Draw(doc, road);
    ASSERT_NE(device, nullptr);
    auto* oneShot = dynamic_cast<T74123*>(device->GetBehavior());
    ASSERT_NE(oneShot, nullptr);
    oneShot->minPulseWidth.Parse("300n");
    const int64_t width = oneShot->PulseTicks();
    ASSERT_EQ(width, 3000);
    // Clear high, A low: B rising triggers.
    const std::map<std::string, TraceChanges> traces =
        RunRoad(doc, *device, {{0, "Clr", 1}, {100, "B", 1}}, 1000);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    const TraceChanges& q = traces.at("OQ");
    EXPECT_EQ(LevelAt(q, 900), 0);
    EXPECT_EQ(LevelAt(q, 1000 + width / 2), 1);
    EXPECT_EQ(LevelAt(q, 1000 + width + 500), 0);
    EXPECT_EQ(LevelAt(traces.at("OQx"), 1000 + width / 2), 0);
    int64_t rise = -1, fall = -1;
    for (const auto& [time, value] : q) {
        if (value == 1 && rise < 0) rise = time;
        if (value == 0 && rise >= 0 && fall < 0) fall = time;
    }
    EXPECT_EQ(fall - rise, width);
}

// A seven-segment display driven by its decoder shows the digit's
// segments: the display's pins read what its lit segments test.
TEST_F(DeviceLibraryRoad, SevenSegmentDisplayShowsTwoDigits) {
    CCktDoc doc;
    doc.SetCircuitMode(0);
    CPart* decoder = PlaceInRow(doc, "74X48", "U1");
    CPart* display = PlaceInRow(doc, "SEVENSEG", "DS1");
    ASSERT_TRUE(decoder && display);
    for (const char* pin : {"EnA", "EnB", "EnC", "In1", "In2", "In4", "In8"}) {
        CPart* in = PlaceInRow(doc, "Input", PortName("I", pin));
        Join(doc, in, FirstPin(in), decoder, pin);
    }
    const char* segments = "abcdefg";
    for (int k = 0; k < 7; ++k)
        Join(doc, decoder, std::string(1, segments[k]), display, std::to_string(k));
    doc.wiringOutOfDate = true;
    ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    doc.LinkPartTraces();
    const auto shown = [&] {
        std::string lit;
        for (int k = 0; k < 7; ++k) {
            const std::optional<int32_t> level = display->FindModelPinLevel(std::to_string(k));
            if (level && *level == 1) lit += segments[k];
        }
        return lit;
    };
    // 3, then 4.
    for (const auto& [digit, lit] :
         std::vector<std::pair<int, std::string>>{{3, "abcdg"}, {4, "bcfg"}}) {
        SCOPED_TRACE(digit);
        std::ostringstream commands;
        commands << "Reset\nSet IEnA 1\nSet IEnB 1\nSet IEnC 1\n";
        for (int bit = 0; bit < 4; ++bit)
            commands << "Set IIn" << (1 << bit) << " " << ((digit >> bit) & 1) << "\n";
        commands << "Go 500\n";
        TempDir work;
        Run(doc, work.File("commands.txt", commands.str()));
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(shown(), lit);
    }
}

}  // namespace
