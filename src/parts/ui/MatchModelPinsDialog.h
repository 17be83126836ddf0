/*
 * Declares the pin matching dialog, which shows and edits a CMatchModelPinsDlg owned by the
 * caller. The handlers set up in the constructor carry edits through Read(), a call on the data
 * object and Show().
 */
#pragma once
// "Match Simulation Model Pins with Symbol Pins".
#include <QDialog>

#include "parts/MatchModelPinsDlg.h"

class PreviewFrame;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

class MatchModelPinsDialog : public QDialog {
    Q_OBJECT
public:
    // The reference is kept for the dialog's whole life, so data must not be destroyed first.
    MatchModelPinsDialog(CMatchModelPinsDlg& data, QWidget* parent = nullptr);
    QListWidget* ModelPinList() const { return m_modelPins; }
    QListWidget* SymbolPinList() const { return m_symbolPins; }
    QListWidget* ConnectionList() const { return m_connections; }
    QWidget* Preview() const;

private:
    // Takes in only the bit number, pin type and shared flag.
    void Read();
    void Show();

    CMatchModelPinsDlg& m_data;
    QLineEdit* m_modelName;
    QPlainTextEdit* m_modelText;
    QLineEdit* m_symbolName;
    QLineEdit* m_partName;
    PreviewFrame* m_preview;
    QListWidget* m_modelPins;
    QListWidget* m_symbolPins;
    QListWidget* m_connections;
    QLineEdit* m_modelPinName;
    QLineEdit* m_symbolPinName;
    QSpinBox* m_bit;
    QComboBox* m_pinType;
    QCheckBox* m_shared;
    QCheckBox* m_showUsed;
};
