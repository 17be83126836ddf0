#pragma once
// "Digital Trace Settings": what its buttons do to the dialog's data (the
// colour and font choosers, "Edit Signal List"). Every caller runs the one
// form on CDigitalTraceSettingsDlgData; the results document's command
// passes its own subset through RunResultsTraceSettings.
#include "graphdoc/DigitalTraceSettingsData.h"
#include "platform/DialogRegistry.h"

struct DigitalTraceSettingsDlgData;

class CDigitalTraceSettingsDlg {
public:
    using Data = CDigitalTraceSettingsDlgData;
    explicit CDigitalTraceSettingsDlg(Data& data) : data(data) {}

    // The title, signal values and signal name sizes become -1, so a caller
    // tells whether the user chose those fonts.
    void OnInitDialog();
    // Each returns true when the user chose (the data then changed).
    bool OnSetBackgroundColor();
    // The default trace colour and the signal name colour move together.
    bool OnSetDefaultTraceColor();
    // The font chooser on a font and its colour; the choice takes the
    // record, the colour and the size, and the signal name font also moves
    // the default trace colour.
    bool OnFont(Data::Font which);
    // "Edit Digital Traces" on copies of the trace list; OK reorders it.
    bool OnEditSignalList();

    Data& data;
};

// The size in tenths of a point of a font record's height on the screen.
int32_t PointSizeOf(const LogFont& font);

// The results document's "Edit Graph Settings..." data shown through the
// one trace settings form; the fields it has go back on OK.
DialogResult RunResultsTraceSettings(DigitalTraceSettingsDlgData& d);
