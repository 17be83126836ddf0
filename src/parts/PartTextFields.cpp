// The texts a part shows from its symbol: placeholders replaced by the
// part's names, its model's parameter values or its digital value, each
// field shown or hidden by the display switches; the field finders and the
// font setters of the display options.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "parts/DigitalValueReading.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Turns the designed text of a symbol's fields into the text shown on the drawing.
// UpdateTextFields starts from the designed text on each pass and writes only the display text, so
// the placeholders remain for the next pass and for the finders. Attached texts are handled apart,
// as copies whose own text is replaced. PrepareDisplay has to fill in the symbol's texts before it
// formats them, since their size depends on the result. The finders and font setters share one
// walk over the symbol's drawing list.
bool Contains(const std::string& text, const char* what) {
    return text.find(what) != std::string::npos;
}

// Cuts the output around the placeholder and inserts the replacement; the
// result is the new output and working copy, so a later placeholder is
// found only where the designed text wrote it in lower case.
bool Substitute(std::string& output, std::string& working, const std::string& placeholder,
                const std::string& replacement) {
    // The position found in the lower-case copy is used to cut the output, so the two must match
    // in length. Only the first occurrence is replaced.
    const size_t at = working.find(placeholder);
    if (at == std::string::npos) return false;
    output = output.substr(0, at) + replacement + output.substr(at + placeholder.size());
    working = output;
    return true;
}

// Expects text already in lower case; a placeholder written with capitals would not be recognised.
bool IsNameField(const std::string& lower) {
    return Contains(lower, "[refname]") || Contains(lower, "[title]") ||
           Contains(lower, "[devname]") || Contains(lower, "[devtitle]");
}

// Walks the text fields in drawing order until the visitor returns true. Returning false means
// carry on, and a null symbol has no fields to visit.
template <class Visit>
void ForEachTextField(const CSymbol* symbol, Visit&& visit) {
    if (symbol == nullptr) return;
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol->GetDrawingEntry(i);
        // The shape type is checked first because the static cast does no check of its own.
        if (g != nullptr && g->GetShapeType() == kShapeTextField)
            if (visit(*static_cast<TTextField*>(g))) return;
    }
}

// Gives the first match in drawing order, or null. The field still belongs to the symbol.
TTextField* FindField(const CSymbol* symbol, bool (*match)(const TTextField&)) {
    TTextField* found = nullptr;
    ForEachTextField(symbol, [&](TTextField& f) {
        if (!match(f)) return false;
        found = &f;
        return true;
    });
    return found;
}

bool IsStaticText(const TTextField& f) {
    return !IsNameField(ToLower(f.GetText())) && !f.IsParameterField();
}

}  // namespace

// Writes a reading as decimal or upper-case hexadecimal, followed by a strength letter where one
// applies. Inversion is done on the number before formatting, so it holds in either radix.
std::string FormatDigitalValueText(const DigitalValueReading& r) {
    char buffer[64];
    if (!r.numeric) {
        // Shows the low 32 bits as a signed number, so 4294967295 appears as -1.
        std::snprintf(buffer, sizeof buffer, "%i", static_cast<int32_t>(r.value & 0xFFFFFFFF));
        return buffer;
    }
    int64_t value = r.value;
    if (r.inverted) {
        // Inverts within the given width: at width 4 the mask is 15, so 5 becomes 10 and prints as
        // A in hexadecimal. Widths from 64 up are handled separately because shifting a 64-bit
        // value by 64 is undefined.
        const uint64_t mask = r.width >= 64  ? ~uint64_t{0}
                              : r.width <= 0 ? 0
                                             : (uint64_t{1} << r.width) - 1;
        value = static_cast<int64_t>(mask - static_cast<uint64_t>(value));
    }
    char letter = '?';
    if (r.strengthKind == 1) {
        letter = 'Z';
    } else if (r.strengthKind == 2) {
        letter = 'R';
    } else if (r.strengthKind == 3 || r.strengthKind == 4) {
        letter = 'S';
    }
    // Negative values are printed in decimal whatever the radix; in hexadecimal -1 would come out
    // as sixteen F digits.
    if (r.radix == 1 || value < 0) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRIX64, static_cast<uint64_t>(value));
    }
    std::string text = buffer;
    // Kinds 3 and 4 and plain readings show the bare number. Otherwise the letter follows a comma,
    // so hexadecimal 10 with kind 1 reads A,Z.
    if (r.strengthKind != 3 && r.strengthKind != 4 && !r.plain) text += std::string(",") + letter;
    return text;
}

// Tries the digital probe first, then the part's own port pins. On false the reading is left as it
// was, and the caller keeps the field's text.
bool CPart::ReadDisplayedDigitalValue(DigitalValueReading& reading) const {
    if (auto* probe = dynamic_cast<CPrimitiveBehavior*>(m_pBehavior);
        probe != nullptr && probe->IsDigitalProbe()) {
        // What the probe's node carries; unknown only once a run recorded
        // it, before that the field keeps its text.
        int64_t value = -1;
        int16_t strength = 0;
        probe->GetDigitalValue(value, strength);
        if (value < 0 && m_pBehavior->GetLinkedSignal() == nullptr) return false;
        reading.value = value;
        reading.strengthKind = strength;
        return true;
    }
    if (!IsDigital()) return false;
    const int64_t value = ReadPortPinsValue();
    if (value < 0) return false;
    reading.value = value;
    // Kind 3 makes the formatter leave out the strength letter for values read from port pins.
    reading.strengthKind = 3;
    return true;
}

// A part that occupies a section of a package shows the package's name, as its own name stands for
// just one section.
std::string CPart::GetDeviceText() const {
    if (m_pPartPackage != nullptr && m_section >= 0) return m_pPartPackage->GetName();
    return m_deviceName;
}

// Gathers the switches and names once, then gives each field its text and visibility. Name
// placeholders come first, then model parameters, then the digital value. Later steps can override
// the visibility set by earlier ones.
void CPart::UpdateTextFields(bool updateVisibility) {
    const bool withDoc = m_pDoc != nullptr;
    const bool showText = IsTitleBox() || GetDisplaySwitch(kShowPartText);
    const bool showRef = ShowRefNames();
    const bool showDev = ShowDeviceNames();
    const bool showValues = ShowValues();
    const std::string device = GetDeviceText();
    const std::string rezerName = GetRezerName(0);
    const bool docValues =
        withDoc && (m_pDoc->m_showPartValues != 0 || m_pDoc->m_showPartText != 0);
    const std::vector<std::string> params = GetModelFieldNames();
    const bool primitive = m_pBehavior != nullptr && m_pBehavior->IsPrimitive();

    ForEachTextField(m_pSymbol.get(), [&](TTextField& field) {
        // The general setting goes first, also for empty fields; the more specific switches below
        // override it.
        if (withDoc && updateVisibility) field.SetVisible(showText);
        if (field.GetText().empty()) return false;
        std::string output = field.GetText();
        std::string working = ToLower(output);
        // Without a document there are no display settings to follow, so visibility stays as it
        // is.
        auto visible = [&](bool on) {
            if (withDoc) field.SetVisible(on);
        };
        // Only one kind of name placeholder is filled per field, and the title takes precedence
        // over the other two.
        if (Contains(working, "[title]")) {
            if (withDoc) {
                if (showRef && showDev) {
                    visible(true);
                    std::string title;
                    // With both switches on and both names known they are joined: R1 and 1N4148
                    // give "R1 (1N4148)". With one missing, the other stands alone.
                    if (!rezerName.empty() && !m_deviceName.empty()) {
                        title = rezerName + " (" + m_deviceName + ")";
                    } else if (!rezerName.empty()) {
                        title = rezerName;
                    } else {
                        title = device;
                    }
                    // With no name at all the placeholder stays in the text.
                    if (!title.empty()) Substitute(output, working, "[title]", title);
                } else if (showRef) {
                    visible(true);
                    Substitute(output, working, "[title]", rezerName);
                } else if (showDev) {
                    visible(true);
                    Substitute(output, working, "[title]", device);
                } else {
                    field.SetVisible(false);
                }
            }
        } else if (Contains(working, "[refname]")) {
            visible(showRef);
            Substitute(output, working, "[refname]", rezerName);
        } else if (Contains(working, "[devname]")) {
            visible(showDev);
            Substitute(output, working, "[devname]", device);
        }
        bool substituted = false;
        if (m_pBehavior != nullptr) {
            // The loop goes on after a match, so one field can show several parameters.
            for (const std::string& name : params) {
                const std::string placeholder = "[" + name + "]";
                if (!Contains(working, placeholder.c_str())) continue;
                const CValue* value = m_pBehavior->FindParam(name);
                const std::string text = value != nullptr ? value->GetText() : std::string();
                Substitute(output, working, placeholder, text);
                substituted = true;
                visible(showValues);
                // On a primitive model an empty parameter blanks the whole field: "Tol=[tol]" with
                // no value shows nothing, where another model would show "Tol=".
                if (primitive && text.empty()) {
                    output.clear();
                    break;
                }
            }
        }
        // A field that already received a parameter is not treated as a digital value, so a model
        // parameter called value takes precedence over the reading.
        if (!substituted &&
            (IsDigital() || (m_pBehavior != nullptr && m_pBehavior->IsDigitalProbe()))) {
            if (Contains(working, ".bits") || Contains(working, ".nbits")) visible(docValues);
            if (Contains(working, "[value]")) {
                visible(docValues);
                DigitalValueReading reading;
                // The reading replaces the entire text and not just the placeholder. When there is
                // no reading, the text stays as designed.
                if (ReadDisplayedDigitalValue(reading)) output = FormatDigitalValueText(reading);
            }
        }
        field.SetDisplayText(output);
        return false;
    });
}

// Works on copies so that the attached originals keep their placeholders. The caller owns the
// results, and attached items that are not text fields are left out.
std::vector<std::unique_ptr<TTextField>> CPart::BuildAttachedTextCopies() const {
    std::vector<std::unique_ptr<TTextField>> copies;
    const bool title = IsTitleBox();
    const bool showText = title || GetDisplaySwitch(kShowPartText);
    // A title box shows its texts whatever the display switches say.
    const bool showRef = title || ShowRefNames();
    const bool showDev = title || ShowDeviceNames();
    const bool showValues = title || ShowValues();
    const std::vector<std::string> params = GetModelFieldNames();
    for (const auto& item : m_attached) {
        const auto* text = dynamic_cast<const TTextField*>(item.get());
        if (text == nullptr) continue;
        auto copy = std::make_unique<TTextField>(*text);
        copy->SetVisible(showText);
        std::string output = copy->GetText();
        std::string working = ToLower(output);
        // Substitute both tests and replaces, so the first placeholder that matches ends the chain
        // and a copy has one kind filled in.
        if (Substitute(output, working, "[refname]", m_instanceName)) {
            copy->SetVisible(showRef);
        } else if (Substitute(output, working, "[devname]", m_instanceName) ||
                   Substitute(output, working, "[devtitle]", m_instanceName)) {
            copy->SetVisible(showDev);
        } else if (Substitute(output, working, "[title]", GetDeviceText())) {
            copy->SetVisible(showRef);
        } else if (m_pBehavior != nullptr) {
            for (const std::string& name : params) {
                const CValue* value = m_pBehavior->FindParam(name);
                if (Substitute(output, working, "[" + name + "]",
                               value != nullptr ? value->GetText() : std::string())) {
                    copy->SetVisible(showValues);
                    // Only the first matching parameter is filled in, unlike in UpdateTextFields.
                    break;
                }
            }
        }
        // The text itself is replaced as well as the display text, so the copy no longer depends
        // on the part's names or values.
        copy->SetText(output);
        copy->SetDisplayText(output);
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Without a draw context the symbol's texts are still updated, but nothing is measured. Attached
// texts are only measured here; their placeholders are filled in by BuildAttachedTextCopies.
void CPart::PrepareDisplay(DrawContext* dc, bool updateVisibility) {
    if (m_pSymbol) {
        UpdateTextFields(updateVisibility);
        if (dc != nullptr) m_pSymbol->FormatTextFields(*dc);
    }
    if (dc == nullptr) return;
    for (const auto& item : m_attached) {
        auto* text = dynamic_cast<TTextField*>(item.get());
        if (text == nullptr) continue;
        text->SetOwner(this);
        text->CalcTextRect(*dc, 1.0);
    }
}

// ---- finders and fonts ----------------------------------------------------------------

TTextField* CPart::FindRefNameField() const {
    return FindField(m_pSymbol.get(), [](const TTextField& f) {
        return Contains(ToLower(f.GetText()), "[refname]");
    });
}

TTextField* CPart::FindDevNameField() const {
    return FindField(m_pSymbol.get(), [](const TTextField& f) {
        return Contains(ToLower(f.GetText()), "[devname]");
    });
}

TTextField* CPart::FindTitleField() const {
    return FindField(m_pSymbol.get(),
                     [](const TTextField& f) { return Contains(ToLower(f.GetText()), "[title]"); });
}

TTextField* CPart::FindParamField() const {
    return FindField(m_pSymbol.get(), [](const TTextField& f) { return f.IsParameterField(); });
}

// Counts from 0 over static texts alone, in drawing order: n = 1 skips the first static text and
// returns the second. Null when n is negative or there are too few.
TTextField* CPart::FindStaticTextField(int n) const {
    TTextField* found = nullptr;
    int seen = 0;
    ForEachTextField(m_pSymbol.get(), [&](TTextField& f) {
        if (!IsStaticText(f)) return false;
        // The counter rises for each static text, matched or not, which is why the increment sits
        // inside the comparison.
        if (seen++ != n) return false;
        found = &f;
        return true;
    });
    return found;
}

// A symbol without a field for the reference name usually shows it through the title, so the title
// takes the font instead.
void CPart::SetRefNameFont(const LogFont& font, COLORREF color) {
    TTextField* field = FindRefNameField();
    if (field == nullptr) field = FindTitleField();
    if (field != nullptr) field->SetFont(font, color);
}

// Falls back to the title only when the symbol has neither name field. Both setters then reach the
// same field, and the later call decides its font.
void CPart::SetDevNameFont(const LogFont& font, COLORREF color) {
    TTextField* field = FindDevNameField();
    if (field == nullptr && FindRefNameField() == nullptr) field = FindTitleField();
    if (field != nullptr) field->SetFont(font, color);
}

// Unlike the name setters this changes each parameter field, so the visitor returns false to keep
// the walk going.
void CPart::SetValueFont(const LogFont& font, COLORREF color) {
    ForEachTextField(m_pSymbol.get(), [&](TTextField& f) {
        if (f.IsParameterField()) f.SetFont(font, color);
        return false;
    });
}

// Applies to fields that hold neither a name placeholder nor a parameter, the same set that
// FindStaticTextField counts.
void CPart::SetStaticTextFont(const LogFont& font, COLORREF color) {
    ForEachTextField(m_pSymbol.get(), [&](TTextField& f) {
        if (IsStaticText(f)) f.SetFont(font, color);
        return false;
    });
}
