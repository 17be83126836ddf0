#pragma once
// The Qt forms of the port property dialogs, "Digital Simulation Options"
// and "Set Trace Interval". Each binds its widgets to the core data; the
// checks an OK runs are the core's. Widgets carry object names for tests.
#include <QDialog>

#include "digital/DigitalOptions.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortDialogs.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;

class InPortDialog : public QDialog {
    Q_OBJECT
public:
    InPortDialog(CInPortDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    CInPortDlg& m_data;
    QLineEdit *m_value, *m_name, *m_bits;
    QButtonGroup *m_format, *m_assert;
    QCheckBox *m_fullPicture, *m_subcircuit;
};

class HexInPortDialog : public QDialog {
    Q_OBJECT
public:
    HexInPortDialog(CHexInPortDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    CHexInPortDlg& m_data;
    QLineEdit *m_value, *m_name;
    QCheckBox* m_subcircuit;
};

class KeypadHoldDialog : public QDialog {
    Q_OBJECT
public:
    KeypadHoldDialog(CKeypadHoldDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    CKeypadHoldDlg& m_data;
    QLineEdit *m_value, *m_name, *m_holdTime;
};

class OutPortDialog : public QDialog {
    Q_OBJECT
public:
    OutPortDialog(COutPortDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    COutPortDlg& m_data;
    QLineEdit* m_name;
    QButtonGroup *m_format, *m_assert;
    QCheckBox *m_fullPicture, *m_subcircuit;
};

class DigitalOptionsDialog : public QDialog {
    Q_OBJECT
public:
    DigitalOptionsDialog(CDigitalOptionsDlg& data, QWidget* parent = nullptr);

private:
    // A colour button with its swatch; the colour is the form's own copy
    // until OK.
    QWidget* ColorRow(const char* name, const char* text, COLORREF& color);
    void WriteBack();
    CDigitalOptionsDlg& m_data;
    COLORREF m_colors[4];
    QLineEdit *m_tphl, *m_tplh, *m_custom, *m_step;
    QButtonGroup *m_delay, *m_initial, *m_levels;
    QCheckBox *m_alert, *m_conflict, *m_highZ, *m_colorWires, *m_overrideInitial, *m_overrideDelays;
};

class TraceIntervalDialog : public QDialog {
    Q_OBJECT
public:
    TraceIntervalDialog(TraceIntervalDlgData& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    TraceIntervalDlgData& m_data;
    QLineEdit* m_interval;
};

// Makes these forms the ones RunDialog shows.
void RegisterDigitalPortDialogs();
