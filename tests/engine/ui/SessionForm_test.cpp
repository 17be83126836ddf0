// The session window's Qt form driven through its controls: its buttons while the
// engine runs, is paused, is stopping and in batch mode, Topmost, and the
// question when it is closed with the engine still working.
#include "engine/ui/SessionForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "FormScreenshot.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "platform/ui/ScreenPlacement.h"

namespace {

// Runs a SessionForm over a real CIPCSrvDoc and its view, clicking the form's controls and
// checking both the document's state and what the form then shows. SetUp fills EngineRun's pending
// deck before the document is built, and the form is built last because it takes the document's
// view. Posted calls and timers are replaced for the life of the fixture, so a test runs the
// posted work itself with calls.RunPending(). Questions the form asks are answered through ui.
// TearDown takes the form down before the document it looks at.
class SessionFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        EngineRun = EngineRunState{};
        EngineRun.pendingDeck = ">NETLIST\n>ENDNET\n";
        doc = std::make_unique<CIPCSrvDoc>();
        form = std::make_unique<SessionForm>(*doc->GetView());
    }
    void TearDown() override {
        form.reset();
        doc.reset();
        // Posted calls are run once form and document are gone, and EngineRun is reset only after
        // them, so nothing they leave there reaches the next test.
        calls.RunPending();
        EngineRun = EngineRunState{};
    }
    // Visible and enabled, as a person sees the buttons.
    static bool Offered(const QPushButton* button) {
        // isVisibleTo asks whether the button would show if its parent did, so this works for a
        // form that was never shown, where isVisible would be false.
        return button->isVisibleTo(button->parentWidget()) && button->isEnabled();
    }

    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    ScriptedUi ui;
    std::unique_ptr<CIPCSrvDoc> doc;
    std::unique_ptr<SessionForm> form;
};

TEST_F(SessionFormTest, ButtonsFollowRunningPausedAndStopping) {
    EXPECT_TRUE(Offered(form->PauseButton()));
    EXPECT_FALSE(Offered(form->ContinueButton()));
    EXPECT_TRUE(Offered(form->StopButton()));
    EXPECT_FALSE(form->AbortLabel()->isVisibleTo(form.get()));
    Screenshot(*form, "session-running");

    form->PauseButton()->click();
    EXPECT_EQ(doc->m_state, CIPCSrvDoc::kPaused);
    EXPECT_FALSE(Offered(form->PauseButton()));
    EXPECT_TRUE(Offered(form->ContinueButton()));
    EXPECT_NE(std::string(doc->OutgoingText()).find(">PAUSE"), std::string::npos);

    form->ContinueButton()->click();
    EXPECT_EQ(doc->m_state, CIPCSrvDoc::kRunning);
    EXPECT_TRUE(Offered(form->PauseButton()));

    form->StopButton()->click();
    EXPECT_EQ(doc->m_state, CIPCSrvDoc::kStopping);
    EXPECT_FALSE(form->StopButton()->isEnabled());
    EXPECT_FALSE(Offered(form->PauseButton()));
    // The engine's line is fed in by hand; the notice is checked only after the posted calls have
    // run.
    doc->IPCSendLine(">ABORTED\n");
    calls.RunPending();
    EXPECT_TRUE(form->AbortLabel()->isVisibleTo(form.get()));
    Screenshot(*form, "session-aborted");
}

TEST_F(SessionFormTest, BatchModeOffersNoButton) {
    // The flag is written straight into the document, so Refresh has to be called for the buttons
    // to follow it.
    doc->m_batch = true;
    form->Refresh();
    EXPECT_FALSE(form->PauseButton()->isEnabled());
    EXPECT_FALSE(form->ContinueButton()->isEnabled());
    EXPECT_FALSE(form->StopButton()->isEnabled());
}

TEST_F(SessionFormTest, ClosingAsksAndNoKeepsTheWindow) {
    form->show();
    // The answer must be in place before close(), which asks its question before it returns; a No
    // makes close() return false.
    ui.Answer(MsgAnswer::No);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(doc->m_state, CIPCSrvDoc::kRunning);
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(doc->m_state, CIPCSrvDoc::kStopping);
    // One question for each close: the refused one and the accepted one make two, and no other
    // message was shown.
    EXPECT_EQ(ui.Texts().size(), 2u);
}

TEST_F(SessionFormTest, TopmostAndTexts) {
    form->TopmostBox()->click();
    EXPECT_EQ(doc->GetView()->m_topmost, 1);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    doc->m_progressText = "1.5E-3";
    doc->GetView()->UpdateStatusTitle();
    EXPECT_EQ(form->ProgressEdit()->text(), QStringLiteral("1.5E-3"));
    EXPECT_EQ(form->StatusLabel()->text(), QStringLiteral("Static"));
}

TEST_F(SessionFormTest, TheWindowGoesWithItsSession) {
    // Ownership leaves the fixture here, otherwise the unique_ptr would delete the window a second
    // time in TearDown.
    SessionForm* shown = form.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    // A QPointer turns null when its object is destroyed, so the end of the window can be checked
    // without touching freed memory.
    QPointer<SessionForm> watch(shown);
    doc.reset();
    // Qt carries out a deferred delete only when its event is delivered, and no event loop runs
    // here to do that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

// The window opens down and right of the window it stands over, but never
// beyond the screen's available area, not even when the abort notice makes
// it taller: its buttons stay in reach.
TEST_F(SessionFormTest, TheWindowOpensWhollyWithinTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint ownerAt;
    };
    // With an available area of 1920x1040 at 0,0, the second owner is put at 1859,999, so an
    // offset of 150 each way would start the form outside the area. The third case overflows only
    // at the bottom.
    const Case cases[] = {
        {"owner at the top left", area.topLeft() + QPoint(10, 10)},
        {"owner at the bottom right", area.bottomRight() - QPoint(60, 40)},
        {"owner at the bottom left", QPoint(area.left(), area.bottom() - 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.setGeometry(QRect(c.ownerAt, QSize(300, 200)));
        owner.show();
        QApplication::processEvents();
        // The old form must go before the next line replaces the document whose view it uses.
        form.reset();
        doc = std::make_unique<CIPCSrvDoc>();
        form = std::make_unique<SessionForm>(*doc->GetView(), &owner);
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(FrameOf(*form)))
            << "frame " << FrameOf(*form).x() << "," << FrameOf(*form).y() << " "
            << FrameOf(*form).width() << "x" << FrameOf(*form).height();
        EXPECT_TRUE(area.contains(form->frameGeometry()));
        EXPECT_TRUE(area.contains(form->PauseButton()->geometry().translated(form->pos())));
        // Where there is room it stands down and right of its owner.
        const QPoint wanted = owner.frameGeometry().topLeft() + QPoint(150, 150);
        // The exact place is demanded only if the whole frame fits there; otherwise the
        // containment checks above are all that applies.
        if (area.contains(QRect(wanted, FrameOf(*form).size())))
            EXPECT_EQ(FrameOf(*form).topLeft(), wanted);

        const int before = form->height();
        form->StopButton()->click();
        doc->IPCSendLine(">ABORTED\n");
        calls.RunPending();
        QApplication::processEvents();
        ASSERT_TRUE(form->AbortLabel()->isVisible());
        // The form must really have grown, or the next check would only repeat the earlier one at
        // the old height.
        EXPECT_GT(form->height(), before);
        EXPECT_TRUE(area.contains(FrameOf(*form)));
        // The form goes before its owner, which would take it along.
        form.reset();
    }
}

}  // namespace
