#include "app/ui/LogView.h"

#include <QMdiSubWindow>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/ui/MainFrame.h"
#include "document/CktDoc.h"
#include "platform/Application.h"
#include "platform/Document.h"
#include "platform/ui/QtPrinters.h"
#include "platform/ui/QtUi.h"

namespace {

CMainFrame* MainFrame() {
    CApplication* app = CApplication::Current();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

}  // namespace

CLogView::CLogView(LogFont& sharedFont, QWidget* parent)
    : QPlainTextEdit(parent), m_sharedFont(sharedFont) {
    setObjectName(QStringLiteral("LogView"));
    setReadOnly(true);
    ApplyLogFont();
    AddLogCommands();
}

void CLogView::AddLogCommands() {
    const auto enabled = [](CCmdUI& ui) { ui.Enable(true); };
    AddCommandRange(
        ID_SAVE_40149, ID_SAVE_AS_40150, [this](int) { OnSave(); }, enabled);
    AddCommand(ID_CHOOSE_FONT_40135, [this](int) { OnChooseFont(); });
    AddCommand(ID_FILE_CLOSE, [this](int) {
        if (CFrameWnd* frame = GetParentFrame()) frame->PostClose();
    });
    AddCommand(ID_FILE_PRINT, [this](int) { OnPrint(); });
    // Run and Stop act on the project's source and the session going on.
    const auto session = [] {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        return app != nullptr ? app->m_pSessionView : nullptr;
    };
    AddCommand(
        ID_RUN, [this](int) { OnRun(); },
        [session](CCmdUI& ui) { ui.Enable(LogWindow::RunState(session() != nullptr).enabled); });
    AddCommand(
        ID_STOP_40247,
        [session](int) {
            if (SessionControl* running = session()) running->Stop();
        },
        [session](CCmdUI& ui) { ui.Enable(LogWindow::StopState(session() != nullptr).enabled); });
    AddCommand(
        ID_VIEW_TOOLBAR, [this](int) { OnToolBar(); },
        [this](CCmdUI& ui) {
            CMainFrame* frame = MainFrame();
            QToolBar* bar = frame ? frame->ToolBar(FrameBar::Main) : nullptr;
            const bool owner =
                frame && frame->Bars().m_pBarOwnerView == static_cast<const QWidget*>(this);
            const CommandState state = m_rules.UpdateToolBar(owner, bar && !bar->isHidden());
            ui.SetCheck(state.checked ? 1 : 0);
        });
}

void CLogView::OnInitialUpdate() {
    setReadOnly(true);
    ApplyLogFont();
}

void CLogView::OnUpdate(CView*, long hint) {
    // The repaint is all this window does for a hint without a run's text.
    if (m_rules.FilterUpdate(false, -1, int(hint), false) != LogUpdate::Ignore)
        viewport()->update();
}

void CLogView::SetText(const std::string& text) {
    setPlainText(QString::fromLatin1(text));
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(false);
}

void CLogView::SetTabStops(const std::vector<int>& twips) {
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    const double pixelsPerTwip = logicalDpiX() / 1440.0;
    for (int at : twips) tabs.append(QTextOption::Tab(at * pixelsPerTwip, QTextOption::LeftTab));
    option.setTabs(tabs);
    option.setAlignment(Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void CLogView::OnRun() {
    if (m_project == nullptr) return;
    auto* netlist = dynamic_cast<NetlistControl*>(m_project->m_pNetlist);
    switch (LogWindow::RunTarget(m_project->m_pCircuit != nullptr, netlist != nullptr)) {
        case LogRunTarget::Circuit:
            m_project->m_pCircuit->RunSimulation();
            break;
        case LogRunTarget::Netlist:
            netlist->RunSimulations();
            break;
        case LogRunTarget::None:
            break;
    }
}

void CLogView::BringUpSmall() {
    QWidget* frame = parentWidget();
    while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr)
        frame = frame->parentWidget();
    if (frame == nullptr) return;
    frame->showNormal();
    frame->resize(200, 200);
    frame->raise();
}

std::string CLogView::GetText() const { return toPlainText().toLatin1().toStdString(); }

void CLogView::ApplyLogFont() {
    setFont(FontFromLogFont(m_sharedFont));
    // A run's table gives each column heading 18 characters and each value
    // one tab-separated cell: a tab stop as wide as 18 digits and a space
    // keeps a heading and its values in the same column.
    setTabStopDistance(fontMetrics().horizontalAdvance(QString(19, QLatin1Char('0'))));
}

void CLogView::OnSave() { m_rules.Save(GetText()); }

void CLogView::OnChooseFont() {
    if (LogWindow::ChooseFont(m_sharedFont)) ApplyLogFont();
}

void CLogView::OnPrint() {
    QPrinter printer;
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // Without a printer the log goes to a PDF file the user names, as the
    // other windows' printouts do.
    const CDocument* doc = GetDocument();
    if (!ChoosePrintTarget(printer, this, doc != nullptr ? doc->GetTitle() : std::string())) return;
    print(&printer);
}

void CLogView::OnToolBar() {
    CMainFrame* frame = MainFrame();
    QToolBar* bar = frame ? frame->ToolBar(FrameBar::Main) : nullptr;
    if (!bar) return;
    // The frame's own wish is left for this window's deactivation to record.
    bar->setVisible(m_rules.ToggleToolBar(!bar->isHidden()));
}
