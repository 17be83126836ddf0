/*
 * Runs the property sheet of an independent source on a clone, so the source itself changes only
 * after OK. Both pages point at the same clone: waveform edits go straight into its values, while
 * the DC, AC and distortion entries stay as page text until EditSourceProperties parses them into
 * the source. On the first page the list line number doubles as the waveform's parameter number,
 * and Select, Apply and FormatParamLine rely on that. Select decides which controls show, and
 * Refill has to follow every change of waveform kind. The preview is drawn from the clone, so it
 * shows values that have not been accepted yet.
 */
#include "modeldialogs/SourceSheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "behaviors/ModelClass.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/Waveforms.h"
#include "document/CktDoc.h"
#include "editor/EditTextFieldDlg.h"
#include "model/DevProp.h"
#include "model/Value.h"
#include "modeldialogs/ParamSource.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"

namespace {

// Caps only what the page displays; the whole points text stays in the waveform's value.
constexpr size_t kShownPoints = 1000;
// The id under which HasZeroPulseWidth looks up the width in a pulse waveform's parameters.
constexpr int32_t kPulseWidthId = 6;

const char* kZeroPulseWidth = "Zero pulse width not allowed by Rezer.  Instead, make it very small";

std::string UnitOf(const CSourceBehavior& source) { return source.IsVoltageSource() ? "V" : "A"; }

// The name stored in the source serves only when no owner part is set.
std::string TitleOf(const CSourceBehavior& source) {
    CPartBase* part = source.GetOwnerPart();
    return part != nullptr ? part->GetInstanceName() : source.m_partName;
}

// Shortens a value for one list line: 100 characters still show whole, while 101 become the first
// 25 plus "...", 28 in all. An unspecified value shows as "x".
std::string ValueListText(const CValue& value) {
    if (!value.IsSpecified()) return "x";
    const std::string& text = value.GetRawText();
    if (text.size() <= 100) return text;
    return text.substr(0, 25) + "...";
}

std::string TrimRightSourceSheet(std::string text) {
    // For blank text the search finds nothing and everything is erased, giving an empty string.
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Three decimals and an exponent, so 0.02 becomes "2.000e-02".
std::string Exponential(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%8.3e", value);
    return buffer;
}

// Truncated toward zero, as the preview's integer coordinates are; a value
// far off the page (a PWL without points has extremes of 0 and 1e99) is
// held to a coordinate that still fits.
int32_t Coordinate(double value) {
    constexpr double kFar = 1e9;
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // too and does not reach the integer cast, where it would be undefined behavior.
    if (!(value > -kFar)) return static_cast<int32_t>(-kFar);
    if (value > kFar) return static_cast<int32_t>(kFar);
    return static_cast<int32_t>(value);
}

}  // namespace

bool HasZeroPulseWidth(const CSourceBehavior& source, bool byText) {
    const CTransient* waveform = source.GetCurrentTransient();
    if (waveform == nullptr || waveform->GetKind() != kTranPulse) return false;
    const CValue* width = waveform->FindParam(kPulseWidthId);
    if (width == nullptr || !width->IsSpecified()) return false;
    // The text reading stops at the first character that is no part of a number: "0n" reads as 0
    // and "5n" as 5. Text without a leading number also reads as 0 and so counts as zero width.
    const double read = byText ? std::atof(width->GetRawText().c_str()) : width->GetReal();
    return read == 0.0;
}

// ---- "DC and Transient" -------------------------------------------------------------

CTransient* CSrcPg3::Waveform() const {
    return copy != nullptr ? copy->GetCurrentTransient() : nullptr;
}

// The parameter number n serves two lookups: GetValue takes it directly, while the description
// table needs it translated to a row index first, because that table also holds rows that are not
// settable. The result is keyword, description and value separated by tabs, or an empty string
// when any lookup fails.
std::string CSrcPg3::FormatParamLine(int n) const {
    const CTransient* waveform = Waveform();
    const DevInfo* info = waveform != nullptr ? waveform->GetInfo() : nullptr;
    if (info == nullptr) return {};
    const int index = info->SettableRowIndex(n);
    const CValue* value = waveform->GetValue(n);
    if (index < 0 || value == nullptr) return {};
    const ParamRow& row = info->instanceRows[static_cast<size_t>(index)];
    return std::string(row.keyword) + "\t" + ShortParamDescription(row.description) + "\t" +
           ValueListText(*value);
}

void CSrcPg3::Refill() {
    lines.clear();
    currentLine = -1;
    const CTransient* waveform = Waveform();
    const DevInfo* info = waveform != nullptr ? waveform->GetInfo() : nullptr;
    if (info == nullptr) return;
    int n = 0;
    for (const ParamRow& row : info->instanceRows)
        if (row.IsCounted()) lines.push_back(FormatParamLine(n++));
}

// Needs copy to be set, since it is dereferenced without a check. Setting initialised last also
// lets ChooseKind rebuild the list from then on.
void CSrcPg3::Init() {
    partTitle = TitleOf(*copy);
    dcText = copy->m_dc.GetRawText();
    kind = copy->GetTransientKind();
    unitText = UnitOf(*copy);
    Refill();
    focus = SrcFocus::None;
    initialised = true;
}

void CSrcPg3::OnShow() {
    pwlShown = kind == kTranPWL;
    Select(0);
}

void CSrcPg3::OnHide() const {
    // Judges the width by the number its text starts with, whereas OnKillFocus asks the value for
    // its parsed number.
    if (copy != nullptr && HasZeroPulseWidth(*copy, true)) ShowMessage(kZeroPulseWidth);
}

void CSrcPg3::OnKillFocus() const {
    if (copy != nullptr && HasZeroPulseWidth(*copy, false)) ShowMessage(kZeroPulseWidth);
}

// Shows one parameter in the controls. A line past the end becomes -1, which is also what
// Select(0) yields on an empty list. The piecewise-linear kind takes a path of its own, with the
// points text and its buttons in place of the value editors.
void CSrcPg3::Select(int line) {
    currentLine = line < static_cast<int>(lines.size()) ? line : -1;
    const CTransient* waveform = Waveform();
    const DevInfo* info = waveform != nullptr ? waveform->GetInfo() : nullptr;
    const int index =
        info != nullptr && currentLine >= 0 ? info->SettableRowIndex(currentLine) : -1;
    // A non-null value implies that index is valid and info is set, so the code below uses both
    // after testing value alone.
    const CValue* value = index >= 0 ? waveform->GetValue(currentLine) : nullptr;
    if (kind == kTranPWL) {
        if (value != nullptr) {
            const ParamRow& row = info->instanceRows[static_cast<size_t>(index)];
            description = row.description;
            paramName = row.keyword;
            pointsText = value->IsSpecified() ? value->GetRawText().substr(0, kShownPoints) : "x";
            // The readout follows the row shown, not the waveform chosen
            // before; the points themselves are in the points text.
            actualValue = ValueListText(*value);
        }
        editShown = comboShown = acceptShown = false;
        pwlShown = true;
        return;
    }
    // Everything is hidden first, and only what the value's kind needs is turned on again. A line
    // without a value therefore leaves no editor and no accept button.
    editShown = comboShown = acceptShown = pwlShown = false;
    if (currentLine < 0) {
        description.clear();
        paramName.clear();
        valueText.clear();
        actualValue.clear();
    }
    // The texts were cleared above only if no line is selected.
    if (value == nullptr) return;
    const ParamRow& row = info->instanceRows[static_cast<size_t>(index)];
    description = row.description;
    paramName = row.keyword;
    const bool given = value->IsSpecified();
    valueText = given ? value->GetRawText() : "x";
    acceptShown = true;
    switch (value->GetKind()) {
        case kValueInteger:
        case kValueReal:
            editShown = true;
            actualValue = given ? ScaledNumberPreview(value->GetRawText()) : "x";
            focus = SrcFocus::Edit;
            break;
        case kValueString:
            editShown = true;
            actualValue = given ? value->GetRawText() : "x";
            focus = SrcFocus::Edit;
            break;
        case kValueBool: {
            comboShown = true;
            comboText = value->GetRawText();
            const std::string& text = value->GetRawText();
            const char first = text.empty() ? '\0' : text[0];
            // Only the first letter counts: "false" gives "F", "True" gives "T" and "yes" gives
            // "?". The tests run in order, so an unspecified or empty value is settled as "x"
            // before a letter is looked at.
            actualValue = !given || text.empty()         ? "x"
                          : first == 'F' || first == 'f' ? "F"
                          : first == 'T' || first == 't' ? "T"
                          : first == 'X' || first == 'x' ? "X"
                                                         : "?";
            focus = SrcFocus::Combo;
            break;
        }
        default:
            break;
    }
}

// Parses the edit text into the clone's value and formats the list line again, so that the list
// shows what the value now holds. Piecewise-linear points are excluded because they change only
// through LoadFromFile and EditTable.
void CSrcPg3::Apply() {
    if (currentLine < 0 || kind == kTranPWL) return;
    CTransient* waveform = Waveform();
    const DevInfo* info = waveform != nullptr ? waveform->GetInfo() : nullptr;
    if (info == nullptr || info->SettableRowIndex(currentLine) < 0) return;
    CValue* value = waveform->GetValue(currentLine);
    if (value == nullptr) return;
    value->ParseCString(valueText);
    lines[static_cast<size_t>(currentLine)] = FormatParamLine(currentLine);
}

void CSrcPg3::AcceptNewValue() {
    if (kind == kTranPWL) return;
    accepting = false;
    if (focus == SrcFocus::Edit) Apply();
    accepting = true;
    const int count = static_cast<int>(lines.size());
    Select(count > 0 && currentLine + 1 < count ? currentLine + 1 : 0);
    accepting = false;
}

void CSrcPg3::ChooseKind(int newKind) {
    // Pressing the button of the constant or exponential kind again changes nothing. The other
    // kinds go through even when already current, which rebuilds the list and returns to row 0.
    if ((newKind == kTranConst || newKind == kTranExp) && newKind == kind) return;
    copy->SelectTransientKind(static_cast<int16_t>(newKind));
    // Read back from the clone instead of taken from newKind, so the page follows the kind the
    // clone really has.
    kind = copy->GetTransientKind();
    // Before Init has run there is no list to rebuild; Init fills it for the kind chosen here.
    if (!initialised) return;
    Refill();
    pwlShown = kind == kTranPWL;
    Select(0);
}

void CSrcPg3::LoadFromFile() {
    CTransient* waveform = Waveform();
    if (waveform == nullptr || kind != kTranPWL || waveform->GetValueCount() == 0) return;
    FileChooserRequest request;
    request.filter = "text files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return;
    // Binary mode leaves the line ends inside the text as they are in the file; only white space
    // at the end is trimmed.
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        // The points stay as they were; the user learns which file failed.
        ShowMessage("The file " + *path + " could not be read.", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    std::ostringstream whole;
    whole << file.rdbuf();
    const std::string text = TrimRightSourceSheet(whole.str());
    waveform->GetValue(0)->AssignString(text);
    // The points text has just been replaced, so points derived from the old text must not be used
    // any longer.
    waveform->MarkPointsStale();
    pointsText = text.substr(0, kShownPoints);
    // A piecewise-linear waveform is shown as a single line, that of its value 0.
    lines.assign(1, FormatParamLine(0));
    actualValue = ValueListText(*waveform->GetValue(0));
}

void CSrcPg3::EditTable() {
    CTransient* waveform = Waveform();
    if (waveform == nullptr || kind != kTranPWL || waveform->GetValueCount() == 0) return;
    CEditTextFieldDlg dlg;
    dlg.text = waveform->GetValue(0)->GetRawText();
    if (RunDialog(dlg) == DialogResult::Ok) {
        // Only OK writes to the waveform, and as after loading a file the points are marked stale
        // and the single list line is rebuilt.
        waveform->GetValue(0)->AssignString(dlg.text);
        waveform->MarkPointsStale();
        lines.assign(1, FormatParamLine(0));
    }
    pointsText = dlg.text.substr(0, kShownPoints);
    actualValue = ValueListText(*waveform->GetValue(0));
}

double CSrcPg3::DcValue() const {
    if (copy == nullptr) return 0;
    // Parsing happens in a copy of the DC value, so drawing the preview leaves the clone's own
    // value alone.
    CValue value(copy->m_dc);
    value.Parse(dcText.c_str());
    return value.IsSpecified() ? value.GetReal() : 0;
}

CRect CSrcPg3::PreviewArea(const CRect& frame) {
    // The margins take in the labels outside the frame, such as the time labels written 15 above
    // its top. A frame of (120, 50, 520, 150) gives (20, 30, 540, 170).
    return CRect(frame.left - 100, frame.top - 20, frame.right + 20, frame.bottom + 20);
}

// Draws into a fixed scale, 400 units wide and 100 high, whatever the size of the frame. Only the
// frame's left edge, top and vertical middle are used.
void CSrcPg3::DrawPreview(DrawContext& dc, const CRect& frame) const {
    CTransient* waveform = Waveform();
    if (waveform == nullptr) return;
    LogFont font;
    font.height = -13;
    std::strncpy(font.faceName, "Sans", sizeof font.faceName - 1);
    const LogFont oldFont = dc.SelectFont(font);
    const Pen oldPen = dc.SelectPen(Pen{});
    const int32_t x0 = frame.left;
    const int32_t ymid = (frame.top + frame.bottom) / 2;

    // Comes before the end time and the extremes are asked for, so that these and the curve rest
    // on the values as reparsed.
    waveform->ReparseValues();
    const double tEnd = waveform->GetPreviewEnd();
    // A constant waveform is the DC value as typed on the page; its table
    // holds nothing to take a range from.
    const bool constant = waveform->GetKind() == kTranConst;
    const double maxValue = constant ? DcValue() : waveform->GetMaxValue();
    const double minValue = constant ? DcValue() : waveform->GetMinValue();
    const double range = maxValue - minValue;
    const double mid = minValue + range * 0.5;
    // The value range is spread over 100 units around ymid. For -5 to 5 the scale is 10, which
    // puts 5 at ymid - 50 and -5 at ymid + 50. A zero range would divide by zero, so a fixed scale
    // is used; the value then equals mid and lands on ymid.
    const double yScale = range > 0 ? 100.0 / range : 100.0;
    auto y = [&](double v) { return Coordinate(ymid - (v - mid) * yScale); };

    // A span that is not a positive finite time (a constant, a PWL without
    // points) gives no curve and no coordinate; the labels still show.
    int32_t endLabelX = x0;
    if (std::isfinite(tEnd) && tEnd > 0) {
        const double xScale = 400.0 / tEnd;
        auto x = [&](double t) { return Coordinate(t * xScale + x0); };
        dc.MoveTo(CPoint(x0, y(waveform->Evaluate(0))));
        // One four-hundredth of the span, which at 400 units across is one unit per step.
        const double step = tEnd * 0.0025;
        double t = step;
        // Each time is computed as step * k and not by repeated adding, so rounding errors do not
        // build up along the curve.
        for (int k = 1; t < tEnd; ++k, t = step * k)
            dc.LineTo(CPoint(x(t), y(waveform->Evaluate(t))));
        // The loop leaves t at the first step that is not below tEnd, so the end label sits about
        // 400 units right of x0.
        endLabelX = x(t);
    }
    dc.TextOut(CPoint(x0, frame.top - 15), "0");
    // A constant has no time span to label: only the start is written.
    if (!constant) dc.TextOut(CPoint(endLabelX, frame.top - 15), Exponential(tEnd));
    // For a constant both extremes are equal, and the two labels fall on the same spot with the
    // same text.
    dc.TextOut(CPoint(10, y(minValue) - 7), Exponential(minValue));
    dc.TextOut(CPoint(10, y(maxValue) - 7), Exponential(maxValue));
    // The caller's font and pen are put back, as the context outlives this call.
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
}

// ---- "Small Signal AC and Distortion" ------------------------------------------------

void CSrcPg2::Init() {
    unitText = UnitOf(*copy);
    acMag = copy->m_acMag.GetRawText();
    acPhase = copy->m_acPhase.GetRawText();
    useAc = copy->m_acOn;
    useDistof1 = copy->m_distof1On;
    useDistof2 = copy->m_distof2On;
    distof1Mag = copy->m_distof1Mag.GetRawText();
    distof1Phase = copy->m_distof1Phase.GetRawText();
    distof2Mag = copy->m_distof2Mag.GetRawText();
    distof2Phase = copy->m_distof2Phase.GetRawText();
    initialised = true;
}

// ---- the sheet ---------------------------------------------------------------------------

CSrcSheet::CSrcSheet(const CSourceBehavior& source)
    : copy(static_cast<CSourceBehavior*>(source.Clone())) {
    // The owner is set explicitly on the clone because TitleOf looks up the part's name through
    // it.
    copy->SetOwnerPart(source.GetOwnerPart());
    caption = source.IsCurrentSource() ? "Current Source Properties" : "Voltage Source Properties";
    // The pages only borrow the clone. The sheet owns it, so they must not be used after the sheet
    // is gone.
    dcPage.copy = copy.get();
    acPage.copy = copy.get();
}

// Defined here because the header only forward-declares CSourceBehavior, and the unique_ptr needs
// the complete type to delete it.
CSrcSheet::~CSrcSheet() = default;

void CSrcSheet::OnClose() const {
    if (HasZeroPulseWidth(*copy, true)) ShowMessage(kZeroPulseWidth);
}

namespace {

// Each of the source's six waveforms takes the values of the working
// copy's waveform of the same kind.
void TakeWaveforms(CSourceBehavior& source, const CSourceBehavior& copy) {
    // Relies on the kind constants being consecutive. Every kind is copied, not only the current
    // one, so what the clone holds for the other waveforms reaches the source too.
    for (int kind = kTranConst; kind <= kTranPWL; ++kind) {
        CTransient* target = source.GetTransient(kind);
        const CTransient* edited = copy.GetTransient(kind);
        if (target == nullptr || edited == nullptr) continue;
        // Stops at the shorter of the two value lists.
        for (int i = 0; i < target->GetValueCount() && i < edited->GetValueCount(); ++i) {
            if (target->GetValue(i) != nullptr && edited->GetValue(i) != nullptr)
                target->GetValue(i)->CopyFrom(*edited->GetValue(i));
        }
        target->MarkPointsStale();
    }
    // The current kind is chosen last, once the values of all the waveforms are in place.
    source.SelectTransientKind(copy.GetTransientKind());
}

}  // namespace

void EditSourceProperties(CSourceBehavior& source, CCktDoc* doc, CPartBase* partBase) {
    CSrcSheet sheet(source);
    sheet.dcPage.Init();
    auto* part = dynamic_cast<CPart*>(partBase);
    // Init has already filled in a title from the clone; the name of the part passed in takes
    // precedence.
    if (part != nullptr) sheet.dcPage.partTitle = part->GetInstanceName();
    const bool ok = RunDialog(sheet) == DialogResult::Ok;
    // The sheet is going away: the warning once more, whatever the answer.
    sheet.OnClose();
    if (!ok) return;

    source.m_edited = 1;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    if (part != nullptr) {
        part->SetInstanceName(sheet.dcPage.partTitle, true);
        // Reads the name back from the part, so the source stores the name the part ended up with
        // even if it differs from the typed title.
        source.SetPartName(part->GetInstanceName());
    }
    // The page keeps the DC entry only as text, so it is parsed from there and not copied from the
    // clone.
    source.m_dc.Parse(sheet.dcPage.dcText.c_str());
    TakeWaveforms(source, *sheet.copy);
    const CSrcPg2& ac = sheet.acPage;
    if (ac.initialised) {
        source.m_acMag.Parse(ac.acMag.c_str());
        source.m_acPhase.Parse(ac.acPhase.c_str());
        source.m_acOn = ac.useAc;
        source.m_distof1On = ac.useDistof1;
        source.m_distof2On = ac.useDistof2;
        source.m_distof1Mag.Parse(ac.distof1Mag.c_str());
        source.m_distof1Phase.Parse(ac.distof1Phase.c_str());
        source.m_distof2Mag.Parse(ac.distof2Mag.c_str());
        source.m_distof2Phase.Parse(ac.distof2Phase.c_str());
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);
    // Runs last, when the DC, waveform and AC values are all in the source.
    source.MirrorInstanceValues();
}
