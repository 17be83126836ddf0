/*
 * Holds a text graphic of a symbol: stores it, chooses its font and colour, measures it and draws
 * it, both on the sheet and in the symbol editor. Two rectangles run through the code: m_rect is
 * the edited box, m_displayRect the box of the text as last measured, and hit tests choose between
 * them by where the field is shown. Draw measures when the box is marked hidden, draws, then
 * measures again, so later hit tests match what is seen. The font comes from the field itself or
 * from its kind, which is read from the bracketed words in the text. The editor's drawing and its
 * text box share one layout, so they agree on font and anchor.
 */
#include "symbols/TextField.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "model/RectHelpers.h"
#include "platform/FileVersion.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"

Z9_IMPLEMENT_SERIAL(TTextField, TRectangle, 0x80000003u)

namespace {

using Kind = GraphicUndoAction::Kind;
// Marks a shown-text rectangle that is hidden or not yet measured. Draw measures again when it
// finds this value, and GetBoundingRect falls back to m_rect.
constexpr CRect kHiddenRect{-1, -1, -1, -1};

bool ContainsTextField(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

// Breaks at a carriage return, with or without a line feed after it; a line feed on its own stays
// inside the line. The result has at least one entry, and a final break adds an empty one:
// "a\r\nb\r" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    lines.push_back(line);
    return lines;
}

// The size of the text laid out from `at`, as drawing it would lay it out.
CSize MeasureText(DrawContext& dc, const std::string& text, CPoint at = {0, 0}) {
    CRect r(at, at);
    // DT_CALCRECT makes the call set r to the text's extent without drawing, and DT_NOPREFIX keeps
    // an ampersand as a character instead of an underline mark.
    dc.DrawText(text, r, DT_CALCRECT | DT_NOPREFIX);
    return {r.Width(), r.Height()};
}

}  // namespace

// Deep copy: the destination gets a LogFont of its own, or none if the source has none. The self
// check matters, because otherwise the new LogFont would replace the one still to be copied from.
void CopyChooseFont(ChooseFontRecord& destination, const ChooseFontRecord& source) {
    if (&destination == &source) return;
    destination.structSize = source.structSize;
    destination.pointSize = source.pointSize;
    destination.flags = source.flags;
    destination.color = source.color;
    destination.fontType = source.fontType;
    destination.sizeMin = source.sizeMin;
    destination.sizeMax = source.sizeMax;
    if (source.logFont) {
        destination.logFont = std::make_unique<LogFont>();
        CopyLogFont(*destination.logFont, *source.logFont);
    } else {
        destination.logFont.reset();
    }
}

TTextField::TTextField() : m_displayRect(m_rect), m_uprightRect(m_rect) {}

// The font record owns its LogFont through a unique pointer, so it can't be copied in the member
// list and goes through CopyChooseFont, which leaves the two fields independent.
TTextField::TTextField(const TTextField& other)
    : TRectangle(other),
      m_visible(other.m_visible),
      m_temporary(other.m_temporary),
      m_text(other.m_text),
      m_displayText(other.m_displayText),
      m_displayRect(other.m_displayRect),
      m_uprightRect(other.m_uprightRect),
      m_reserved(other.m_reserved),
      m_customFont(other.m_customFont) {
    CopyChooseFont(m_font, other.m_font);
}

// Sets the corner points along with all three rectangles, since the base class works on the points
// and the text code on the rectangles. The text is also the shown text until a bus label replaces
// it.
std::unique_ptr<TTextField> TTextField::TTextFieldAt(const CRect& rect, const std::string& text) {
    auto field = std::make_unique<TTextField>();
    field->m_point1 = rect.TopLeft();
    field->m_point2 = rect.BottomRight();
    field->m_rect = rect;
    field->m_displayRect = field->m_uprightRect = rect;
    field->m_text = field->m_displayText = text;
    return field;
}

// Leaves the shown text empty; CalcTextRect turns an empty one into a space when it measures.
std::unique_ptr<TTextField> TTextField::TTextFieldWithText(const std::string& text) {
    auto field = std::make_unique<TTextField>();
    field->m_text = text;
    return field;
}

std::unique_ptr<TGraphicObject> TTextField::Clone() const {
    return std::make_unique<TTextField>(*this);
}

// ---- archive ------------------------------------------------------------------

void TTextField::Serialize(Archive& ar) {
    // The storing and the loading half must keep the same order and the same version limits,
    // because the stream carries no field marks. The font block exists above version 30 and the
    // two extra rectangles above version 97.
    TRectangle::Serialize(ar);
    if (ar.IsStoring()) {
        const uint16_t version = FileVersionWritten;
        WriteRect(ar, m_rect);
        ar.WriteString(m_text);
        ar.WriteLong(m_visible ? 1 : 0);
        if (version > 30) {
            // The flag is written as HasOwnFont, not as m_customFont, so a field flagged custom
            // but without a LogFont is stored as having no font and the reader doesn't expect a
            // font block.
            const bool custom = HasOwnFont();
            ar.WriteLong(custom ? 1 : 0);
            if (custom) {
                const LogFont& f = *m_font.logFont;
                ar << m_font.pointSize;
                ar.WriteDWord(m_font.color);
                ar << f.height << f.width << f.escapement << f.orientation << f.weight;
                // The order of these eight bytes is the file's order and must match the pointer
                // list in the loading half.
                for (uint8_t b : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision,
                                  f.clipPrecision, f.quality, f.pitchAndFamily}) {
                    ar.WriteByte(b);
                }
                // The length is bounded by the array, so a face name that fills it without a
                // closing zero is still read within bounds.
                ar.WriteString(std::string(f.faceName, strnlen(f.faceName, sizeof f.faceName)));
            }
        }
        if (version > 97) {
            WriteRect(ar, m_displayRect);
            WriteRect(ar, m_uprightRect);
        }
        return;
    }
    const uint16_t version = FileVersionRead;
    m_rect = ReadRect(ar);
    // A default for files up to version 97, which carry no shown rectangle; newer ones overwrite
    // it below.
    m_displayRect = m_rect;
    m_text = ar.ReadString();
    m_displayText = m_text;
    m_visible = ar.ReadLong() != 0;
    if (version > 30) {
        m_customFont = ar.ReadLong() != 0;
        if (m_customFont) {
            auto f = std::make_unique<LogFont>();
            m_font.pointSize = ReadSymbolFontSize(ar, "point size");
            m_font.color = ar.ReadDWord();
            f->height = ReadSymbolFontSize(ar, "height");
            f->width = ReadSymbolFontSize(ar, "width");
            ar >> f->escapement >> f->orientation >> f->weight;
            for (uint8_t* b :
                 {&f->italic, &f->underline, &f->strikeOut, &f->charSet, &f->outPrecision,
                  &f->clipPrecision, &f->quality, &f->pitchAndFamily}) {
                *b = ar.ReadByte();
            }
            const std::string face = ar.ReadString();
            // One byte is held back so a long face name is cut before the array's last element,
            // which keeps the value the new LogFont gave it.
            const size_t n = std::min(face.size(), sizeof f->faceName - 1);
            std::memcpy(f->faceName, face.data(), n);
            m_font.logFont = std::move(f);
        }
    }
    if (version > 97) {
        m_displayRect = ReadRect(ar);
        m_uprightRect = ReadRect(ar);
    }
}

void TTextField::LoadExtra(Archive& ar) {
    TRectangle::LoadExtra(ar);
    // Files up to version 129 have no such value, so the flag keeps what it had before loading.
    // StoreExtra tests the same limit.
    if (FileVersionRead > 129) m_temporary = ar.ReadLong() != 0;
}

void TTextField::StoreExtra(Archive& ar) {
    TRectangle::StoreExtra(ar);
    if (FileVersionWritten > 129) ar.WriteLong(m_temporary ? 1 : 0);
}

// ---- fonts and kinds ------------------------------------------------------------

void TTextField::SetChooseFont(const ChooseFontRecord& record) { CopyChooseFont(m_font, record); }

// Draw colours a field with its own font from m_color, so the chosen colour goes there as well as
// into the record. The font takes effect only while m_customFont is also set, as HasOwnFont tests
// both.
void TTextField::SetFont(const LogFont& font, COLORREF color) {
    if (!m_font.logFont) m_font.logFont = std::make_unique<LogFont>();
    CopyLogFont(*m_font.logFont, font);
    m_font.color = color;
    m_color = color;
}

// The order of the tests decides: a title block overrides any text, and named fields come before
// the general bracket test. "R1" is StaticText, "[value]" is Value, and text with only one of the
// two brackets is StaticText.
TextFieldKind TTextField::GetKind() const {
    const SymbolPart* part = GetPart();
    if (part != nullptr && part->IsTitleBlock()) return TextFieldKind::Title;
    if (ContainsTextField(m_text, "[refname]")) return TextFieldKind::RefName;
    if (ContainsTextField(m_text, "[devname]") || ContainsTextField(m_text, "[devtitle]")) {
        return TextFieldKind::DeviceTitle;
    }
    if (ContainsTextField(m_text, "[title]")) {
        // The meaning of [title] depends on the part: where another field already shows the
        // reference name it counts as the device title, otherwise, or without a part, as the
        // reference name.
        return part != nullptr && part->HasRefNameField() ? TextFieldKind::DeviceTitle
                                                          : TextFieldKind::RefName;
    }
    if (!ContainsTextField(m_text, "[") || !ContainsTextField(m_text, "]"))
        return TextFieldKind::StaticText;
    return TextFieldKind::Value;
}

// Angles are in tenths of a degree, and the result lies in 0 to 3599. The remainder keeps the sign
// of the dividend, so -900 stays -900 and the addition makes it 2700.
int32_t TTextField::NormalisedAngle() const {
    int32_t angle = m_rotation % 3600;
    if (angle < 0) angle += 3600;
    return angle;
}

// Takes the kind's font from the part, or from the display settings when there is none, then turns
// and scales the copy, so the shared font isn't changed. Both sizes are cut towards zero at each
// scaling step.
LogFont TTextField::KindFont(TextFieldKind kind, bool screenSize) const {
    const SymbolPart* part = GetPart();
    const int32_t angle = NormalisedAngle();
    LogFont font;
    int grid = SymbolDisplaySettings::Get().appGridSize;
    if (part != nullptr) {
        CopyLogFont(font, part->GetTextFont(kind));
        grid = part->GetViewGridSize();
        if (m_rotatesWithSymbol) {
            // Keeps quarter-turned text readable: 900 and 2700 both run upwards, and 1800 is drawn
            // level like 0. Other angles are negated, so 450 gives an escapement of -450.
            font.escapement = (angle == 900 || angle == 2700) ? 900 : (angle == 1800 ? 0 : -angle);
        }
    } else {
        CopyLogFont(font, SymbolDisplaySettings::Get().DefaultTextFont(kind));
        if (GetSymbol() != nullptr) font.escapement = -angle;
    }
    const double k = LineWidthScale * m_scale;
    font.height = static_cast<int32_t>(font.height * k);
    font.width = static_cast<int32_t>(font.width * k);
    // Brings a font sized for the part's grid to 32 units a grid step: with a grid of 16 a height
    // of -10 becomes -20. The test on grid prevents a division by zero.
    if (screenSize && grid > 0) {
        font.height = static_cast<int32_t>(font.height * (32.0 / grid));
        font.width = static_cast<int32_t>(font.width * (32.0 / grid));
    }
    return font;
}

// Scales a copy of the field's own font, so repeated calls don't add up. Half and three-quarter
// turns are folded onto 0 and 900 as in KindFont, but other angles keep their sign here.
LogFont TTextField::CustomFont() const {
    LogFont font;
    if (m_font.logFont) CopyLogFont(font, *m_font.logFont);
    font.height = static_cast<int32_t>(font.height * LineWidthScale);
    font.width = static_cast<int32_t>(font.width * LineWidthScale);
    int32_t angle = NormalisedAngle();
    if (angle == 1800) angle = 0;
    if (angle == 2700) angle = 900;
    font.escapement = angle;
    return font;
}

bool TTextField::HasOwnFont() const { return m_customFont && m_font.logFont; }

LogFont TTextField::DrawingFont() const {
    if (HasOwnFont()) return CustomFont();
    return KindFont(GetKind(), false);
}

// Without a part there is no colour per kind, so the graphic's own colour is used.
COLORREF TTextField::KindColor(TextFieldKind kind) const {
    const SymbolPart* part = GetPart();
    return part != nullptr ? part->GetTextColor(kind) : m_color;
}

bool TTextField::IsParameterField() const {
    const SymbolPart* part = GetPart();
    if (part == nullptr || !part->HasModel()) return false;
    // The brackets are part of the search, so a model field called "res" matches "[res]" but not
    // "res" or "[res2]".
    for (const std::string& name : part->GetModelFieldNames()) {
        if (ContainsTextField(m_text, "[" + name + "]")) return true;
    }
    return false;
}

// ---- geometry -----------------------------------------------------------------

bool TTextField::UsesOwnRect() const {
    // Without a part, or while the part's symbol is being edited, the box the user shaped counts;
    // otherwise it is the measured text. AnsweringRect carries this choice to the hit tests, the
    // cursor and the repaint area.
    const SymbolPart* part = GetPart();
    return part == nullptr || part->IsSymbolEdited();
}

CRect TTextField::AnsweringRect() const { return UsesOwnRect() ? m_rect : m_displayRect; }

void TTextField::GetBoundingRect(CRect& rect) const {
    // A temporary field leaves the caller's rectangle untouched, so the caller must have given it
    // a value beforehand.
    if (m_temporary) return;
    rect = m_rect;
    if (UsesOwnRect()) return;
    // The shown text's rectangle is in symbol units, measured before or
    // after drawing alike.
    if (m_displayRect == kHiddenRect) return;
    // Only the measured size is used, not its position, and the box never shrinks: a 40 by 10
    // m_rect with text of 60 by 8 answers 60 by 10 from the same top left corner.
    if (m_displayRect.Height() > m_rect.Height()) rect.bottom = rect.top + m_displayRect.Height();
    if (m_displayRect.Width() > m_rect.Width()) rect.right = rect.left + m_displayRect.Width();
}

// Each rectangle grows from its own top left corner, with sizes cut to whole units: a width of 25
// times 1.5 becomes 37. The corner points aren't changed here; Draw and MoveHandle take them from
// m_rect again.
void TTextField::Scale(double f) {
    for (CRect* r : {&m_rect, &m_displayRect, &m_uprightRect}) {
        r->right = r->left + static_cast<int32_t>(r->Width() * f);
        r->bottom = r->top + static_cast<int32_t>(r->Height() * f);
    }
    if (m_font.logFont) {
        m_font.logFont->height = static_cast<int32_t>(m_font.logFont->height * f);
        m_font.logFont->width = static_cast<int32_t>(m_font.logFont->width * f);
    }
}

// Answers 1 to 4 for top left, top right, bottom left and bottom right, or 0 for none or an
// unselected field. In a box so small that the 3-unit zones overlap, the first corner in this
// order wins.
int TTextField::HitHandle(int32_t x, int32_t y) const {
    if (!m_selected) return 0;
    const CRect r = AnsweringRect();
    const CPoint corners[4] = {r.TopLeft(), {r.right, r.top}, {r.left, r.bottom}, r.BottomRight()};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(x - corners[i].x) <= 3 && std::abs(y - corners[i].y) <= 3) return i + 1;
    }
    return 0;
}

bool TTextField::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    // Handles are asked first because their zones reach 3 units outside the box, where the test
    // below would fail. That test includes all four edges.
    if (HitHandle(x, y) != 0) return true;
    const CRect r = AnsweringRect();
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool TTextField::IntersectsRect(const CRect& rect) const {
    CRect overlap;
    return overlap.IntersectRect(AnsweringRect(), rect);
}

bool TTextField::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    if (!m_selected) return false;
    const CRect r = AnsweringRect();
    // The same 3-unit reach as HitHandle, so the sizing cursor appears just where a handle can be
    // caught. The corners must be tested before the body, which overlaps them.
    auto near = [&](CPoint p) { return std::abs(x - p.x) <= 3 && std::abs(y - p.y) <= 3; };
    if (near(r.TopLeft()) || near(r.BottomRight())) {
        cursor = kCursorSizeNWSE;
        return true;
    }
    if (near({r.right, r.top}) || near({r.left, r.bottom})) {
        cursor = kCursorSizeNESW;
        return true;
    }
    CRect body = r;
    // PtInRect leaves out the right and bottom edges; one unit more on each side brings them in.
    // The cursor is written only when the answer is true.
    body.InflateRect(1, 1);
    if (body.PtInRect({x, y})) {
        cursor = kCursorMove;
        return true;
    }
    return false;
}

void TTextField::MoveHandle(int32_t dx, int32_t dy, int handle, bool undo) {
    // The points may lag behind the rectangle; the handle moves what is shown.
    m_point1 = m_rect.TopLeft();
    m_point2 = m_rect.BottomRight();
    TRectangle::MoveHandle(dx, dy, handle, undo);
}

void TTextField::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    CRect area = AnsweringRect();
    // The margin equals the reach of the corner handles, so they are repainted with the text.
    area.InflateRect(3, 3);
    InvalidateLogical(view, dc, area, erase);
}

void TTextField::EditProperties(SymbolEditView& view, DrawContext& dc) {
    // An empty answer leaves text and history alone, though the repaint below still happens. A
    // given answer is recorded even if it equals the old text, and without a document the text
    // changes with no undo step.
    if (const auto text = view.AskFieldText(m_text)) {
        GraphicUndoAction action;
        action.kind = Kind::ChangeText;
        action.id = m_id;
        // The old text must be taken before m_text is overwritten below.
        action.oldText = m_text;
        action.newText = *text;
        if (SymbolEditDocument* doc = view.GetSymbolDocument()) {
            doc->AddGraphicUndoAction(action);
            doc->SetModifiedFlag();
        }
        m_text = *text;
    }
    Invalidate(view, dc, true);
}

void TTextField::Transpose(int32_t x, int32_t y, bool undo) { TRectangle::Transpose(x, y, undo); }

// Turns a quarter about (a, b) by mapping (x, y) to (a - (y - b), b + (x - a)); about the origin
// (10, 2) goes to (-2, 10). The base call gets false for undo, so the single record at the end
// covers either branch.
void TTextField::Rotate90(int32_t a, int32_t b, bool undo) {
    if (m_rotatesWithSymbol) {
        TRectangle::Rotate90(a, b, false);
        CRect d(CPoint{a - (m_displayRect.top - b), b + (m_displayRect.left - a)},
                CPoint{a - (m_displayRect.bottom - b), b + (m_displayRect.right - a)});
        // The turn swaps sides: (0, 0, 20, 10) about the origin comes out with corners (0, 0) and
        // (-10, 20), which are put in order as (-10, 0, 0, 20).
        d.NormalizeRect();
        m_displayRect = d;
    } else {
        // An upright text keeps its orientation; its centre turns.
        const CPoint c = m_rect.CenterPoint();
        // With its centre at (10, 2) and a turn about the origin, the box moves by (-12, 8) and
        // keeps its width and height.
        const CPoint turned{a - (c.y - b), b + (c.x - a)};
        const int32_t dx = turned.x - c.x, dy = turned.y - c.y;
        m_rect.OffsetRect(dx, dy);
        m_point1 = m_rect.TopLeft();
        m_point2 = m_rect.BottomRight();
    }
    if (undo) RecordUndo(static_cast<int>(Kind::Rotate90), a, b);
}

// Converts an imported field in place. The rotation comes in as whole degrees and leaves as
// tenths, and the sizes are scaled from their own old values, so it must run just once per field.
void TTextField::ImportTransform(int32_t dx, int32_t dy) {
    TRectangle::ImportTransform(dx, dy);
    const double zoomUnit = SymbolDisplaySettings::Get().currentGridSize / 32.0;
    const int32_t size = static_cast<int32_t>(m_font.pointSize * kImportUnits / zoomUnit * 0.5);
    m_font.pointSize = size;
    if (!m_font.logFont) m_font.logFont = std::make_unique<LogFont>();
    m_font.logFont->height = -size;
    // The width is two thirds of the height: a size of 12 gives a height of -12 and a width of -8.
    // The shifts below estimate the text's length from the same ratio.
    m_font.logFont->width = -2 * size / 3;
    int32_t angle = m_rotation;
    if (angle < 0) angle += 360;
    const int32_t length = static_cast<int32_t>(m_text.size());
    // Moves the anchor to the corner the drawing starts from. With a zoom unit of 1 and a size of
    // 12, level text goes up by 12, and five characters at 180 degrees go left by 2 * 12 * 5 / 3 =
    // 40.
    switch (angle) {
        case 0:
            m_rect.top -= static_cast<int32_t>(zoomUnit * size);
            m_rect.bottom = m_rect.top + size;
            break;
        case 90:
            m_rect.left -= static_cast<int32_t>(zoomUnit * size);
            break;
        case 180:
            m_rect.left -= static_cast<int32_t>(zoomUnit * 2 * size * length / 3);
            break;
        case 270:
            m_rect.left -= static_cast<int32_t>(zoomUnit * 2 * size / 3);
            m_rect.top += static_cast<int32_t>(zoomUnit * 2 * size * length / 3);
            // After the shift by the estimated length the text can be drawn as a 90 degree one, so
            // the angle is changed with it.
            angle = 90;
            m_rect.bottom = m_rect.top + size;
            break;
        default:
            break;
    }
    // Font and place have changed, so the old measurement is dropped and the next Draw takes a new
    // one.
    m_displayRect = kHiddenRect;
    m_rotation = angle * 10;
}

// ---- measuring and drawing -----------------------------------------------------

void TTextField::CalcTextRect(DrawContext& dc, double factor) {
    // Without an owner nothing is measured, and a hidden rectangle stays hidden.
    if (m_owner == nullptr) return;
    LogFont font;
    if (HasOwnFont()) {
        font = CustomFont();
    } else {
        // For measuring, the kind is chosen from the text alone, without asking the part.
        TextFieldKind kind = TextFieldKind::Value;
        if (ContainsTextField(m_text, "[title]") || ContainsTextField(m_text, "[refname]") ||
            ContainsTextField(m_text, "[devname]")) {
            kind = TextFieldKind::RefName;
        } else if (!ContainsTextField(m_text, "[") || !ContainsTextField(m_text, "]")) {
            kind = TextFieldKind::StaticText;
        }
        font = KindFont(kind, false);
    }
    font.height = static_cast<int32_t>(font.height * factor);
    font.width = static_cast<int32_t>(font.width * factor);
    // A space gives the box a height and some width, so an empty field can still be found with the
    // mouse.
    if (m_displayText.empty()) m_displayText = " ";
    const LogFont old = dc.SelectFont(font);
    const CSize size = MeasureText(dc, m_displayText, m_rect.TopLeft());
    dc.SelectFont(old);
    const CPoint tl = m_rect.TopLeft();
    m_displayRect = CRect(tl.x, tl.y, tl.x + size.cx, tl.y + size.cy);
    const int32_t angle = NormalisedAngle();
    // For turned text the extents change places. Text of 60 by 10 at (100, 50) measures (100, 50,
    // 160, 60) when level and (100, -10, 110, 50) at 900 or 2700, running up from the anchor; any
    // other angle gives (100, 50, 110, 110).
    if (angle != 0 && angle != 1800) {
        m_displayRect.right = tl.x + size.cy;
        if (angle == 900 || angle == 2700) {
            m_displayRect.top = tl.y - size.cx;
            m_displayRect.bottom = tl.y;
        } else {
            m_displayRect.top = tl.y;
            m_displayRect.bottom = tl.y + size.cx;
        }
    }
}

// Builds the shown text of a bus field from the model's pins. "[data.bits]" with pins for bits 0
// to 7 shows "7:0", and "[data.nbits]" shows "8"; other texts return at once and keep their shown
// text.
void TTextField::UpdateBusLabel() {
    const bool nbits = ContainsTextField(m_text, ".nbits");
    if (!nbits && !ContainsTextField(m_text, ".bits")) return;
    std::string name = m_text.substr(0, m_text.find(nbits ? ".nbits" : ".bits"));
    // The name is what stands between the last opening bracket and the suffix, so "Bus
    // [data.bits]" yields "data".
    if (const size_t open = name.rfind('['); open != std::string::npos) name.erase(0, open + 1);
    m_displayText.clear();
    const SymbolPart* part = GetPart();
    if (part == nullptr) return;
    int count = 0;
    long low = 0, high = 0;
    for (int i = 0; i < part->GetModelPinCount(); ++i) {
        long bit = 0;
        if (!IsBusBit(part->GetModelPinName(i), name, bit)) continue;
        // The first matching bit starts both limits, so the pins may come in any order. Gaps
        // aren't shown: bits 0, 1 and 5 give "5:0" but a count of 3.
        low = count == 0 ? bit : std::min(low, bit);
        high = count == 0 ? bit : std::max(high, bit);
        ++count;
    }
    char buffer[32];
    if (nbits) {
        // A count below two shows nothing, while a range with one bit shows that bit alone.
        if (count >= 2) std::snprintf(buffer, sizeof buffer, "%d", count), m_displayText = buffer;
    } else if (count == 1) {
        std::snprintf(buffer, sizeof buffer, "%ld", low);
        m_displayText = buffer;
    } else if (count >= 2) {
        std::snprintf(buffer, sizeof buffer, "%ld:%ld", high, low);
        m_displayText = buffer;
    }
}

void TTextField::OutputText(DrawContext& dc, const CRect& r, const std::string& text, int32_t angle,
                            int32_t lineHeight) const {
    const std::vector<std::string> lines = SplitLines(text);
    const bool horizontal = angle == 0 || angle == 1800;
    if (horizontal) {
        CRect box = r;
        // DrawText breaks the lines of level text itself; DT_NOCLIP lets text longer than the box
        // show in full.
        dc.DrawText(text, box, DT_NOPREFIX | DT_NOCLIP);
        return;
    }
    if (lines.size() == 1) {
        // Starts at the bottom left corner, as text turned by 900 runs upwards from there.
        dc.TextOut({r.left, r.bottom}, text);
        return;
    }
    // Turned lines are set one by one, since TextOut doesn't break them. With a line height of 12
    // they lie 14 apart, going left from the right edge at 900 and right from the left edge
    // otherwise. Before a height is known, that of a space is used.
    const int32_t step = (lineHeight > 0 ? lineHeight : dc.GetTextExtent(" ").cy) + 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t k = static_cast<int32_t>(i) * step;
        if (angle == 900) {
            dc.TextOut({r.right - k, r.top}, lines[i]);
        } else {
            dc.TextOut({r.left + k, r.top}, lines[i]);
        }
    }
}

void TTextField::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    if (!m_visible || m_temporary) {
        // Setting the marker makes the field measure afresh once it is visible again.
        m_displayRect = kHiddenRect;
        return;
    }
    m_rect.NormalizeRect();
    m_point1 = m_rect.TopLeft();
    m_point2 = m_rect.BottomRight();
    // Measured at a factor of 1 because the rectangle is kept in symbol units whatever the drawing
    // scale.
    if (m_displayRect == kHiddenRect) CalcTextRect(dc, 1.0);

    dc.SetBkMode(BkMode::Transparent);
    // A field with its own font shows the colour chosen with it (which
    // SetFont gave the graphic); the others take their kind's colour.
    COLORREF color = HasOwnFont() ? m_color : KindColor(GetKind());
    if (m_condition != kConditionNone && !m_pinName.empty()) {
        COLORREF fill = m_fillColor, border = color;
        bool visible = true;
        // The condition works on copies, so the field's own colours stay as they are. Here its
        // border colour becomes the text colour, and it can keep the field from being drawn.
        if (EvaluateCondition(fill, border, visible)) {
            if (!visible) return;
            color = border;
        }
    }
    if (kind == 3) return;
    if (m_selected && (mode == 3 || mode == 5 || mode == 10)) return;
    const bool inverted = kind == 5;
    if (inverted) {
        dc.SetROP2(RasterOp::CopyPen);
        color = RGB(255, 255, 255);
    }
    dc.SetTextColor(color);

    const int32_t angle = GetSymbol() != nullptr ? NormalisedAngle() : m_rotation;
    CRect r = ScaleRect(m_rect, factor, ox, oy);
    if (angle == 0 || angle == 1800) {
        // The box is widened to the measured text: at a factor of 2, a box 8 high with text 10
        // high becomes 20 high, not 16.
        r.bottom =
            std::max(r.bottom, r.top + static_cast<int32_t>(m_displayRect.Height() * factor));
        r.right = std::max(r.right, r.left + static_cast<int32_t>(m_displayRect.Width() * factor));
    }
    const LogFont old = dc.SelectFont(DrawingFont());
    // Must come before the output and the measuring below, so that both use the label for the
    // model's present pins.
    UpdateBusLabel();
    if (inverted) {
        dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
        dc.Rectangle(r);
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    OutputText(dc, r, m_displayText, angle, m_lineHeight);
    if ((angle == 0 || angle == 1800) && !m_displayText.empty()) {
        CRect measured(r.left, r.top, r.right + 1000, r.bottom + 1000);
        dc.DrawText(m_displayText, measured, DT_CALCRECT | DT_NOPREFIX);
        // A quarter is added as room: a height of 12 becomes 15. The sum is also kept as the line
        // height for turned text, which isn't measured in this branch.
        measured.bottom += measured.Height() / 4;
        m_lineHeight = measured.Height();
        // The text was measured where it was drawn, on the sheet at the
        // part's place; the field keeps it in symbol units from the part's
        // origin, as the measuring before drawing does, so the hit tests
        // that ask with a point taken back to the symbol find it there.
        if (factor > 0) {
            const auto back = [factor](int32_t v, int32_t o) {
                // Undoes the scaling and the origin: a pixel at 250 with an origin of 50 and a
                // factor of 2 gives 100. Rounding, not cutting, keeps the box from drifting on
                // repeated draws.
                return static_cast<int32_t>(std::lround((v - o) / factor));
            };
            m_displayRect = CRect(back(measured.left, ox), back(measured.top, oy),
                                  back(measured.right, ox), back(measured.bottom, oy));
        } else {
            m_displayRect = measured;
        }
    }
    dc.SelectFont(old);
}

TTextField::EditorText TTextField::EditorTextLayout() const {
    // Gives font, alignment, anchor and text for the editor's drawing and for EditorTextRect. The
    // text is a pointer to one of this field's strings, so the layout must not outlive the field.
    EditorText t;
    const CSymbol* symbol = GetSymbol();
    const SymbolPart* part = GetPart();
    const int32_t angle = NormalisedAngle();
    const bool workingCopy = symbol != nullptr && symbol->GetEditorMark() != 0;
    if (!workingCopy) {
        CopyLogFont(t.font, part != nullptr ? part->GetTextFont(GetKind())
                                            : SymbolDisplaySettings::Get().printFont);
        if (symbol != nullptr) t.font.escapement = -angle;
        const bool level = angle == 0 || angle == 1800;
        // Turned text hangs from the top right corner, level text from the top left. The layout
        // ends here for anything but an editor's working copy.
        t.align = level ? (TA_LEFT | TA_TOP) : (TA_RIGHT | TA_TOP);
        t.at = level ? m_rect.TopLeft() : CPoint(m_rect.right, m_rect.top);
        // On a part the resolved text is shown; without one there is nothing to resolve it, so the
        // stored text is.
        t.text = part != nullptr ? &m_displayText : &m_text;
        return t;
    }
    if (HasOwnFont()) {
        CopyLogFont(t.font, *m_font.logFont);
        t.font.height *= 3;
        t.font.width *= 3;
        t.font.escapement = angle;
    } else {
        // The circuit's fonts are sized for its grid; the editor draws in
        // symbol units, 32 to a grid step, so the text keeps its size
        // beside the graphics as the schematic shows it.
        t.font = KindFont(GetKind(), true);
    }
    t.align = TA_LEFT | TA_TOP;
    t.at = m_rect.TopLeft();
    // With the field's own font the escapement equals the angle: 2700 runs down from the top right
    // and 900 up from the bottom left, so the text lies over m_rect in both cases.
    if (angle == 2700) t.at = {m_rect.right, m_rect.top};
    if (angle == 900) t.at = {m_rect.left, m_rect.bottom};
    // The working copy shows the text as stored, brackets included, since this is what is being
    // edited.
    t.text = &m_text;
    return t;
}

CRect TTextField::EditorTextRect(DrawContext& dc) const {
    const EditorText t = EditorTextLayout();
    const LogFont old = dc.SelectFont(t.font);
    const CSize extent = dc.GetTextExtent(*t.text);
    dc.SelectFont(old);
    // The text is set in device units: its box is turned there, and only
    // then brought back to the logical units, which may differ per axis.
    const CPoint origin = dc.LPtoDP({0, 0});
    // Measures pixels per logical unit on each axis over 1024 units, so rounding to whole pixels
    // hardly counts. At a zoom of 2 this yields 2.0; a flipped axis yields a negative value.
    const double sx = (dc.LPtoDP({1024, 0}).x - origin.x) / 1024.0;
    const double sy = (dc.LPtoDP({0, 1024}).y - origin.y) / 1024.0;
    // A scale of zero can't be divided by, so the answer is an empty box at the anchor.
    if (sx == 0 || sy == 0) return {t.at, t.at};
    const double width = std::abs(extent.cx * sx), height = std::abs(extent.cy * sy);
    double along = 0;
    // The mask takes both horizontal bits, as TA_CENTER includes the bit of TA_RIGHT and a test of
    // that bit alone would confuse them.
    if ((t.align & 6u) == TA_RIGHT) along = -width;
    if ((t.align & 6u) == TA_CENTER) along = -width / 2;
    double down = 0;
    if ((t.align & 24u) == TA_BOTTOM) down = -height;
    const double a = t.font.escapement / 10.0 * std::numbers::pi / 180.0;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    // Turns the four corners about the anchor and keeps the extremes. The sine is negative in y
    // because escapement runs anticlockwise while device y grows downwards: 60 by 10 at 90 degrees
    // spans about 0 to 10 in x and -60 to 0 in y.
    for (const double u : {along, along + width}) {
        for (const double v : {down, down + height}) {
            const double x = (u * std::cos(a) + v * std::sin(a)) / sx;
            const double y = (-u * std::sin(a) + v * std::cos(a)) / sy;
            left = first ? x : std::min(left, x);
            right = first ? x : std::max(right, x);
            top = first ? y : std::min(top, y);
            bottom = first ? y : std::max(bottom, y);
            first = false;
        }
    }
    // Rounds outwards on each side so that the box doesn't cut into the text.
    return {t.at.x + static_cast<int32_t>(std::floor(left)),
            t.at.y + static_cast<int32_t>(std::floor(top)),
            t.at.x + static_cast<int32_t>(std::ceil(right)),
            t.at.y + static_cast<int32_t>(std::ceil(bottom))};
}

void TTextField::DrawInEditor(int flag, DrawContext& dc) {
    // A selected field hands over to DrawHandles, which calls back with flag 1 for the text, so
    // the two don't call each other without end.
    if (m_selected && flag == 0) {
        DrawHandles(dc);
        return;
    }
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(m_color);
    const CSymbol* symbol = GetSymbol();
    const bool workingCopy = symbol != nullptr && symbol->GetEditorMark() != 0;
    // For flag 2 a selected working copy shows only its frame; the null brush leaves the inside
    // unpainted.
    if (workingCopy && m_selected && flag == 2) {
        dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
        dc.Rectangle(m_rect);
        return;
    }
    const EditorText t = EditorTextLayout();
    const LogFont old = dc.SelectFont(t.font);
    dc.SetTextAlign(t.align);
    dc.TextOut(t.at, *t.text);
    dc.SelectFont(old);
}

void TTextField::DrawHandles(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, m_thickness, m_color});
    const bool selected = m_selected;
    m_selected = false;
    DrawInEditor(1, dc);
    // The selection must be restored before the test below, which decides whether handles are
    // drawn over the text.
    m_selected = selected;
    if (!m_selected) return;
    SelectHandlePen(dc);
    const CRect& r = m_rect;
    for (CPoint p :
         {r.TopLeft(), CPoint(r.right, r.top), CPoint(r.left, r.bottom), r.BottomRight()}) {
        DrawHandleSquare(dc, p);
    }
}

// Draws the shown text at the place last measured and measures nothing itself, so it relies on an
// earlier Draw or CalcTextRect for both.
void TTextField::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    const CRect r = ScaleRect(m_displayRect, factor, ox, oy);
    const LogFont old = dc.SelectFont(DrawingFont());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(r.TopLeft(), m_displayText);
    dc.SelectFont(old);
}
