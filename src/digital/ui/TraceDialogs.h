#pragma once
// The Qt form of "Edit Digital Traces": the list and the seven buttons over
// the core presenter, which does what each of them means.
#include <QDialog>

#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalTraceSettingsDlg.h"
#include "digital/EditDigitalTraces.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QLabel;
class QListWidget;

class EditDigitalTracesDialog : public QDialog {
    Q_OBJECT
public:
    EditDigitalTracesDialog(EditDigitalTracesDlgData& data, QWidget* parent = nullptr);

private:
    // The presenter's list, selection and fields into the widgets.
    void Show();
    void Run(void (CEditDigitalTracesDlg::*action)());

    CEditDigitalTracesDlg m_presenter;
    QListWidget* m_list;
    QLabel* m_name;
    QCheckBox* m_show;
    bool m_filling = false;
};

// "Digital Trace Settings": fonts, colours, the time axis, the value
// display and the trace list of a timing diagram.
class DigitalTraceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    DigitalTraceSettingsDialog(CDigitalTraceSettingsDlgData& data, QWidget* parent = nullptr);

private:
    using Data = CDigitalTraceSettingsDlgData;
    // The swatches and the "abc" samples painted from the data.
    void Paint();
    // The controls' values into the data; false when a number is refused.
    bool TakeFields();
    void WriteBack();

    CDigitalTraceSettingsDlgData& m_data;
    CDigitalTraceSettingsDlg m_presenter;
    QLineEdit *m_title, *m_interval, *m_last, *m_start;
    QButtonGroup *m_base, *m_axis, *m_levels;
    QCheckBox *m_autoStart, *m_autoLast, *m_autoInterval;
    QFrame *m_traceSwatch, *m_backSwatch;
    QLabel* m_samples[CDigitalTraceSettingsDlgData::kFontCount];
};
