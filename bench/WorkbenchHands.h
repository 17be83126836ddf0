#pragma once
// What the benchmarks of the whole workbench share: the program started as
// a user has it (its data, its parts database, the engine of this build),
// offscreen, with a copy of an example circuit open, and the hands that
// work its windows.
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "NgspiceBatch.h"
#include "app/CommandIds.h"
#include "app/ui/AllDialogs.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/Workbench.h"
#include "app/ui/qt_services_support.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/ui/CktViewWidget.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QToolBar>
// clang-format on

namespace benchhands {

inline bool PumpUntil(const std::function<bool()>& done, int limitMs) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

inline void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The processor time the benchmark's process has used, in seconds: beside
// the wall clock on a machine shared with other work.
inline double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

// The circuit's window brought to the front with the keyboard's focus, as a
// click on it would, then `settleMs` of events.
inline void ActivateSheet(CMainFrame& frame, CktViewWidget& sheet, int settleMs) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window->widget() == &sheet) frame.MdiArea()->setActiveSubWindow(window);
    sheet.setFocus();
    Pump(settleMs);
}

// A menu command given as a user gives it: false when it is not offered.
inline bool TriggerCommand(CMainFrame& frame, int id) {
    frame.RefreshCommandUI();
    QAction* action = CommandAction(frame, id);
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Click(CktViewWidget& sheet, CPoint logical, Qt::MouseButton button = Qt::LeftButton) {
    const CPoint p = sheet.View().GetDrawContext()->LPtoDP(logical);
    SendMouse(sheet.viewport(), QEvent::MouseButtonPress, {p.x, p.y}, button);
    SendMouse(sheet.viewport(), QEvent::MouseButtonRelease, {p.x, p.y}, button);
}

// Fields by object name, as a user fills them.
inline void Fill(QWidget* dialog, const std::vector<std::pair<QString, QString>>& fields) {
    for (const auto& [name, text] : fields) {
        if (auto* radio = dialog->findChild<QRadioButton*>(name)) {
            if (text == QLatin1String("1")) radio->click();
        } else if (auto* line = dialog->findChild<QLineEdit*>(name)) {
            line->setText(text);
        } else if (auto* list = dialog->findChild<QComboBox*>(name)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                    list->setCurrentIndex(i);
                    break;
                }
        } else if (auto* box = dialog->findChild<QCheckBox*>(name)) {
            box->setChecked(text == QLatin1String("1"));
        }
    }
}

inline void Ok(QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// One analysis alone among the analyses, as a user sets it up from the
// circuit's right-button menu where no part is: its box ticked, its set-up
// button pressed and its dialog filled with `fields` (control id, text).
inline bool SetOnlyAnalysis(ScriptedUi& ui, CktViewWidget& sheet, int box, int setUp,
                            const std::vector<std::pair<QString, QString>>& fields) {
    bool filled = false;
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        if (setup == nullptr) return;
        for (QCheckBox* ticked : setup->findChildren<QCheckBox*>())
            if (ticked->isChecked()) ticked->click();
        auto* analysis = setup->findChild<QCheckBox*>(QString::number(box));
        if (analysis == nullptr) return;
        analysis->click();
        QTimer::singleShot(0, [&, setup] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog == setup) return;
            Fill(dialog, fields);
            Ok(dialog);
            filled = true;
        });
        setup->findChild<QPushButton*>(QString::number(setUp))->click();
        Ok(setup);
    });
    ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
    Click(sheet, {960, 768}, Qt::RightButton);
    return filled;
}

// The transient alone, with its stop time and step ceiling.
inline bool SetTransient(ScriptedUi& ui, CktViewWidget& sheet, const QString& stop,
                         const QString& ceiling) {
    return SetOnlyAnalysis(ui, sheet, 2194, 2296, {{"2271", stop}, {"2735", ceiling}});
}

inline QAction* SimToolBarAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.SimToolBar()->actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

// The Run button of the simulation toolbar pressed, as F5 runs; false when
// it is not offered.
inline bool TriggerRun(CMainFrame& frame) {
    frame.RefreshCommandUI();
    QAction* run = SimToolBarAction(frame, ID_RUN);
    if (run == nullptr || !run->isEnabled()) return false;
    run->trigger();
    return true;
}

// The engine process of the session going, or -1.
inline pid_t EnginePid() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    if (session == nullptr || session->GetPipes() == nullptr) return -1;
    return session->GetPipes()->GetProcess().GetPid();
}

// The program as its start puts it together, offscreen, with a copy of the
// example open.
class OpenWorkbench {
public:
    ~OpenWorkbench() {
        std::error_code ignored;
        std::filesystem::current_path(m_oldCwd, ignored);
    }

    bool Start(const std::string& example) {
        qputenv("Z9_CONFIG_DIR", QByteArray::fromStdString(m_config.path.string()));
        qputenv("Z9_USER_DATA_DIR", QByteArray::fromStdString(m_config.path.string()));
        qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_SOURCE_DIR "/data"));
        const std::filesystem::path partsDb = m_config.path / "parts.db";
        std::filesystem::copy_file(Z9_BINARY_DIR "/bin/parts.db", partsDb);
        std::filesystem::permissions(
            partsDb, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        Profile::Application().WriteProfileString(PartsDatabase::kProfileSection,
                                                  PartsDatabase::kProfileKey, partsDb.string());
        Profile::Application().WriteProfileString("Z9Irure4", "RezerPath", Z9_XREZER_PATH);
        RegisterAllDialogs();
        std::filesystem::current_path(m_work.path);
        if (!m_workbench.Start({})) return false;
        m_frame = m_workbench.Frame();
        m_frame->resize(1280, 900);
        m_frame->show();
        Pump(100);

        m_sheet = OpenCopy(example, example);
        return m_sheet != nullptr;
    }

    // Another copy of an example opened with File Open, under its own name;
    // its window is the active one.
    CktViewWidget* OpenCopy(const std::string& example, const std::string& name) {
        const std::string path = (m_work.path / name).string();
        std::filesystem::copy_file(std::string(Z9_SOURCE_DIR "/data/examples/") + example, path);
        m_ui.AnswerFile(path);
        CommandAction(*m_frame, ID_FILE_OPEN)->trigger();
        Pump(200);
        QMdiSubWindow* active = m_frame->MdiArea()->activeSubWindow();
        auto* widget = active != nullptr ? dynamic_cast<CktViewWidget*>(active->widget()) : nullptr;
        return widget != nullptr && widget->View().GetDocument()->GetPathName() == path ? widget
                                                                                        : nullptr;
    }

    CMainFrame& Frame() { return *m_frame; }
    CktViewWidget& Sheet() { return *m_sheet; }
    ScriptedUi& Ui() { return m_ui; }

private:
    Folder m_config, m_work;
    std::filesystem::path m_oldCwd = std::filesystem::current_path();
    road::QtServices m_services;
    ScriptedUi m_ui;
    Workbench m_workbench;
    CMainFrame* m_frame = nullptr;
    CktViewWidget* m_sheet = nullptr;
};

}  // namespace benchhands
