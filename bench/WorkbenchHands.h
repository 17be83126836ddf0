#pragma once
// What the benchmarks of the whole workbench share: the program started as
// a user has it (its data, its parts database, the engine of this build),
// offscreen, with a copy of an example circuit open, and the hands that
// work its windows.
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
#include "app/ui/MainFrame.h"
#include "app/ui/Workbench.h"
#include "app/ui/qt_services_support.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/ui/CktViewWidget.h"
#include "partsdb/PartsDatabase.h"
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

inline QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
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

        const std::string path = (m_work.path / example).string();
        std::filesystem::copy_file(std::string(Z9_SOURCE_DIR "/data/examples/") + example, path);
        m_ui.AnswerFile(path);
        CommandAction(*m_frame, ID_FILE_OPEN)->trigger();
        Pump(200);
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* widget = dynamic_cast<CktViewWidget*>(window->widget())) m_sheet = widget;
        return m_sheet != nullptr;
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
