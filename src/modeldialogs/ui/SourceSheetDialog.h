/*
 * Ties one CSrcSheet, owned elsewhere, to the widgets that show and edit it. The accessors hand
 * out the dialog's own widget pointers, so outside code can drive the controls directly. Those
 * pointers start as null, and an accessor returns null until its widget has been created.
 */
#pragma once
// The source property sheet: "DC and Transient" with the waveform buttons,
// the parameter list and the preview, and "Small Signal AC and
// Distortion", as two tabs over one working copy.
#include <QDialog>
#include <array>

#include "modeldialogs/SourceSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class SourceSheetDialog : public QDialog {
    Q_OBJECT
public:
    SourceSheetDialog(CSrcSheet& data, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* List() const { return m_list; }
    QLineEdit* ValueEdit() const { return m_value; }
    // The kind must be 0 to 5: operator[] does no range check, and a negative int becomes a huge
    // index through the cast.
    QRadioButton* KindButton(int kind) const { return m_kinds[static_cast<size_t>(kind)]; }
    QWidget* Preview() const { return m_preview; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildDcPage();
    QWidget* BuildAcPage();
    void ReadDcControls();
    void RefreshDc();
    void RefreshLines();
    void OnTabChanged(int index);
    void OnOk();

    // Held by reference, so the sheet has to outlive the dialog.
    CSrcSheet& m_data;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_dc = nullptr;
    // The braces make all six entries null instead of indeterminate until buttons are stored.
    std::array<QRadioButton*, 6> m_kinds{};
    QListWidget* m_list = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_actual = nullptr;
    QLineEdit* m_value = nullptr;
    QComboBox* m_combo = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_editTable = nullptr;
    QLabel* m_points = nullptr;
    QWidget* m_preview = nullptr;
    // AC page
    QLineEdit* m_acMag = nullptr;
    QLineEdit* m_acPhase = nullptr;
    QCheckBox* m_useAc = nullptr;
    QLineEdit* m_d1Mag = nullptr;
    QLineEdit* m_d1Phase = nullptr;
    QCheckBox* m_useD1 = nullptr;
    QLineEdit* m_d2Mag = nullptr;
    QLineEdit* m_d2Phase = nullptr;
    QCheckBox* m_useD2 = nullptr;
    int m_lastTab = 0;
};
