/*
 * Shows the scale factor as text and hands what is typed to the data object, which decides whether
 * it is acceptable. The form holds no range or number check of its own, and it closes with OK only
 * when the data object returns no message. The data are held by reference and must outlive the
 * form.
 */
#include "document/ui/ScalePartDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/Ui.h"

ScalePartDialog::ScalePartDialog(CScalePartDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_factor(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Scale Part"));
    m_factor->setObjectName(QStringLiteral("scaleFactor"));
    m_factor->setText(QString::fromLatin1(data.FormatScale().c_str()));
    auto* label = new QLabel(QStringLiteral("Scale Factor"), this);
    label->setBuddy(m_factor);
    auto* note = new QLabel(QStringLiteral("Scale factor of 1 maintains same size"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_factor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ScalePartDialog::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ScalePartDialog::TryAccept() {
    // A returned message means the text was refused: it is shown, the text is selected for
    // retyping, and the early return keeps the form open.
    if (auto message = m_data.Accept(m_factor->text().toLatin1().toStdString())) {
        ShowMessage(*message, MsgButtons::Ok, MsgIcon::Warning);
        m_factor->setFocus();
        m_factor->selectAll();
        return;
    }
    accept();
}
