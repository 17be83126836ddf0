/*
 * Draws, measures, archives and edits a text that either stands free or labels a pin, node or
 * part. The flags say which kind it is; the Link methods set a flag and a link and register the
 * letter at the target, and the destructor takes that registration back. ChooseFont picks font and
 * colour by flag, SheetFont scales the font, and MeasureRect fits the rectangle using whatever
 * font the context holds, so selecting the font must come before measuring. Serialize carries the
 * text and its look, while StoreLinks and LoadLinks carry flags and links in a separate pass.
 */
#include "model/Letter.h"

#include <cmath>
#include <cstring>

#include "document/CktDoc.h"
#include "editor/EditTextFieldDlg.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/PartBase.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CLetter, CElementInList, 0x80000003u)

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Sheet texts are drawn eight times their font in logical units.
constexpr int32_t kSheetTextScale = 8;

// The font description record: five 32-bit fields, eight bytes, the face
// name as a string.
void SerializeFont(LogFont& font, Archive& ar) {
    // The eight single bytes must be listed in the same order in the storing and the loading loop,
    // since the archive holds no field names.
    if (ar.IsStoring()) {
        ar.WriteLong(font.height);
        ar.WriteLong(font.width);
        ar.WriteLong(font.escapement);
        ar.WriteLong(font.orientation);
        ar.WriteLong(font.weight);
        for (uint8_t b :
             {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
              font.clipPrecision, font.quality, font.pitchAndFamily}) {
            ar.WriteByte(b);
        }
        // strnlen stops at the end of the array, so a face name that fills it without a
        // terminating zero is still read within bounds.
        ar.WriteString(std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName)));
        return;
    }
    font.height = ar.ReadLong();
    font.width = ar.ReadLong();
    font.escapement = ar.ReadLong();
    font.orientation = ar.ReadLong();
    font.weight = ar.ReadLong();
    for (uint8_t* b :
         {&font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
          &font.clipPrecision, &font.quality, &font.pitchAndFamily}) {
        *b = ar.ReadByte();
    }
    const std::string face = ar.ReadString();
    // Clearing the array and copying at most its size less one keeps a terminating zero; a longer
    // name is cut.
    std::memset(font.faceName, 0, sizeof font.faceName);
    std::memcpy(font.faceName, face.data(), std::min(face.size(), sizeof font.faceName - 1));
}

std::string FaceName(const LogFont& font) {
    return std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName));
}

}  // namespace

CLetter::CLetter(CCktDoc* doc) {
    m_pDoc = doc;
    // Without a document the font keeps the defaults of LogFont.
    if (doc != nullptr) font = doc->textFont;
}

CLetter::CLetter(const CLetter& other)
    : CElementInList(other),
      text(other.text),
      rect(other.rect),
      docFontFlag(other.docFontFlag),
      font(other.font),
      textColor(other.textColor) {
    m_selected = other.m_selected;
}

CLetter::~CLetter() {
    // The pin may have been given another label since, so its link is cleared only when it still
    // names this letter. A pin that has died reads as null and is skipped.
    if (CExtPin* nodePin = GetNodePin(); nodePin != nullptr && nodePin->GetNodeLabel() == this) {
        nodePin->SetNodeLabel(nullptr);
    }
    if (CExtPin* pin = GetPin()) {
        // Pin name and second label share m_pin, so the flags decide which of the pin's links to
        // undo. The vertex is told separately, even when the pin itself already names another
        // letter.
        if (pinNameFlag != 0) {
            if (pin->GetNameLabel() == this) pin->SetNameLabel(nullptr);
            if (CVertex* vertex = pin->GetVertex()) vertex->ClearNameLabelLinks(this);
        }
        if (secondLabelFlag != 0) {
            if (pin->GetSecondLabel() == this) pin->SetSecondLabel(nullptr);
            if (CVertex* vertex = pin->GetVertex()) vertex->ClearSecondLabelLinks(this);
        }
    }
    if (CPartBase* part = GetPart(); part != nullptr && part->GetLabel() == this) {
        part->SetLabel(nullptr);
    }
}

// ---- links ------------------------------------------------------------------------

void CLetter::LinkToPinName(int32_t flag, const std::string& newText, CExtPin* pin) {
    pinNameFlag = flag;
    text = newText;
    // A pin name starts with both texts equal, whereas LinkToPinLabel takes a second text of its
    // own.
    secondText = newText;
    m_pin = pin;
    if (pin != nullptr) pin->SetNameLabel(this);
}

void CLetter::LinkToPinLabel(int32_t flag, const std::string& newText, const std::string& second,
                             CExtPin* pin) {
    secondLabelFlag = flag;
    secondText = second;
    text = newText;
    m_pin = pin;
    if (pin != nullptr) pin->SetSecondLabel(this);
}

void CLetter::LinkToPinAsNode(int32_t flag, CExtPin* pin) {
    // Only the low byte of the flag is kept: 0x101 becomes 1, and 0x100 becomes 0, which means no
    // node label. The text is left as it was.
    nodeLabelFlag = flag & 0xFF;
    m_nodePin = pin;
    if (pin != nullptr) pin->SetNodeLabel(this);
}

void CLetter::LinkToPart(int32_t flag, const std::string& newText, CPartBase* part) {
    partLabelFlag = flag;
    m_part = part;
    text = newText;
    if (part != nullptr) part->SetLabel(this);
}

bool CLetter::HitTest(int32_t x, int32_t y) const {
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

// ---- archive ----------------------------------------------------------------------

void CLetter::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (FileVersionRead <= 11) return;
    if (ar.IsStoring()) {
        ar.WriteString(text);
        ar.WriteLong(rect.left);
        ar.WriteLong(rect.top);
        ar.WriteLong(rect.right);
        ar.WriteLong(rect.bottom);
        ar.WriteDWord(spareWord);
        // The loader reads this word and the face name after it and drops both; they must still be
        // written to keep the fields behind them in place.
        ar.WriteDWord(0xFFFFFFFFu);
        ar.WriteString(FaceName(font));
        if (FileVersionWritten > 64) {
            SerializeFont(font, ar);
            ar.WriteShort(docFontFlag);
            ar.WriteDWord(textColor);
        }
        return;
    }
    text = ar.ReadString();
    rect.left = ar.ReadLong();
    rect.top = ar.ReadLong();
    rect.right = ar.ReadLong();
    rect.bottom = ar.ReadLong();
    spareWord = ar.ReadDWord();
    ar.ReadDWord();
    ar.ReadString();
    // Older files hold no font record, so the letter is set to follow the document's fonts
    // instead.
    if (FileVersionRead > 64) {
        SerializeFont(font, ar);
        docFontFlag = ar.ReadShort();
        textColor = ar.ReadDWord();
    } else {
        docFontFlag = 1;
    }
}

void CLetter::ReadOld(Archive& ar) {
    // The old record has 16-bit coordinates and puts the text after the rectangle, the reverse of
    // Serialize.
    rect.left = ar.ReadShort();
    rect.top = ar.ReadShort();
    rect.right = ar.ReadShort();
    rect.bottom = ar.ReadShort();
    text = ReadCountedString(ar);
}

void CLetter::StoreLinks(Archive& ar) {
    const uint16_t w = FileVersionWritten;
    // The thresholds must match those in LoadLinks. Version 137 carries two flags, 139 adds the
    // node flag, and from 144 on come the part flag, the second text and the three linked objects.
    if (w > 136) {
        ar.WriteLong(pinNameFlag);
        ar.WriteLong(secondLabelFlag);
    }
    if (w > 138) ar.WriteLong(nodeLabelFlag);
    if (w >= 144) {
        ar.WriteLong(partLabelFlag);
        ar.WriteString(secondText);
        ar.WriteObject(GetPin());
        ar.WriteObject(GetNodePin());
        ar.WriteObject(GetPart());
    }
}

void CLetter::LoadLinks(Archive& ar) {
    const uint16_t v = FileVersionRead;
    if (v > 136) {
        pinNameFlag = ar.ReadLong();
        secondLabelFlag = ar.ReadLong();
    }
    if (v > 138) nodeLabelFlag = ar.ReadLong();
    if (v >= 144) {
        partLabelFlag = ar.ReadLong();
        secondText = ar.ReadString();
        // Only the letter's side of the links is set here; unlike the Link methods, this does not
        // register the letter with the pin or part. The objects must be read in the order pin,
        // node pin, part.
        m_pin = ar.ReadObjectAs<CExtPin>();
        m_nodePin = ar.ReadObjectAs<CExtPin>();
        m_part = ar.ReadObjectAs<CPartBase>();
    }
}

// ---- drawing ------------------------------------------------------------------------

void CLetter::ChooseFont(const CCktDoc* doc, LogFont& chosen, COLORREF& color) const {
    chosen = font;
    color = textColor;
    // The letter's own font and colour stand when it does not follow the document or there is
    // none.
    if (docFontFlag == 0 || doc == nullptr) return;
    // The first flag set wins, in the order pin name, second label, node, part; a letter with none
    // of them uses the document's free text font.
    if (pinNameFlag != 0) {
        // A node name on the sheet is drawn at the sheet's text scale, so it
        // reads as large as the part texts beside it at every zoom.
        chosen = doc->nodeNameFont;
        chosen.height *= kSheetTextScale;
        chosen.width *= kSheetTextScale;
        color = doc->nodeNameColor;
    } else if (secondLabelFlag != 0) {
        chosen = doc->pinLabelFont;
        color = doc->pinLabelColor;
    } else if (nodeLabelFlag != 0) {
        chosen = doc->nodeFont;
        color = doc->nodeColor;
    } else if (partLabelFlag != 0) {
        chosen = doc->partLabelFont;
        color = doc->partLabelColor;
    } else {
        chosen = doc->textFont;
        color = doc->textColor;
    }
}

LogFont CLetter::SheetFont(const CCktDoc* doc, COLORREF* color) const {
    LogFont chosen;
    COLORREF chosenColor = 0;
    ChooseFont(doc, chosen, chosenColor);
    // A free text's font is given in points as the screen shows them at
    // zoom 1.0: on the sheet it is eight times that, as a node name is.
    const bool free =
        pinNameFlag == 0 && secondLabelFlag == 0 && nodeLabelFlag == 0 && partLabelFlag == 0;
    // A free text of height 10 at a fontScale of 1 becomes 80. Node names taken from the document
    // were already enlarged in ChooseFont, so they get a factor of 1 here and are not scaled
    // twice. The casts cut fractions toward zero.
    const double scale = SchematicView().fontScale * (free ? kSheetTextScale : 1);
    chosen.height = static_cast<int32_t>(chosen.height * scale);
    chosen.width = static_cast<int32_t>(chosen.width * scale);
    if (color != nullptr) *color = chosenColor;
    return chosen;
}

void CLetter::MeasureOnSheet(DrawContext& dc, const CCktDoc* doc) {
    // MeasureRect uses the selected font, so the sheet font goes in first and the caller's font is
    // put back afterwards.
    const LogFont previous = dc.SelectFont(SheetFont(doc));
    MeasureRect(dc);
    dc.SelectFont(previous);
}

void CLetter::MeasureRect(DrawContext& dc) {
    // The line height goes into the shared view state, where Draw takes it for the line spacing of
    // output form 1.
    SchematicView().textLineHeight = dc.GetTextExtent("0").cy;
    CRect measured = rect;
    // The extra room on the right lets a text that has grown widen its box before it wraps.
    // DT_CALCRECT only measures and returns the fitted rectangle; nothing is painted.
    measured.right += 10 * kTextGridUnit;
    dc.DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    rect = measured;
}

void CLetter::DrawLeaderLine(DrawContext& dc, COLORREF color) const {
    CPoint from;
    bool have = false;
    bool vertical = false;
    const CExtPin* pin = GetPin();
    const CExtPin* nodePin = GetNodePin();
    // The anchor depends on the kind of label: the vertex's label position for pin names and
    // second labels, the vertex itself for node labels, the part's label anchor for part labels. A
    // free text has none and gets no line.
    if (pinNameFlag != 0 || secondLabelFlag != 0) {
        if (pin != nullptr && pin->GetVertex() != nullptr) {
            from = pin->GetVertex()->GetLabelPosition(vertical);
            have = true;
        }
    } else if (nodeLabelFlag != 0) {
        // The vertex of the ordinary pin is preferred; the node pin's is used only when that one
        // is missing.
        const CVertex* vertex = pin != nullptr && pin->GetVertex() != nullptr ? pin->GetVertex()
                                : nodePin != nullptr                          ? nodePin->GetVertex()
                                                                              : nullptr;
        if (vertex != nullptr) {
            from = vertex->GetPosition();
            have = true;
        }
    } else if (partLabelFlag != 0 && GetPart() != nullptr) {
        from = GetPart()->GetLabelAnchor();
        have = true;
    }
    // An anchor inside the box needs no line. The test uses sheet coordinates without scrolling,
    // as rect does, so the scroll offset is added only when the line is drawn.
    if (!have || HitTest(from.x, from.y)) return;
    const CPoint to = NearestRectCorner(from, rect);
    const CPoint scroll = SchematicView().scrollOffset;
    const Pen previous = dc.SelectPen(Pen{PenStyle::Solid, 1, color});
    dc.MoveTo(from + CSize{scroll.x, scroll.y});
    dc.LineTo(to + CSize{scroll.x, scroll.y});
    dc.SelectPen(previous);
}

void CLetter::DrawFrame(DrawContext& dc, const CRect& r, int handle) const {
    // With a null brush, Rectangle draws just the outline and leaves the text inside visible.
    const Brush previous = dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
    dc.Rectangle(r);
    dc.SelectBrush(previous);
    // The handle is a filled square lying inside the lower right corner, so it does not reach
    // beyond the frame.
    dc.FillSolidRect(CRect{r.right - handle, r.bottom - handle, r.right, r.bottom}, kBlack);
}

void CLetter::Draw(DrawContext* dc, CCktDoc* doc, int mode, int kind) {
    if (dc == nullptr) return;
    SchematicViewState& view = SchematicView();
    dc->SetBkMode(BkMode::Transparent);
    // With NotXorPen, drawing the same line a second time restores what was there, so modes 3 and
    // 7 can be undone by repeating them.
    const RasterOp ordinary = (mode == 3 || mode == 7) ? RasterOp::NotXorPen : RasterOp::CopyPen;
    // In kind 6 a selected letter's pen output is suppressed with Nop, unless solid drawing is on,
    // which takes precedence over the selection.
    if (kind == 6) {
        dc->SetROP2(view.solidDrawing ? RasterOp::CopyPen
                    : IsSelected()    ? RasterOp::Nop
                                      : ordinary);
    } else if (kind == 3) {
        dc->SetROP2(RasterOp::NotXorPen);
    } else {
        dc->SetROP2(kind == 5 ? RasterOp::CopyPen : ordinary);
    }
    // Kind 1 keeps the pen and brush the caller has selected.
    if (kind != 1) {
        dc->SelectPen(Pen{PenStyle::Solid, 0, kBlack});
        dc->SelectBrush(Brush{BrushStyle::Null, 0, 0});
    }

    COLORREF color = 0;
    const LogFont chosen = SheetFont(doc, &color);
    if (kind == 5) color = kWhite;
    // The font must be selected before the MeasureRect calls below, or they would fit the box to
    // another font.
    dc->SelectFont(chosen);
    dc->SetTextColor(color);

    const bool isLabel = pinNameFlag || secondLabelFlag || nodeLabelFlag || partLabelFlag;
    if (isLabel && view.outputForm != 1 && view.outputForm != 2) {
        // Measuring comes before the leader line because the line ends at a corner of the fitted
        // rectangle. Output forms 1 and 2 skip this and use the rectangle as it stands.
        MeasureRect(*dc);
        const bool quiet = kind == 3 || kind == 6 || mode == 3 || mode == 7;
        // A selected pin name gets its line in the quiet passes too; the other labels do not.
        if (IsSelected() && (pinNameFlag != 0 || !quiet)) DrawLeaderLine(*dc, color);
    }

    CRect shown = rect;
    shown.OffsetRect(view.scrollOffset.x, view.scrollOffset.y);
    if (view.outputForm == 2) {
        dc->DrawText(text, shown, DT_WORDBREAK | DT_NOPREFIX);
        return;
    }
    if (view.outputForm == 1) {
        size_t start = 0;
        for (int line = 0; start <= text.size(); ++line) {
            size_t end = text.find("\r\n", start);
            const std::string part =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // With a line height of 16 the lines start 0, 18 and 36 units below the top.
            dc->TextOut({shown.left, shown.top + line * (view.textLineHeight + 2)}, part);
            if (end == std::string::npos) break;
            start = end + 2;
        }
        return;
    }
    const double zoom = SchematicZoom();
    if (IsSelected() && mode == 3) {
        // In mode 3 a selected letter shows only its frame, without text. Dividing by the zoom
        // keeps the handle's size on screen: 4 becomes 8 units at zoom 0.5.
        DrawFrame(*dc, shown, static_cast<int>(4 / zoom));
        return;
    }
    // The view's current letter is left out of mode 7 altogether.
    if (view.currentLetter == this && mode == 7) return;
    // Free texts have not been measured up to here, and rect may change, so the shifted copy is
    // built again from the new rectangle.
    MeasureRect(*dc);
    shown = rect;
    shown.OffsetRect(view.scrollOffset.x, view.scrollOffset.y);
    // The measure rounds the text's width to whole pixels: a pixel more
    // keeps its last word from wrapping out of the box.
    CRect wrap = shown;
    // At zoom 0.3 one pixel is about 3.3 units, which is rounded up to 4. Only the wrapping box is
    // widened; the frame below keeps the measured size.
    wrap.right += static_cast<int32_t>(std::ceil(1 / zoom));
    dc->DrawText(text, wrap, DT_WORDBREAK | DT_NOPREFIX);
    if (IsSelected()) DrawFrame(*dc, shown, static_cast<int>(6 / zoom));
}

void CLetter::Invalidate(CCktView*, DrawContext*, int erase, int) {
    if (m_pDoc == nullptr || m_pDoc->GetViewLink() == nullptr) return;
    // The rectangle is normalized and enlarged as a copy, so asking for a repaint does not change
    // the letter's own box.
    CRect r = rect;
    r.NormalizeRect();
    // The frame's corner handle lies inside; a glyph may lean out of the
    // box by a few pixels.
    const auto lean = static_cast<int32_t>(3 / SchematicZoom());
    r.InflateRect(lean, lean);
    m_pDoc->GetViewLink()->InvalidateDrawn(r, 0, erase != 0);
}

// ---- editing ----------------------------------------------------------------------

bool CLetter::EditTextAt(CCktView* view, DrawContext* dc, int32_t, int32_t) {
    CEditTextFieldDlg dlg;
    dlg.caption = "Edit Text";
    dlg.text = text;
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    CCktDoc* doc = GetDocument();
    // The old area has to be invalidated before text and rectangle change; the call at the end
    // covers the new one. Without both, remains of a longer text could stay on screen.
    Invalidate(view, dc, 1, 0);
    text = dlg.text;
    if (doc != nullptr) {
        doc->redrawNeeded = true;
        doc->SetModifiedFlag(true);
    }
    // Without a drawing context the text changes but the rectangle stays as it was.
    if (dc != nullptr) {
        const LogFont previous = dc->SelectFont(SheetFont(doc));
        // The present width is kept as the wrapping width, while the height follows from the new
        // text.
        CRect fit(rect.left, rect.top, rect.right, rect.bottom + 1000);
        dc->DrawText(text, fit, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        dc->SelectFont(previous);
        rect = CRect(fit.left, fit.top, fit.right + 1, fit.bottom + 1);
    }
    Invalidate(view, dc, 1, 0);
    return true;
}

// The point is passed as zeros because EditTextAt ignores it.
bool CLetter::EditText(CCktView* view, DrawContext* dc) { return EditTextAt(view, dc, 0, 0); }
