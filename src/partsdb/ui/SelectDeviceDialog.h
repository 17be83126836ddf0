#pragma once
// The Select Device, Filters and Select Symbol forms over their core
// dialogs; each only binds its controls to the core's members.
#include <QDialog>
#include <cstdint>
#include <functional>

class CSelectDeviceDlg;
struct CFiltersDlg;
class CSelectSymbolDlgBase;
class CSelectAltSymbolDlg;
class CSymbolBinDlg;
class DrawContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
struct CRect;

// A frame the preview symbol is drawn into.
class PreviewFrame : public QWidget {
public:
    PreviewFrame(std::function<void(DrawContext&, const CRect&)> draw, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(DrawContext&, const CRect&)> m_draw;
};

class SelectDeviceDialog : public QDialog {
public:
    SelectDeviceDialog(CSelectDeviceDlg& dlg, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }

private:
    void ReadControls();
    void WriteControls();
    void Select();

    CSelectDeviceDlg& m_dlg;
    QLineEdit* m_name;
    QComboBox* m_category;
    QLineEdit* m_keyword;
    QComboBox* m_manufacturer;
    QCheckBox* m_package;
    QCheckBox* m_analog;
    QCheckBox* m_digital;
    QListWidget* m_list;
    PreviewFrame* m_preview;
    QLabel* m_categoryText;
    QLabel* m_manufacturerText;
    QLabel* m_packageText;
    QLabel* m_modelText;
    QLabel* m_descriptionText;
    uint64_t m_shownRevision = ~uint64_t{0};
};

class FiltersDialog : public QDialog {
public:
    FiltersDialog(CFiltersDlg& data, QWidget* parent = nullptr);

private:
    CFiltersDlg& m_data;
};

// Both Select Symbol dialogs: the alternate one shows its two radio
// buttons.
class SelectSymbolDialog : public QDialog {
public:
    SelectSymbolDialog(CSelectAltSymbolDlg& dlg, QWidget* parent = nullptr);
    SelectSymbolDialog(CSymbolBinDlg& dlg, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }

private:
    SelectSymbolDialog(CSelectSymbolDlgBase& dlg, CSelectAltSymbolDlg* alt, QWidget* parent);
    void WriteControls();

    CSelectSymbolDlgBase& m_dlg;
    CSelectAltSymbolDlg* m_alt;
    QListWidget* m_list;
    PreviewFrame* m_preview;
    QPlainTextEdit* m_description;
    QRadioButton* m_alternates = nullptr;
    QRadioButton* m_all = nullptr;
};

// Registers the forms for RunDialog.
void RegisterPartsDbDialogs();
