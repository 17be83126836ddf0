/*
 * Puts the grid's in-place editing on screen with a Qt line edit and a Qt list. The edit asks its
 * core editor about typed characters and the keys that may end an edit, and lets Qt carry out what
 * the editor lets through. The list works the other way round: Qt moves the row first, then the
 * row is copied to the core box before the box hears of a key or button release. The edit
 * registers itself with its editor on construction and withdraws on destruction, while the list
 * learns its box from Open.
 */
#include "grid/ui/QtGridEditors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "grid/GridCtrl.h"
#include "grid/ui/QtGridWidget.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"

QtGridEdit::QtGridEdit(CGridFocusEdit& editor, QtGridWidget& grid, int id)
    : QLineEdit(grid.CellArea()), m_editor(editor), m_grid(grid) {
    setObjectName(QStringLiteral("gridEdit%1").arg(id));
    setFrame(false);
    // Hidden until Show is called; otherwise a child made before its parent appears would appear
    // along with it.
    hide();
    editor.SetWindow(this);
    connect(this, &QLineEdit::textChanged, this, [this] { m_editor.OnTextChanged(); });
}

QtGridEdit::~QtGridEdit() {
    // The editor may have been given another window or null by now, and that setting must stay.
    // The editor has to outlive this control.
    if (m_editor.Window() == this) m_editor.SetWindow(nullptr);
}

// One byte per character: text beyond U+00FF does not survive the conversion.
std::string QtGridEdit::GetText() const { return text().toLatin1().toStdString(); }

// QLineEdit emits textChanged here as well when the text differs, so OnTextChanged also runs for
// text the core sets itself.
void QtGridEdit::SetText(std::string_view t) { setText(Latin1Bytes(t)); }

void QtGridEdit::SetFont(const LogFont* font) {
    if (font) setFont(FontFromLogFont(*font));
}

// The rectangle is relative to the section's own widget, so the edit becomes a child of that
// widget before it is positioned.
void QtGridEdit::Place(int section, const CRect& rect) {
    QWidget* parent = section == GridSection::TopHeading    ? m_grid.TopHeading()
                      : section == GridSection::SideHeading ? m_grid.SideHeading()
                                                            : m_grid.CellArea();
    if (parentWidget() != parent) {
        // QWidget::setParent hides the widget, so its visibility is saved first and put back
        // afterwards.
        const bool shown = isVisible();
        setParent(parent);
        setVisible(shown);
    }
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void QtGridEdit::Show(bool show) {
    setVisible(show);
    if (show) raise();
}

void QtGridEdit::SetSel(int start, int end) {
    const int length = static_cast<int>(text().size());
    // A negative or too large end means the end of the text. With 5 characters, (0, -1) selects
    // all 5 and (7, 9) becomes an empty selection at 5. A start behind the end gives a negative
    // length, which Qt selects leftwards: (4, 1) covers 1 to 4.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    setSelection(start, end - start);
}

void QtGridEdit::GetSel(int& start, int& end) const {
    if (hasSelectedText()) {
        start = selectionStart();
        end = start + static_cast<int>(selectedText().size());
    } else {
        // selectionStart() is -1 when nothing is selected, so the caret stands for both ends.
        start = end = cursorPosition();
    }
}

// QLineEdit::insert deletes the selected text first, or inserts at the caret when there is none.
void QtGridEdit::ReplaceSel(std::string_view t) { insert(Latin1Bytes(t)); }

DrawContext* QtGridEdit::MeasureContext() {
    if (!m_measure) {
        m_measurePainter = std::make_unique<QPainter>(&m_measureImage);
        m_measure = std::make_unique<QtDrawContext>(*m_measurePainter);
    }
    // The context is kept between calls, but the font is selected each time so that a font set in
    // between is measured too.
    m_measure->SelectFont(LogFontFromFont(font()));
    return m_measure.get();
}

bool QtGridEdit::event(QEvent* e) {
    // Tab and Shift+Tab end the edit instead of moving the focus along.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // QWidget::event would use these keys to move the focus before keyPressEvent saw them.
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void QtGridEdit::keyPressEvent(QKeyEvent* e) {
    Qt::KeyboardModifiers modifiers = e->modifiers();
    // GridVirtualKey turns Backtab into plain Tab, so the backward direction survives only as the
    // Shift flag.
    if (e->key() == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
    const int flags = GridMouseFlags(Qt::NoButton, modifiers);
    const int key = GridVirtualKey(e->key());
    if (key == GridKey::Tab || key == GridKey::Return || key == GridKey::Escape ||
        key == GridKey::Up || key == GridKey::Down) {
        // False means the editor has dealt with the key. After true a Tab or Return falls through
        // to QLineEdit, as its text is a control character below 32.
        if (!m_editor.OnKeyDown(key, flags)) return;
    }
    const QString typed = e->text();
    // Control combinations are left out so that shortcuts such as Ctrl+C reach QLineEdit.
    if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() < 256 &&
        !(modifiers & Qt::ControlModifier)) {
        unsigned ch = typed[0].unicode();
        // A read-only edit drops the character without asking the editor. What gets inserted is
        // the value ch holds after OnChar.
        if (isReadOnly() || !m_editor.OnChar(ch)) return;
        insert(QString(QChar(static_cast<char16_t>(ch))));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void QtGridEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    m_editor.OnSetFocus();
}

GridFocusTarget QtGridEdit::Target() const {
    QWidget* to = QApplication::focusWidget();
    if (!to) return GridFocusTarget::None;
    // isAncestorOf is false for the widget itself, so the grid needs a test of its own.
    if (to == &m_grid) return GridFocusTarget::Grid;
    if (m_grid.isAncestorOf(to)) return GridFocusTarget::GridChild;
    return GridFocusTarget::Other;
}

void QtGridEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A window switch is no end of the edit: the control keeps its focus
    // within the window.
    if (e->reason() == Qt::ActiveWindowFocusReason) return;
    m_editor.OnKillFocus(Target());
}

// ---------------------------------------------------------------------------

QtGridListBox::QtGridListBox(QWidget* cellArea) : QListWidget(cellArea) {
    setObjectName(QStringLiteral("gridList"));
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    hide();
}

// The box is kept by pointer and stays set after Close, so it must outlive the list's use of it.
void QtGridListBox::Open(CGridListBox& box) {
    m_box = &box;
    clear();
    for (const std::string& item : box.Items()) addItem(Latin1Bytes(item));
    if (const LogFont* font = box.Font()) setFont(FontFromLogFont(*font));
    const CRect& r = box.Rect();
    setGeometry(r.left, r.top, r.Width(), r.Height());
    setCurrentRow(-1);
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    // When the focus arrives, focusInEvent makes this call. In an inactive window it does not
    // arrive, and the box is told here instead.
    if (!hasFocus()) box.OnSetFocus();
}

void QtGridListBox::Close() {
    if (m_closing) return;
    // Hiding a focused list sends focusOutEvent while this still runs. The flag keeps that from
    // reaching the box and stops a nested Close.
    m_closing = true;
    releaseMouse();
    hide();
    m_closing = false;
}

void QtGridListBox::SetCapture(bool capture) {
    // A hidden widget cannot grab the mouse, and Close has already released it before hiding.
    if (!isVisible()) return;
    if (capture) {
        grabMouse();
    } else {
        releaseMouse();
    }
}

void QtGridListBox::SyncSelection() {
    if (m_box) m_box->SetCurSel(currentRow());
}

void QtGridListBox::keyPressEvent(QKeyEvent* e) {
    if (!m_box) return;
    const int key = GridVirtualKey(e->key());
    if (key == GridKey::Escape || key == GridKey::Return) {
        // The row goes to the box first, so that it handles the key with the choice the list
        // shows.
        SyncSelection();
        m_box->OnKeyDown(key);
        return;
    }
    QListWidget::keyPressEvent(e);
    SyncSelection();
}

void QtGridListBox::mousePressEvent(QMouseEvent* e) {
    // With the mouse captured a press outside the list closes it.
    if (!rect().contains(e->position().toPoint())) {
        if (m_box) m_box->Destroy();
        return;
    }
    QListWidget::mousePressEvent(e);
    SyncSelection();
}

void QtGridListBox::mouseMoveEvent(QMouseEvent* e) {
    QListWidget::mouseMoveEvent(e);
    // The choice follows the pointer while the button is held; plain hovering leaves the box
    // alone.
    if (e->buttons() & Qt::LeftButton) SyncSelection();
}

void QtGridListBox::mouseReleaseEvent(QMouseEvent* e) {
    QListWidget::mouseReleaseEvent(e);
    if (!m_box) return;
    SyncSelection();
    m_box->OnLButtonUp();
}

void QtGridListBox::focusInEvent(QFocusEvent* e) {
    QListWidget::focusInEvent(e);
    // The list opens with no item chosen; the first Down picks the first.
    if (m_box && m_box->GetCurSel() < 0) setCurrentRow(-1);
    if (m_box) m_box->OnSetFocus();
}

void QtGridListBox::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    if (m_box && !m_closing && isVisible()) m_box->OnKillFocus();
}
