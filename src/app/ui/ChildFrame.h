#pragma once
// The window of one document view inside the main window's MDI area.
#include <QMdiSubWindow>

#include "platform/View.h"

class QMdiArea;
class CMainFrame;
class Z9FrontEndApp;

class CChildFrame : public QMdiSubWindow, public CFrameWnd {
    Q_OBJECT
public:
    // Takes the view (a CView that is a widget) and joins it to `doc`.
    CChildFrame(QMdiArea& area, QWidget* viewWidget, CView& view, CDocument& doc);
    ~CChildFrame() override;

    CView* View() const { return m_view; }
    // Closing, or being hidden by the program; a hide the area makes while
    // it lays the window out for a new state is neither.
    bool IsLeaving() const { return m_destroying || m_hiding; }
    // Whether a new document window opens maximized: as the active window
    // is, else as the user last left one (maximized until a choice was
    // made); `except` is the new window itself.
    static bool OpensMaximized(QMdiArea& area, const QMdiSubWindow* except = nullptr);
    // Keeps the window's maximized or normal state as the user's choice.
    static void RememberState(const QMdiSubWindow& window);

    // CFrameWnd
    void ActivateFrame(int showCommand = kShowDefault) override;
    CView* GetActiveView() const override { return m_view; }
    void PostClose() override;
    bool SendClose() override { return close(); }
    // Its view leaves the document at once; the window goes when Qt is
    // back in its event loop, since this may run inside its own close.
    void DestroyFrame() override;
    void SetWindowTitle(const std::string& title) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // File Close: the document with all its windows, after the questions.
    void OnFileClose();
    void ShowFirstTime();

    QMdiArea& m_area;
    CView* m_view;
    bool m_destroying = false;
    bool m_hiding = false;
    bool m_shown = false;
    // The geometry given to fill the area, while the user has not changed it.
    QRect m_fitted;
};

// Gives the templates whose views this program has a frame maker that opens
// their documents in the main window's MDI area.
void RegisterDocumentFrames(Z9FrontEndApp& app, CMainFrame& mainFrame);
// Takes back what RegisterDocumentFrames put in place, as the program ends.
void UnregisterDocumentFrames();
