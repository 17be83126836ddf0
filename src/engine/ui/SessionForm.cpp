/*
 * Shows the progress window of an engine session and opens one for each session that starts.
 * Clicks and close requests go to the session view, which answers through Refresh, SetTopmost and
 * ViewGone. The view pointer becomes null once the view is gone, so later handlers test it first.
 * InstallSessionWindows sets the callbacks that create the windows and fill the two text fields.
 */
#include "engine/ui/SessionForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "engine/EngineRunState.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ScreenPlacement.h"

SessionForm::SessionForm(CIPCSrvView& view, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_view(&view),
      m_pause(new QPushButton(QStringLiteral("Pause"))),
      m_continue(new QPushButton(QStringLiteral("Continue"))),
      m_stop(new QPushButton(QStringLiteral("Stop"))),
      m_topmost(new QCheckBox(QStringLiteral("Topmost"))),
      m_progress(new QLineEdit),
      m_status(new QLabel(QStringLiteral("Static"))),
      m_aborted(new QLabel(QStringLiteral("*** SIMULATION ABORTED ***"))) {
    setWindowTitle(QStringLiteral("Simulation Progress"));
    m_progress->setReadOnly(true);
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_aborted->setAlignment(Qt::AlignCenter);
    auto* simulating = new QLabel(QStringLiteral("Simulating:"));
    simulating->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(m_topmost);
    // The widgets were made without a parent. Setting the grid on this window gives them one, and
    // the window then deletes them.
    auto* grid = new QGridLayout(this);
    grid->addLayout(buttons, 0, 0, 1, 2);
    grid->addWidget(m_progress, 1, 0, 1, 2);
    grid->addWidget(simulating, 2, 0);
    grid->addWidget(m_status, 2, 1);
    grid->addWidget(m_aborted, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (m_view != nullptr) m_view->OnPause();
    });
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (m_view != nullptr) m_view->OnContinue();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_view != nullptr) m_view->OnStop();
    });
    connect(m_topmost, &QCheckBox::toggled, this, [this](bool on) {
        if (m_view != nullptr) m_view->OnTopmost(on);
    });
    // The window registers only now, when its widgets exist, since the view can call back from
    // here on.
    m_view->SetWindow(this);
    Refresh();
}

SessionForm::~SessionForm() {
    // Without this the view would keep a pointer to a deleted window. After ViewGone there is no
    // view left to tell.
    if (m_view != nullptr) m_view->SetWindow(nullptr);
}

void SessionForm::Refresh() {
    if (m_view == nullptr) return;
    const CIPCSrvView::ButtonStates states = m_view->GetButtonStates();
    // Only the button that can act is offered of Pause and Continue.
    m_pause->setEnabled(states.pause);
    m_pause->setVisible(states.pause);
    m_continue->setEnabled(states.resume);
    m_continue->setVisible(states.resume);
    m_stop->setEnabled(states.stop);
    m_progress->setText(Latin1Bytes(m_view->m_progressText));
    m_status->setText(Latin1Bytes(m_view->m_statusTitle));
    m_aborted->setVisible(m_view->m_showAborted);
}

void SessionForm::SetTopmost(bool on) {
    // Changing a window flag hides the window in Qt, so its visibility is noted beforehand and
    // restored afterwards.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();
}

void SessionForm::ViewGone() {
    // The pointer is cleared before closing, so that closeEvent cannot ask the departed view and
    // the close is not refused.
    m_view = nullptr;
    m_pause->setEnabled(false);
    m_continue->setEnabled(false);
    m_stop->setEnabled(false);
    close();
}

void SessionForm::closeEvent(QCloseEvent* event) {
    // The view may refuse, and the window then stays open.
    if (m_view != nullptr && !m_view->OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void SessionForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing places the window. Later ones, such as after a change of Topmost,
    // leave it where the user put it.
    if (m_placed) return;
    m_placed = true;
    // Down and right of the window it stands over, as far as the screen
    // leaves room: Pause and Stop must be in reach.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // Without an owner the screen's corner is used, and without a screen the origin. An owner at
    // (100, 80) puts the window at (250, 230), if the screen has room.
    const QPoint corner = owner != nullptr      ? owner->frameGeometry().topLeft()
                          : screen() != nullptr ? screen()->availableGeometry().topLeft()
                                                : QPoint(0, 0);
    PlaceWithinScreen(*this, corner + QPoint(kOffset, kOffset));
}

void SessionForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A line shown (the abort notice) grows the window downwards.
    if (m_placed && isVisible()) KeepWithinScreen(*this);
}

void SessionForm::keyPressEvent(QKeyEvent* event) {
    // A window of its own, so the owner's window-wide keys do not reach it
    // by themselves: a key none of its controls took goes to them here.
    if (QWidget* owner = parentWidget()) {
        // The modifiers are part of the comparison. A disabled action is passed over and the
        // search goes on.
        const QKeySequence key(event->keyCombination());
        for (QAction* action : owner->actions()) {
            if (action->shortcut() != key || !action->isEnabled()) continue;
            event->accept();
            action->trigger();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

namespace {

// These pointers turn null when their widgets are destroyed, so the callbacks below can outlive
// the main window.
QPointer<QWidget> g_owner;
QPointer<QLineEdit> g_progressField;
QPointer<QLineEdit> g_titleField;

}  // namespace

void InstallSessionWindows(QWidget* parent, QLineEdit* progressField, QLineEdit* titleField) {
    g_owner = parent;
    g_progressField = progressField;
    g_titleField = titleField;
    if (parent == nullptr) {
        // Both callbacks are removed, so later sessions open no window.
        SessionViewOpened = nullptr;
        EngineRun.toolbarChanged = nullptr;
        return;
    }
    SessionViewOpened = [](CIPCSrvView& view) {
        auto* form = new SessionForm(view, g_owner.data());
        // The form deletes itself when closed, and its destructor then signs off from the view.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    };
    EngineRun.toolbarChanged = [] {
        if (g_progressField) g_progressField->setText(Latin1Bytes(EngineRun.toolbarText[0]));
        if (g_titleField) g_titleField->setText(Latin1Bytes(EngineRun.toolbarText[1]));
    };
}
