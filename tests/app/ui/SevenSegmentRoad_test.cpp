// A seven-segment display driven by its decoder from input ports, as a user
// builds it: the parts from the Devices tab, each wire with the wire tool,
// then a command file for each digit; the sheet shows the digit's segments.
// Under xvfb-run with Z9_SCREENSHOT_DIR set, each digit is photographed.
#include <fstream>

#include "RoadSupport.h"

using namespace road;

namespace {

using SevenSegmentRoad = WorkbenchRoad;

constexpr const char* kDisplaySegments = "abcdefg";
// The segments of each digit, as the decoder's published table lights them.
constexpr const char* kDigitSegments[] = {"abcdef", "bc",    "abdeg", "abcdg",   "bcfg",
                                          "acdfg",  "cdefg", "abc",   "abcdefg", "abcfg"};

// Lit (red) pixels of the sheet's picture inside the part's drawing.
int RedPixelsOf(CktViewWidget& widget, Schematic& sheet, CPart& part) {
    const CRect body = part.GetSymbolRect();
    const QPoint a = sheet.Device({body.left, body.top}),
                 b = sheet.Device({body.right, body.bottom});
    const QImage& picture = widget.Picture();
    int lit = 0;
    for (int y = std::max(0, std::min(a.y(), b.y()));
         y <= std::min(picture.height() - 1, std::max(a.y(), b.y())); ++y)
        for (int x = std::max(0, std::min(a.x(), b.x()));
             x <= std::min(picture.width() - 1, std::max(a.x(), b.x())); ++x) {
            const QRgb p = picture.pixel(x, y);
            lit += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80 ? 1 : 0;
        }
    return lit;
}

}  // namespace

TEST_F(SevenSegmentRoad, ADecoderFromFourInputPortsShowsEachDigitOnTheSheet) {
    Start();
    Schematic sheet = NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT);
    CktViewWidget& widget = *sheet.Widget();
    UserHands hands(*frame, sheet);
    const CPoint at(1920, 960);
    CPart* decoder = hands.Place({"Decoders and Drivers", "LS", "74X48"}, at);
    ASSERT_NE(decoder, nullptr);
    // The decoder's inputs (EnA, EnB, EnC, In1 .. In8) down its left side,
    // the segments a .. g down its right.
    const CPoint firstIn = PinAt(*decoder, 0), firstOut = PinAt(*decoder, 7);
    const int32_t step = PinAt(*decoder, 1).y - firstIn.y;
    ASSERT_GT(step, 0);
    // The display's segment pins face the decoder's, a few steps away.
    CPart* display = hands.Place({"Displays and Keypads", "Standard", "SEVENSEG"},
                                 {at.x + firstOut.x - firstIn.x + 4 * step, at.y});
    ASSERT_NE(display, nullptr);
    for (int k = 0; k < 7; ++k) {
        ASSERT_EQ(PinAt(*display, k).y, PinAt(*decoder, 7 + k).y) << k;
        hands.Wire(PinAt(*decoder, 7 + k), PinAt(*display, k));
    }
    // An input port on each decoder input, its pin a few steps to the left
    // on the input's row: the port's pin stands 3 steps right of its origin.
    std::vector<std::string> ports;
    for (int k = 0; k < 7; ++k) {
        CPart* port =
            hands.Place({"Sources and Ports", "Input"}, {at.x - 8 * step, at.y + k * step});
        ASSERT_NE(port, nullptr);
        const CPoint pin = PinAt(*port, 0), to = PinAt(*decoder, k);
        ASSERT_EQ(pin.y, to.y) << k;
        hands.Wire(pin, to);
        ports.push_back(port->GetInstanceName());
    }
    hands.Arrow();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    std::map<int, int> litPixels;
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const std::string file = work.Path("digit" + std::to_string(digit) + ".txt");
        {
            std::ofstream out(file);
            out << "Reset\n";
            // Blanking, ripple blanking and lamp test stay high (inactive).
            for (int k = 0; k < 3; ++k) out << "Set " << ports[k] << " 1\n";
            for (int bit = 0; bit < 4; ++bit)
                out << "Set " << ports[3 + bit] << " " << ((digit >> bit) & 1) << "\n";
            out << "Go 1000\n";
        }
        // Digital Simulation > Do Command File with the digit's file.
        frame->RefreshCommandUI();
        QAction* run = CommandAction(*frame, ID_DO_COMMAND_FILE);
        ASSERT_TRUE(run != nullptr && run->isEnabled());
        ui.AnswerFile(file);
        run->trigger();
        ASSERT_TRUE(PumpUntil([&] { return !RunsCommands(*frame); }));
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        const auto lit = [&] {
            std::string segments;
            for (int k = 0; k < 7; ++k) {
                const std::optional<int32_t> level = display->FindModelPinLevel(std::to_string(k));
                if (level && *level == 1) segments += kDisplaySegments[k];
            }
            return segments;
        };
        PumpUntil([&] { return lit() == kDigitSegments[digit]; });
        EXPECT_EQ(lit(), kDigitSegments[digit]);
        widget.viewport()->repaint();
        PumpFor(100);
        litPixels[digit] = RedPixelsOf(widget, sheet, *display);
        ScreenshotWindow(*frame, "sevenseg-digit-" + std::to_string(digit));
    }
    // What the sheet shows: the eight lights more segments than the one,
    // and the one some.
    EXPECT_GT(litPixels[1], 0);
    EXPECT_GT(litPixels[8], 2 * litPixels[1]);
    EXPECT_GT(litPixels[8], litPixels[7]);
}
