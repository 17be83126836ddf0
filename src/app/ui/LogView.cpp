#include "app/ui/LogView.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/QtUi.h"

CLogView::CLogView(LogFont& sharedFont, QWidget* parent)
    : QPlainTextEdit(parent), m_sharedFont(sharedFont) {
    setObjectName(QStringLiteral("LogView"));
    setReadOnly(true);
    ApplyLogFont();
}

void CLogView::SetText(const std::string& text) { setPlainText(QString::fromLatin1(text)); }

std::string CLogView::GetText() const { return toPlainText().toLatin1().toStdString(); }

void CLogView::ApplyLogFont() { setFont(FontFromLogFont(m_sharedFont)); }

void CLogView::OnSave() { m_rules.Save(GetText()); }

void CLogView::OnChooseFont() {
    if (LogWindow::ChooseFont(m_sharedFont)) ApplyLogFont();
}

void CLogView::OnPrint() {
    QPrinter printer;
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    print(&printer);
}
