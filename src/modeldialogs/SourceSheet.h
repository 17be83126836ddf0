#pragma once
// The property sheet of an independent voltage or current source: a
// working copy of the source edited on two pages ("DC and Transient" with
// the waveform list and its preview, "Small Signal AC and Distortion"), and
// the copy-back after OK. Cancel drops the copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CCktDoc;
class CPartBase;
class CSourceBehavior;
class CTransient;
class CValue;
class DrawContext;

enum class SrcFocus { None, Edit, Combo };

// "DC and Transient".
struct CSrcPg3 {
    CSourceBehavior* copy = nullptr;
    std::string partTitle;
    std::string dcText;
    std::string unitText;
    int kind = 0;
    int currentLine = -1;
    std::vector<std::string> lines;
    std::string paramName;
    std::string description;
    std::string actualValue;
    std::string valueText;
    std::string comboText;
    std::string pointsText;
    SrcFocus focus = SrcFocus::None;
    // Which controls show: the value edit, the combo, "&Accept New Value",
    // and for the piecewise-linear kind "Edit Table...", "Load From File..."
    // and the points text.
    bool editShown = false;
    bool comboShown = false;
    bool acceptShown = false;
    bool pwlShown = false;
    bool initialised = false;
    bool accepting = false;

    void Init();
    // The list line of parameter n of the current waveform.
    std::string FormatParamLine(int n) const;
    // The page is shown: row 0 selected.
    void OnShow();
    // The page is hidden, or loses the focus: the zero pulse width warning.
    void OnHide() const;
    void OnKillFocus() const;
    void Select(int line);
    // The value edit lost the focus: the text goes into the value.
    void Apply();
    void AcceptNewValue();
    // One of the six waveform buttons.
    void ChooseKind(int newKind);
    void LoadFromFile();
    void EditTable();
    // The waveform preview in the frame's client rectangle.
    void DrawPreview(DrawContext& dc, const CRect& frame) const;
    // The area the preview draws in, for invalidating it.
    static CRect PreviewArea(const CRect& frame);

private:
    CTransient* Waveform() const;
    // The DC value the page's text gives, 0 when it gives none.
    double DcValue() const;
    void Refill();
};

// "Small Signal AC and Distortion".
struct CSrcPg2 {
    CSourceBehavior* copy = nullptr;
    std::string acMag;
    std::string acPhase;
    std::string distof1Mag;
    std::string distof1Phase;
    std::string distof2Mag;
    std::string distof2Phase;
    int32_t useAc = 0;
    int32_t useDistof1 = 0;
    int32_t useDistof2 = 0;
    std::string unitText;
    bool initialised = false;

    void Init();
};

struct CSrcSheet {
    explicit CSrcSheet(const CSourceBehavior& source);
    ~CSrcSheet();
    CSrcSheet(const CSrcSheet&) = delete;
    CSrcSheet& operator=(const CSrcSheet&) = delete;

    // The close request: the zero pulse width warning, never blocking.
    void OnClose() const;

    std::string caption;
    std::unique_ptr<CSourceBehavior> copy;
    CSrcPg3 dcPage;
    CSrcPg2 acPage;
};

// The pulse is current and its width is given and reads as zero (by its
// text's leading number, or by its value).
bool HasZeroPulseWidth(const CSourceBehavior& source, bool byText);

// The edit operation of the two source behaviors.
void EditSourceProperties(CSourceBehavior& source, CCktDoc* doc, CPartBase* part);
