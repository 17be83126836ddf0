// The counter example with custom propagation delays typed in Digital
// Simulation > Digital Simulation Options... as a user types them, run from
// its command file: 60 in the fields marked ns, or 60n, makes the outputs
// take each count 60 ns after the clock's rising edge, with no alert; saved
// and opened again, the circuit runs the same. A text that is no delay is
// refused in the dialog.
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalOptions.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/PortDialogs.h"

// A namespace of its own: the directive stays out of the files built with
// this one.
namespace customdelays {

using namespace road;

namespace fs = std::filesystem;

// The count OUT4..OUT1 show after each of their changes (-1 while a bit is
// unknown), times in ticks of 0.1 ns.
Changes CountTrace(CCktDoc& doc) {
    std::vector<Changes> bits;
    for (const char* name : {"OUT1", "OUT2", "OUT3", "OUT4"}) bits.push_back(ChangesOf(doc, name));
    std::vector<int64_t> times;
    for (const Changes& bit : bits)
        for (const auto& change : bit) times.push_back(change.first);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    Changes counts;
    for (int64_t t : times) {
        int64_t count = 0;
        for (int b = 0; b < 4; ++b) {
            const int64_t level = ValueAt(bits[b], t);
            if (level != 0 && level != 1) {
                count = -1;
                break;
            }
            count |= level << b;
        }
        if (counts.empty() || counts.back().second != count) counts.emplace_back(t, count);
    }
    return counts;
}

class CustomDelaysRoad : public WorkbenchRoad {
protected:
    // Digital Simulation Options... from the menu: "Custom --->" and the two
    // texts typed, "Override Device Propagation Delays" ticked, OK. The
    // texts the fields showed on opening.
    std::pair<QString, QString> TypeCustomDelays(const QString& tplh, const QString& tphl) {
        std::pair<QString, QString> shown;
        WhenUp<DigitalOptionsDialog>([&](DigitalOptionsDialog& dialog) {
            auto* rise = dialog.findChild<QLineEdit*>(QStringLiteral("tplh"));
            auto* fall = dialog.findChild<QLineEdit*>(QStringLiteral("tphl"));
            ASSERT_TRUE(rise != nullptr && fall != nullptr);
            shown = {rise->text(), fall->text()};
            dialog.findChild<QRadioButton*>(QStringLiteral("delay3"))->click();
            dialog.findChild<QCheckBox*>(QStringLiteral("overrideDelays"))->setChecked(true);
            rise->selectAll();
            rise->insert(tplh);
            fall->selectAll();
            fall->insert(tphl);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            EXPECT_FALSE(dialog.isVisible()) << ::testing::PrintToString(ui.Texts());
            if (dialog.isVisible()) dialog.reject();
        });
        QAction* item = MenuBarItem(*frame, ID_DIGITAL_SIM_OPTIONS);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) item->trigger();
        PumpFor(100);
        return shown;
    }

    // The README's command file run on the circuit: its count trace, each
    // change checked against the clock. No alert comes, and every rising
    // edge while the count runs moves the outputs to the next count 60 ns
    // later, where they hold until 60 ns after the next edge.
    Changes RunCounter(CCktDoc& doc) {
        ui.Clear();
        // Show Trace opens the diagram on the first run and brings it forward
        // on the next.
        const bool opened = RunDigital(commands);
        EXPECT_TRUE(opened || !Windows<DigitalGraphWidget>(*frame).empty());
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        const int64_t end = doc.digitalTime;
        EXPECT_GE(end, 20000) << "the file goes 2000 ns";
        std::vector<int64_t> rising;
        int64_t level = -1;
        for (const auto& [t, v] : ChangesOf(doc, "CLK1")) {
            if (v == 1 && level == 0) rising.push_back(t);
            level = v;
        }
        const Changes counts = CountTrace(doc);
        // After the clear lets go, each change is one rising edge's count,
        // 60 ns after it.
        size_t counted = 0;
        for (size_t i = 1; i < counts.size(); ++i) {
            const auto [t, count] = counts[i];
            if (count < 0 || counts[i - 1].second < 0) continue;
            SCOPED_TRACE("change at " + std::to_string(t));
            EXPECT_EQ(count, (counts[i - 1].second + 1) % 16) << "the next count";
            EXPECT_TRUE(std::find(rising.begin(), rising.end(), t - 600) != rising.end())
                << "not 60 ns after a rising edge: " << ::testing::PrintToString(rising);
            ++counted;
        }
        // Every rising edge after the first count has its change.
        if (counted > 0) {
            size_t first = 0;
            while (first < counts.size() &&
                   (counts[first].second < 0 || first == 0 || counts[first - 1].second < 0))
                ++first;
            const int64_t from = counts[first].first - 600;
            size_t edges = 0;
            for (int64_t edge : rising)
                if (edge >= from && edge + 600 <= end) ++edges;
            EXPECT_EQ(counted, edges) << "a change for every edge";
        }
        EXPECT_GE(counted, 10u) << ::testing::PrintToString(counts);
        return counts;
    }

    std::string commands;
};

TEST_F(CustomDelaysRoad, CustomDelaysTypedInNanosecondsCountSixtyNanosecondsAfterEachEdge) {
    Start();
    commands = work.Path("counter-run.txt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", commands);
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    CCktDoc* doc = sheet->View().GetDocument();

    // The example holds no custom delays.
    EXPECT_EQ(TypeCustomDelays(QStringLiteral("60"), QStringLiteral("60")),
              std::make_pair(QString(), QString()));
    EXPECT_EQ(doc->delayMode, 3);
    EXPECT_EQ(doc->overrideDelays, 1);
    EXPECT_EQ(doc->customTplh.GetTimeTicks(), 600);
    EXPECT_EQ(doc->customTphl.GetTimeTicks(), 600);
    const Changes typedPlain = RunCounter(*doc);
    ScreenshotWindow(*frame, "custom-delays-60");

    // 60n is the same 60 ns, and the dialog opens on what was typed.
    Activate(sheet);
    EXPECT_EQ(TypeCustomDelays(QStringLiteral("60n"), QStringLiteral("60n")),
              std::make_pair(QStringLiteral("60"), QStringLiteral("60")));
    EXPECT_EQ(RunCounter(*doc), typedPlain);

    // Saved, closed and opened again: the same delays, the same run.
    Activate(sheet);
    CktViewWidget* reopened = SaveAndReopen(*sheet);
    ASSERT_NE(reopened, nullptr);
    doc = reopened->View().GetDocument();
    EXPECT_EQ(doc->customTplh.GetText(), "60n");
    EXPECT_EQ(doc->customTplh.GetTimeTicks(), 600);
    EXPECT_EQ(RunCounter(*doc), typedPlain);
    Activate(reopened);
    EXPECT_EQ(TypeCustomDelays(QStringLiteral("60"), QStringLiteral("60")),
              std::make_pair(QStringLiteral("60n"), QStringLiteral("60n")));
    EXPECT_EQ(RunCounter(*doc), typedPlain);
}

// A text that is no delay gets the message; the dialog stays with the
// field to mend, and the circuit keeps its delays until a delay is typed.
TEST_F(CustomDelaysRoad, ATextThatIsNoDelayIsRefusedInTheDialog) {
    Start();
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    CCktDoc& doc = *sheet->View().GetDocument();
    ASSERT_TRUE(SetCustomDelay(doc.customTplh, "20"));
    ASSERT_TRUE(SetCustomDelay(doc.customTphl, "20"));
    struct Case {
        const char* tplh;
        const char* tphl;
        const char* mended;  // the field the message sends the user to
    };
    const Case cases[] = {{"abc", "60", "tplh"}, {"60", "-5", "tphl"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tplh) + " " + k.tphl);
        ui.Clear();
        bool refused = false;
        WhenUp<DigitalOptionsDialog>([&](DigitalOptionsDialog& dialog) {
            auto* rise = dialog.findChild<QLineEdit*>(QStringLiteral("tplh"));
            auto* fall = dialog.findChild<QLineEdit*>(QStringLiteral("tphl"));
            rise->setText(QString::fromLatin1(k.tplh));
            fall->setText(QString::fromLatin1(k.tphl));
            QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            ok->click();
            refused = dialog.isVisible();
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{kCustomDelayMessage});
            EXPECT_EQ(dialog.focusWidget(),
                      dialog.findChild<QLineEdit*>(QString::fromLatin1(k.mended)));
            EXPECT_EQ(doc.customTplh.GetTimeTicks(), 200) << "nothing stored yet";
            ScreenshotWindow(dialog, std::string("custom-delay-refused-") + k.mended);
            // Mended, OK takes both.
            QLineEdit* mended = dialog.findChild<QLineEdit*>(QString::fromLatin1(k.mended));
            mended->setText(QStringLiteral("60"));
            ok->click();
            EXPECT_FALSE(dialog.isVisible());
            if (dialog.isVisible()) dialog.reject();
        });
        Command(ID_DIGITAL_SIM_OPTIONS);
        PumpFor(100);
        EXPECT_TRUE(refused);
        EXPECT_EQ(doc.customTplh.GetTimeTicks(), 600);
        EXPECT_EQ(doc.customTphl.GetTimeTicks(), 600);
        ASSERT_TRUE(SetCustomDelay(doc.customTplh, "20"));
        ASSERT_TRUE(SetCustomDelay(doc.customTphl, "20"));
    }
}

}  // namespace customdelays
