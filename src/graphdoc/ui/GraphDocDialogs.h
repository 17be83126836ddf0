#pragma once
// The forms of the graph document's dialogs: the "Graph Settings" sheet
// with its "Data" and "Appearance" pages, the "Edit Plot List" and "Edit
// Meta-Plot List" dialogs and the "Table Settings" dialog. Each binds its widgets to the dialog's
// data; the rules live with the data.
#include <QDialog>
#include <array>

#include "graphdoc/GraphSettingsData.h"
#include "graphdoc/MetaPlotListData.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/TableSettingsData.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class GraphSettingsSheet : public QDialog {
    Q_OBJECT
public:
    GraphSettingsSheet(CGraphSettingsSheetData& data, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return m_pages; }
    // The widget of a control by its number, or null.
    QWidget* Control(int id) const;

    void accept() override;

private:
    QWidget* MakeDataPage();
    QWidget* MakeAppearancePage();
    void PushMembers();
    // False (with the range message shown) when an edit is out of range.
    bool TakeMembers();
    void FollowCustomLimits();
    // The colour chooser on `color`; when it cannot be shown, the message
    // `failed` and the colour kept.
    void ChooseColor(COLORREF& color, QFrame* swatch, const char* failed);
    void ChooseFont(size_t which);
    void PaintSwatches();
    void EditSignalList();

    CGraphSettingsSheetData& m_data;
    QTabWidget* m_pages;
    // Data page.
    QCheckBox* m_overrideX;
    QCheckBox* m_customLimits;
    QCheckBox* m_verticalText;
    QLineEdit* m_xCompress;
    QLineEdit* m_xMax;
    QLineEdit* m_xMin;
    QLineEdit* m_yMax;
    QLineEdit* m_yMin;
    QLineEdit* m_xLabel;
    QLineEdit* m_yLabel;
    QRadioButton* m_xLinear;
    QRadioButton* m_xLog;
    QRadioButton* m_yLinear;
    QRadioButton* m_yLog;
    QComboBox* m_xSignal;
    QComboBox* m_ySignal;
    // Appearance page.
    QCheckBox* m_groupFamilies;
    QLineEdit* m_histogramBins;
    QLineEdit* m_digits;
    QRadioButton* m_scientific;
    QRadioButton* m_engineering;
    QLineEdit* m_activeWidth;
    QCheckBox* m_plotMarks;
    QCheckBox* m_embeddedLegend;
    QLineEdit* m_title;
    QCheckBox* m_histogram;
    QCheckBox* m_coverAxes;
    QLineEdit* m_legendDigits;
    QFrame* m_backSwatch;
    QFrame* m_axisSwatch;
    QFrame* m_borderSwatch;
    std::array<QLabel*, 5> m_fontSwatches{};
    QPushButton* m_editSignals;
};

class MetaPlotListDialog : public QDialog {
    Q_OBJECT
public:
    MetaPlotListDialog(CMetaPlotListDlgData& data, QWidget* parent = nullptr);

    QListWidget* Signals() const { return m_signals; }
    QListWidget* Definitions() const { return m_definitions; }
    QWidget* Control(int id) const;

    void accept() override;

private:
    void PushLists();
    bool TakeMembers();
    void Run(void (CMetaPlotListDlgData::*command)());
    void Add(const char* function);
    void ChooseColor();

    CMetaPlotListDlgData& m_data;
    QLineEdit* m_graphName;
    QCheckBox* m_deepSignals;
    QCheckBox* m_degrees;
    QCheckBox* m_decibels;
    QRadioButton* m_realImag;
    QRadioButton* m_magPhase;
    QLineEdit* m_riseLevel;
    QLineEdit* m_fallLevel;
    QListWidget* m_signals;
    QListWidget* m_definitions;
};

class PlotListDialog : public QDialog {
    Q_OBJECT
public:
    PlotListDialog(CPlotListDlgData& data, QWidget* parent = nullptr);

    QListWidget* Signals() const { return m_signals; }
    QListWidget* Plots() const { return m_plots; }
    QWidget* Control(int id) const;

    void accept() override;

private:
    void PushLists();
    void TakeMembers();
    void TakeSelections();
    // A command of the data, then both lists shown again.
    void Run(void (CPlotListDlgData::*command)());

    CPlotListDlgData& m_data;
    QLineEdit* m_graphName;
    QCheckBox* m_deepSignals;
    QCheckBox* m_groupFamilies;
    QCheckBox* m_degrees;
    QCheckBox* m_decibels;
    QLineEdit* m_primaryName;
    QComboBox* m_result;
    QRadioButton* m_complexVector;
    QRadioButton* m_realImag;
    QRadioButton* m_magPhase;
    QListWidget* m_signals;
    QListWidget* m_plots;
};

class TableSettingsDialog : public QDialog {
    Q_OBJECT
public:
    TableSettingsDialog(CTableSettingsDlgData& data, QWidget* parent = nullptr);

    QWidget* Control(int id) const;

    void accept() override;

private:
    void ChooseFont();
    void PaintSample();

    CTableSettingsDlgData& m_data;
    QLineEdit* m_title;
    QLineEdit* m_digits;
    QLineEdit* m_xCompress;
    QRadioButton* m_scientific;
    QRadioButton* m_engineering;
    QLabel* m_sample;
};

// Registers the four forms with RunDialog.
void RegisterGraphDocDialogs();
