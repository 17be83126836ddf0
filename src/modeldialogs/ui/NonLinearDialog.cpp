/*
 * Edits a non-linear table: its name, the limits above and below, the interpolation and the table
 * text. The constructor only reads the caller's data object, and CloseWithOk is the one place that
 * writes to it, so cancelling leaves it as it was. Nothing is parsed or checked on the way: the
 * limits and the table go back as text, and OK closes without conditions.
 */
#include "modeldialogs/ui/NonLinearDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/EditorLines.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

// The data's interpolation index: 0 piece-wise linear, 1 cubic spline.
constexpr int kPieceWiseLinear = 0;
constexpr int kCubicSpline = 1;

}  // namespace

NonLinearDialog::NonLinearDialog(CNonLinearPropDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(Named(new QLineEdit(Latin1(data.referenceName), this), 2286)),
      m_above(Named(new QLineEdit(Latin1(data.aboveText), this), 2969)),
      m_below(Named(new QLineEdit(Latin1(data.belowText), this), 2970)),
      m_useAbove(Named(new QCheckBox(QStringLiteral("Use Above"), this), 2967)),
      m_useBelow(Named(new QCheckBox(QStringLiteral("Use Below"), this), 2975)),
      m_interpolation(new QButtonGroup(this)),
      m_table(Named(new QPlainTextEdit(ShownLines(data.dataText), this), 2972)) {
    setWindowTitle(QStringLiteral("Non-linear Properties"));
    m_useAbove->setChecked(data.useAbove != 0);
    m_useBelow->setChecked(data.useBelow != 0);
    m_table->setFont(QFont(QStringLiteral("Monospace")));
    m_table->setMinimumSize(320, 220);

    auto* nameLabel = Named(new QLabel(Latin1(data.nameLabel), this), 2982);
    auto* nameRule = Named(new QLabel(Latin1(data.nameRule), this), 2983);
    auto* definition = Named(new QLabel(Latin1(data.definition), this), 2984);
    auto* example = Named(new QLabel(Latin1(data.example), this), 2986);
    // The text is still loaded and placed in the layout, but a hidden widget takes up no room
    // there.
    example->hide();
    // The table's name rides along hidden and comes back as it was.
    m_tableName = Named(new QLineEdit(Latin1(data.tableName), this), 2311);
    // Never added to a layout; it serves only to carry the value until CloseWithOk reads it.
    m_tableName->setEnabled(false);
    m_tableName->hide();
    auto* header = Named(new QLabel(Latin1(data.tableHeading), this), 2987);
    // Same font as the table below, so that the headings can line up with its columns.
    header->setFont(QFont(QStringLiteral("Monospace")));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(nameRule);

    auto* spline = Named(new QRadioButton(QStringLiteral("Cubic Spline"), this), 2965);
    auto* linear = Named(new QRadioButton(QStringLiteral("Piece-wise Linear"), this), 2966);
    // The button ids are the stored index values, so checkedId() can be compared with the
    // constants directly. Any stored value other than 0 selects the spline: a stored 5 is shown as
    // Cubic Spline and becomes 1 on OK.
    m_interpolation->addButton(spline, kCubicSpline);
    m_interpolation->addButton(linear, kPieceWiseLinear);
    (data.interpolation == kPieceWiseLinear ? linear : spline)->setChecked(true);

    auto* limits = new QGridLayout;
    limits->addWidget(new QLabel(QStringLiteral("Above:"), this), 0, 0);
    limits->addWidget(m_above, 0, 1);
    limits->addWidget(m_useAbove, 0, 2);
    limits->addWidget(new QLabel(QStringLiteral("Below:"), this), 1, 0);
    limits->addWidget(m_below, 1, 1);
    limits->addWidget(m_useBelow, 1, 2);
    limits->addWidget(spline, 2, 0, 1, 2);
    limits->addWidget(linear, 3, 0, 1, 2);

    auto* tableGroup = new QGroupBox(QStringLiteral("Table definition"), this);
    auto* tableLayout = new QVBoxLayout(tableGroup);
    tableLayout->addWidget(header);
    tableLayout->addWidget(m_table, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(definition);
    layout->addWidget(example);
    layout->addLayout(limits);
    layout->addWidget(tableGroup, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &NonLinearDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Runs on OK only and replaces every edited value in the data object before accepting.
void NonLinearDialog::CloseWithOk() {
    m_data.referenceName = Text(m_name->text());
    // A disabled, hidden edit still returns its text, so the name makes the round trip.
    m_data.tableName = Text(m_tableName->text());
    m_data.aboveText = Text(m_above->text());
    m_data.belowText = Text(m_below->text());
    m_data.useAbove = m_useAbove->isChecked() ? 1 : 0;
    m_data.useBelow = m_useBelow->isChecked() ? 1 : 0;
    // Anything but the linear id, including -1 for no checked button, is stored as the spline, the
    // same default as in the constructor.
    m_data.interpolation =
        m_interpolation->checkedId() == kPieceWiseLinear ? kPieceWiseLinear : kCubicSpline;
    // The table keeps the line ends it came with.
    const bool crlf = m_data.dataText.find("\r\n") != std::string::npos;
    // The test looks at the old text, so it must come before this assignment. One "\r\n" anywhere
    // is enough: "0 0\r\n1 5" goes through StoredLines. A table that was empty or had a single
    // line holds none and goes through Text, even if lines were added since.
    m_data.dataText = crlf ? StoredLines(m_table->toPlainText()) : Text(m_table->toPlainText());
    accept();
}
