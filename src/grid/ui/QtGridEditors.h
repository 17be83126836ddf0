/*
 * Declares the Qt line edit and list that the core reaches through IGridEditWindow and
 * IGridListWindow. The core calls the public overrides to place, fill and show a control, and the
 * protected event handlers carry the user's input back through m_editor or m_box. An edit belongs
 * to one core editor for life, whereas the list serves whichever box opened it last. Neither
 * control owns its core object.
 */
#pragma once
// The Qt controls of in-place editing: the edit control the grid's text
// and masked editors show in, and the drop-down list of drop-list cells.
// Both only forward keys, characters, text changes, clicks and focus to
// the core objects and show what those decide.
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <memory>

#include "grid/GridEdit.h"
#include "grid/GridListBox.h"

class QtDrawContext;
class QtGridWidget;

class QtGridEdit : public QLineEdit, public IGridEditWindow {
public:
    QtGridEdit(CGridFocusEdit& editor, QtGridWidget& grid, int id);
    ~QtGridEdit() override;

    std::string GetText() const override;
    void SetText(std::string_view text) override;
    void SetFont(const LogFont* font) override;
    void Place(int section, const CRect& rect) override;
    void Show(bool show) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SetSel(int start, int end) override;
    void GetSel(int& start, int& end) const override;
    void ReplaceSel(std::string_view text) override;
    // A limit of 0 or less means no particular limit and gives 32767, QLineEdit's default.
    void SetLimitText(int limit) override { setMaxLength(limit > 0 ? limit : 32767); }
    // Grabbing takes the mouse from another widget of the application that holds it; the release
    // then leaves it free.
    void CaptureAndRelease() override {
        grabMouse();
        releaseMouse();
    }
    CSize ClientSize() const override { return {width(), height()}; }
    DrawContext* MeasureContext() override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    GridFocusTarget Target() const;

    CGridFocusEdit& m_editor;
    QtGridWidget& m_grid;
    // Declared before the painter and the context because members are destroyed in reverse order:
    // the painter must end before its image goes.
    QImage m_measureImage{1, 1, QImage::Format_RGB32};
    std::unique_ptr<QPainter> m_measurePainter;
    std::unique_ptr<QtDrawContext> m_measure;
};

class QtGridListBox : public QListWidget, public IGridListWindow {
public:
    explicit QtGridListBox(QWidget* cellArea);

    void Open(CGridListBox& box) override;
    void Close() override;
    void SetCapture(bool capture) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void SyncSelection();

    // Null until the first Open, so the event handlers test it.
    CGridListBox* m_box = nullptr;
    // True while Close runs.
    bool m_closing = false;
};
