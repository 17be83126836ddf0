/*
 * Edits the title and netlist text of a caller-owned CSubcktTextData. The constructor loads both,
 * passing the text through ShownLines; WriteBack, run on OK, takes the reverse path through
 * StoredLines and then accepts. Cancel leaves the data alone, and the reference must stay valid
 * while the dialog lives.
 */
#include "behaviors/ui/SubcktTextDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "behaviors/ui/LibraryFilesDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/EditorLines.h"
#include "platform/ui/ShowModal.h"

namespace {
constexpr int kTitleLimit = 30;
}

SubcktTextDialog::SubcktTextDialog(CSubcktTextData& data, bool shared, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(new QLineEdit(this)),
      m_shared(new QLabel(QStringLiteral("*SHARED*"), this)),
      m_text(new QTextEdit(this)),
      m_titleDisplay(new QPushButton(QStringLiteral("Edit Title Display..."), this)) {
    setWindowTitle(QStringLiteral("Edit Subcircuit Text"));
    m_title->setObjectName(QStringLiteral("title"));
    m_text->setObjectName(QStringLiteral("text"));
    m_shared->setObjectName(QStringLiteral("shared"));
    // The line edit cuts longer text to this limit, also when it is set from code. A stored title
    // of 34 characters shows its first 30, and OK writes those 30 back.
    m_title->setMaxLength(kTitleLimit);
    m_title->setText(QString::fromLatin1(data.title.c_str()));
    // The text is a netlist: plain characters in a fixed-width face.
    m_text->setAcceptRichText(false);
    // Without wrapping, one netlist line stays on one row, so a long line cannot be mistaken for
    // two.
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(ShownLines(data.text));
    m_text->setMinimumSize(480, 280);
    // Child widgets appear along with their dialog unless hidden explicitly, so the false case
    // matters as much as the true one.
    m_shared->setVisible(shared);
    m_titleDisplay->setVisible(false);
    m_titleDisplay->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Part Title"), this));
    top->addWidget(m_title, 1);
    top->addWidget(m_shared);
    top->addWidget(m_titleDisplay);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SubcktTextDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SubcktTextDialog::WriteBack() {
    m_data.title = m_title->text().toLatin1().toStdString();
    // The engine reads CR LF line ends.
    m_data.text = StoredLines(m_text->toPlainText());
    accept();
}
