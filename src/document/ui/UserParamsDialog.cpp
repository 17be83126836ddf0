/*
 * Lets the user edit a list of named parameters as table rows and hands the result back through
 * the data object the caller passed in. The constructor fills the table from that object, and the
 * table alone holds the edits while the dialog is open. OK rebuilds both lists from the rows and
 * then closes the dialog; Cancel leaves the object as it was. The object is held by reference, so
 * it must outlive the dialog.
 */
#include "document/ui/UserParamsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/QtText.h"

namespace {

// A cell without an item reads as empty text. The trimming matters to WriteBack: a name made of
// blanks alone comes out empty and its row is dropped.
std::string Text(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text().trimmed().toLatin1().toStdString() : std::string();
}

}  // namespace

UserParamsDialog::UserParamsDialog(CUserParamsDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_table(new QTableWidget(0, 3, this)) {
    setWindowTitle(QStringLiteral("Edit user-defined parameters"));
    m_table->setObjectName(QStringLiteral("parameters"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Description")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (size_t i = 0; i < data.definitions.size(); ++i) {
        // The value list may be shorter than the definition list; a parameter without a value gets
        // an empty cell.
        const std::string value = i < data.values.size() ? data.values[i].GetText() : std::string();
        AddRow(Latin1(data.definitions[i].m_name), Latin1(value),
               Latin1(data.definitions[i].m_description));
    }

    auto* add = new QPushButton(QStringLiteral("New"), this);
    add->setObjectName(QStringLiteral("new"));
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("delete"));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
    resize(520, 300);

    connect(add, &QPushButton::clicked, this, [this] {
        AddRow({}, {}, {});
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        // AddRow has put an item in this cell, which editItem needs, so the name can be typed at
        // once.
        m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // With no current cell currentRow is -1 and nothing is removed.
        if (m_table->currentRow() >= 0) m_table->removeRow(m_table->currentRow());
    });
    // OK goes to WriteBack rather than straight to accept, so the lists are replaced before the
    // dialog reports success.
    connect(buttons, &QDialogButtonBox::accepted, this, &UserParamsDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void UserParamsDialog::AddRow(const QString& name, const QString& value,
                              const QString& description) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(value));
    m_table->setItem(row, 2, new QTableWidgetItem(description));
}

// Rows keep the definition and value they came from, so what the form
// does not show (types, flags) survives; new rows are real numbers.
void UserParamsDialog::WriteBack() {
    std::vector<CParmDefn> definitions;
    std::vector<CValue> values;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const std::string name = Text(*m_table, row, 0);
        if (name.empty()) continue;
        const auto known = std::find_if(m_data.definitions.begin(), m_data.definitions.end(),
                                        [&](const CParmDefn& d) { return d.m_name == name; });
        CParmDefn definition;
        // The second argument counts the parameters kept so far, not the table rows: with rows A,
        // blank, B the value for B gets 1.
        CValue value(kValueReal, static_cast<short>(definitions.size()));
        if (known != m_data.definitions.end()) {
            definition = *known;
            const size_t at = static_cast<size_t>(known - m_data.definitions.begin());
            if (at < m_data.values.size()) value = m_data.values[at];
        } else {
            definition.m_flags = kValueReal;
        }
        definition.m_name = name;
        definition.m_description = Text(*m_table, row, 2);
        // Parsed after the old value was copied in, or that copy would overwrite what the user
        // typed.
        value.ParseCString(Text(*m_table, row, 1));
        definitions.push_back(definition);
        values.push_back(value);
    }
    // Replaced only after the loop, which searches the old lists by name. Both new lists have one
    // entry per named row.
    m_data.definitions = std::move(definitions);
    m_data.values = std::move(values);
    accept();
}
