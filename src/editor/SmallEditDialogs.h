#pragma once
// Two of the small editing dialogs several commands share: "Edit Text
// Field" on a long text (3154) and "Edit Digital Signal" (3184) with the
// routine that runs it for one digital trace.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"

class TDigitalSignal;

// The long texts of the source and PWL editors.
struct CEditRichTextDlg {
    // The edit holds up to 2^24 - 1 characters.
    static constexpr int kTextLimit = 16777215;
    int32_t readOnly = 0;
    std::string text;
};

// "Edit Digital Signal": the fields of a working copy of one trace. The
// form shows the fields and the swatch in the copy's colour.
class CEditDigitalSignalDlg {
public:
    // Level notation and number base radio positions.
    enum { kUseHL = 0, kUse10 = 1 };
    enum { kHexadecimal = 0, kDecimal = 1 };

    // Works on a copy of `signal`, which the dialog owns.
    explicit CEditDigitalSignalDlg(const TDigitalSignal& signal);
    ~CEditDigitalSignalDlg();
    CEditDigitalSignalDlg(const CEditDigitalSignalDlg&) = delete;
    CEditDigitalSignalDlg& operator=(const CEditDigitalSignalDlg&) = delete;

    // The fields from the copy.
    void OnInitDialog();
    // "Set Color...": the colour chooser on the copy's colour.
    void OnSetColor();
    COLORREF SwatchColor() const;
    // OK: the fields and the copy's colour into the trace edited.
    void ApplyTo(TDigitalSignal& signal) const;

    std::string title;
    int32_t showPlot = 0;
    int32_t levelNotation = kUseHL;
    int32_t numberBase = kDecimal;
    int32_t negativeLogic = 0;
    int32_t overrideMultiBit = 0;
    int32_t overrideSingleBit = 0;
    int32_t overrideColor = 0;

private:
    std::unique_ptr<TDigitalSignal> m_copy;
};

// Runs "Edit Digital Signal" for the trace and applies the result on OK.
void EditDigitalSignalProperties(TDigitalSignal& signal);
