/*
 * Declares Qt forms that each work on a data object owned by the caller and held by reference. The
 * two larger forms also hold a second object of the same type by value, while the two small ones
 * have only the reference. Numbered controls are found through their Qt object names, and one
 * function registers the forms.
 */
#pragma once
// "Options" (Display 3182, General 662, Print 3183) and "Default Circuit
// Fonts" (3178) bound to their core data, and the small forms "Edit Text
// Field" on a long text (3154) and "Edit Digital Signal" (3184).
#include <QDialog>
#include <array>

#include "editor/EditOptions.h"
#include "editor/SmallEditDialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

class EditOptionsSheet : public QDialog {
    Q_OBJECT
public:
    explicit EditOptionsSheet(CEditOptionsSheet& data, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    // The control of that number, on any page.
    template <class W>
    W* Control(int id) const {
        // findChild searches the whole tree below the dialog and matches type as well as name, so
        // 662 is looked up as "662" and a wrong W gives null just as an unknown number does.
        return findChild<W*>(QString::number(id));
    }

private:
    QWidget* MakeDisplayPage();
    QWidget* MakeGeneralPage();
    QWidget* MakePrintPage();
    QCheckBox* Box(QWidget* page, int id, const char* label, int32_t value);
    QLineEdit* Edit(QWidget* page, int id, const std::string& text, bool readOnly = false);
    void ShowSample(int kind);
    void ShowSwatch(int kind);
    void ReadControls();
    void CloseWithOk();

    // A reference, so the caller's object has to outlive the dialog.
    CEditOptionsSheet& m_data;
    CEditOptionsSheet m_work;
    QTabWidget* m_tabs;
    // Indexed by kind; an entry is null until its label has been made.
    std::array<QLabel*, CEditOptionsDisplay::kFontCount> m_samples{};
    std::array<QLabel*, CEditOptionsDisplay::kColorCount> m_swatches{};
};

class DefaultFontsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DefaultFontsDialog(CDefaultFontsDlg& data, QWidget* parent = nullptr);

private:
    void ShowSample(int kind);

    CDefaultFontsDlg& m_data;
    CDefaultFontsDlg m_work;
    std::array<QLabel*, CDefaultFontsDlg::kCount> m_samples{};
};

class EditRichTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditRichTextDialog(CEditRichTextDlg& data, QWidget* parent = nullptr);
    QPlainTextEdit* TextEdit() const { return m_text; }

private:
    CEditRichTextDlg& m_data;
    QPlainTextEdit* m_text;
};

class EditDigitalSignalDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditDigitalSignalDialog(CEditDigitalSignalDlg& data, QWidget* parent = nullptr);
    template <class W>
    W* Control(int id) const {
        return findChild<W*>(QString::number(id));
    }

private:
    void ShowSwatch();
    void WriteBack();

    CEditDigitalSignalDlg& m_data;
    QLabel* m_swatch;
};

// The forms above for RunDialog.
void RegisterEditOptionsDialogs();
