#pragma once
// The session window (dialog 566): Pause, Continue and Stop over the
// running engine, the Topmost switch, the progress text and the status
// title. It only shows what the session view decides.
#include <QWidget>

#include "engine/IPCSrvView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SessionForm : public QWidget, public CIPCSrvView::Window {
public:
    explicit SessionForm(CIPCSrvView& view, QWidget* parent = nullptr);
    ~SessionForm() override;

    void Refresh() override;
    void SetTopmost(bool on) override;
    void ViewGone() override;

    QPushButton* PauseButton() const { return m_pause; }
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* StopButton() const { return m_stop; }
    QCheckBox* TopmostBox() const { return m_topmost; }
    QLabel* AbortLabel() const { return m_aborted; }
    QLabel* StatusLabel() const { return m_status; }
    QLineEdit* ProgressEdit() const { return m_progress; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The program places the window itself, within the screen.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The keys of the window it stands over (the main frame's accelerators,
    // Shift+F5 Stop among them) work here as in that window's document
    // windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // How far down and right of its owner's corner the window opens.
    static constexpr int kOffset = 150;

    CIPCSrvView* m_view;
    bool m_placed = false;
    QPushButton* m_pause;
    QPushButton* m_continue;
    QPushButton* m_stop;
    QCheckBox* m_topmost;
    QLineEdit* m_progress;
    QLabel* m_status;
    QLabel* m_aborted;
};

// Every new engine session gets its window over `parent`, and the two
// fields show the session's progress text and result title; all null
// uninstalls.
void InstallSessionWindows(QWidget* parent, QLineEdit* progressField, QLineEdit* titleField);
