/*
 * Edits the title parameters, page choice and font held in a CTitlePropertiesDlg. The handlers
 * copy the widgets they need into the data, call its matching method and usually redraw through
 * ShowData. ShowData rebuilds the list, which itself changes the current item, so m_filling tells
 * such changes from those of the user. OK gathers the remaining widgets in WriteBack and calls
 * OnOK before closing; Cancel closes without either.
 */
#include "parts/ui/TitlePropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"
#include "platform/ui/QtUi.h"

using part_forms::Latin1;
using part_forms::Text;

namespace {

// "abc" in the chosen font and colour.
class FontPreview : public QWidget {
public:
    // Keeps a reference to the live data, so a plain update() is enough to show a new font or
    // colour.
    FontPreview(const CTitlePropertiesDlg& data, QWidget* parent) : QWidget(parent), m_data(data) {
        setObjectName(QStringLiteral("preview"));
        setMinimumSize(120, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(FontFromLogFont(m_data.font));
        const COLORREF c = m_data.color;
        // A COLORREF holds red in its lowest byte, then green, then blue. For 0x000080FF this
        // gives red 255, green 128 and blue 0.
        painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("abc"));
    }

private:
    const CTitlePropertiesDlg& m_data;
};

}  // namespace

TitlePropertiesDialog::TitlePropertiesDialog(CTitlePropertiesDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(new QTreeWidget(this)),
      m_edit(new QLineEdit(this)),
      m_accept(new QPushButton(QStringLiteral("Accept"), this)),
      m_paramName(new QLabel(this)),
      m_show(new QCheckBox(QStringLiteral("Show Title Box"), this)),
      m_pages{new QRadioButton(QStringLiteral("All Pages"), this),
              new QRadioButton(QStringLiteral("First Page Only"), this),
              new QRadioButton(QStringLiteral("Last Page Only"), this)},
      m_preview(new FontPreview(data, this)) {
    setWindowTitle(QString::fromLatin1(CTitlePropertiesDlg::kCaption));
    m_list->setObjectName(QStringLiteral("parameters"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnWidth(0, 150);
    m_list->setMinimumWidth(320);
    m_edit->setObjectName(QStringLiteral("value"));
    m_accept->setObjectName(QStringLiteral("accept"));
    m_paramName->setObjectName(QStringLiteral("paramName"));
    m_paramName->setMinimumWidth(100);
    m_show->setObjectName(QStringLiteral("showTitleBox"));
    auto* cancelEdit = new QPushButton(QStringLiteral("Cancel"), this);
    cancelEdit->setObjectName(QStringLiteral("cancelEdit"));
    auto* font = new QPushButton(QStringLiteral("Title Box Font"), this);
    font->setObjectName(QStringLiteral("titleBoxFont"));

    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_paramName);
    editRow->addWidget(m_edit, 1);
    editRow->addWidget(m_accept);
    editRow->addWidget(cancelEdit);

    auto* pages = new QGroupBox(this);
    auto* pagesLayout = new QVBoxLayout(pages);
    // Adding the buttons to the box's layout makes them children of the box, and Qt lets only one
    // radio button under the same parent be checked.
    for (QRadioButton* page : m_pages) pagesLayout->addWidget(page);
    auto* options = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_show);
    left->addWidget(pages);
    options->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(font);
    right->addWidget(m_preview);
    options->addLayout(right);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(editRow);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // The data is prepared and shown before the signals are connected, so the first filling
    // reaches no handler.
    m_data.OnInitDialog();
    ShowData();

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            &TitlePropertiesDialog::OnSelectionChanged);
    connect(m_accept, &QPushButton::clicked, this, &TitlePropertiesDialog::OnAccept);
    connect(font, &QPushButton::clicked, this, &TitlePropertiesDialog::OnFont);
    connect(buttons, &QDialogButtonBox::accepted, this, &TitlePropertiesDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TitlePropertiesDialog::ShowData() {
    // clear() and setCurrentItem() both send currentItemChanged; with the flag set
    // OnSelectionChanged returns at once instead of calling ShowData again from within the loop.
    m_filling = true;
    m_list->clear();
    for (size_t k = 0; k < m_data.lines.size(); ++k) {
        const std::string& line = m_data.lines[k];
        const size_t tab = line.find('\t');
        auto* item = new QTreeWidgetItem(m_list);
        // A line is a name and a value parted by its first tab: "Author\tSmith" becomes "Author"
        // and "Smith". Without a tab, find gives npos, so substr(0, npos) puts the whole line in
        // the first column and the second stays empty.
        item->setText(0, Latin1(line.substr(0, tab)));
        item->setText(1, tab == std::string::npos ? QString() : Latin1(line.substr(tab + 1)));
        // A selection of -1 matches no row, so the list is left without a chosen parameter.
        if (static_cast<int>(k) == m_data.selection) m_list->setCurrentItem(item);
    }
    m_edit->setText(Latin1(m_data.edit));
    m_paramName->setText(Latin1(m_data.paramName));
    m_show->setChecked(m_data.showTitleBox != 0);
    // Qt ignores unchecking the checked button of an exclusive group. Going from position 0 to 2,
    // the first step changes nothing and checking button 2 then clears button 0.
    for (int i = 0; i < 3; ++i) m_pages[i]->setChecked(m_data.position == i);
    m_preview->update();
    m_filling = false;
    // With a parameter chosen the user can type its value straight away.
    if (m_data.selection >= 0) m_edit->setFocus();
}

void TitlePropertiesDialog::OnSelectionChanged() {
    if (m_filling) return;
    // The edit still holds the text belonging to the previous row; it is handed over before
    // ShowData replaces it.
    m_data.edit = Text(m_edit->text());
    // indexOfTopLevelItem gives -1 when there is no current item.
    m_data.OnSelectionChange(m_list->indexOfTopLevelItem(m_list->currentItem()));
    ShowData();
}

void TitlePropertiesDialog::OnAccept() {
    m_data.edit = Text(m_edit->text());
    // The row is taken from the list again so that OnAccept works on what is marked on screen.
    m_data.selection = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_data.OnAccept();
    ShowData();
}

void TitlePropertiesDialog::OnFont() {
    // The preview is repainted only when OnTitleBoxFont reports success.
    if (m_data.OnTitleBoxFont()) m_preview->update();
}

void TitlePropertiesDialog::WriteBack() {
    m_data.edit = Text(m_edit->text());
    m_data.showTitleBox = m_show->isChecked() ? 1 : 0;
    // If no button is checked, position keeps its earlier value.
    for (int i = 0; i < 3; ++i)
        if (m_pages[i]->isChecked()) m_data.position = i;
    // Runs last, as it needs the values stored above.
    m_data.OnOK();
    accept();
}
