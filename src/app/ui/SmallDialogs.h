#pragma once
// The forms of the application's small dialogs. Most are a caption, a note
// and a few labelled texts, some read-only and some limited in length; OK
// checks the limits in order and stays open on the first too long.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/PrinterInfo.h"
#include "app/SmallDialogs.h"
#include "behaviors/PrimitiveBehavior.h"

class QLineEdit;
class QRadioButton;

// One labelled text of a form.
struct FormText {
    const char* label;
    const char* objectName;
    std::string* member;
    size_t limit = 0;  // 0: none
    bool readOnly = false;
    // The group box the text sits in; empty: none.
    const char* group = "";
    // A line shown below the text; empty: none.
    const char* note = "";
};

class TextFormDialog : public QDialog {
    Q_OBJECT
public:
    TextFormDialog(const QString& caption, const QString& note, std::vector<FormText> texts,
                   QWidget* parent = nullptr, bool withCancel = true);

    QLineEdit* Edit(size_t index) const { return m_edits[index]; }
    // Adds a button beside the text at `index`; `pressed` runs with the
    // members read from the texts and the texts filled again afterwards.
    void AddButton(size_t index, const QString& text, const char* objectName,
                   std::function<void()> pressed);
    void FillTexts();
    void ReadTexts();

protected:
    void accept() override;

private:
    std::vector<FormText> m_texts;
    std::vector<QLineEdit*> m_edits;
    std::vector<class QFormLayout*> m_forms;
};

// "Zoom Factor": the whole text selected and focused as it opens.
class ZoomFactorDialog : public TextFormDialog {
    Q_OBJECT
public:
    explicit ZoomFactorDialog(CZoomFactorDlgData& data, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

class DeckFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeckFormatDialog(CDeckFormatDlgData& data, QWidget* parent = nullptr);
    QRadioButton* Button(int index) const { return m_buttons[index]; }

protected:
    void accept() override;

private:
    CDeckFormatDlgData& m_data;
    QRadioButton* m_buttons[3];
};

// Registers every form above with the dialog registry.
void RegisterAppDialogs();
