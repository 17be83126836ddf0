/*
 * Turns the bracketed names in a symbol's text fields into editable parameters and puts their
 * values back into the text that is displayed. RebuildParameters scans the fields and builds a new
 * behaviour holding one definition and one value per name found. SetParamText then changes a
 * value, and UpdateTextFields substitutes the values into the display texts. The field's own text
 * serves as the template in both directions, so a rebuild is needed after the symbol or its texts
 * change, and an update after a value changes.
 */
#include "parts/TitleBox.h"

#include <memory>

#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "behaviors/ParmDefn.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(CTitleBox, CPart, 0x80000004u)

namespace {

// Visits the text fields in drawing order; a missing symbol gives no visits and null entries are
// passed over. The shape type is tested before the static_cast, which does no check of its own. A
// return inside a visitor ends only that field's turn, not the walk.
template <class Visit>
void ForEachTextFieldTitleBox(const CSymbol* symbol, Visit&& visit) {
    if (symbol == nullptr) return;
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol->GetDrawingEntry(i);
        if (g != nullptr && g->GetShapeType() == kShapeTextField)
            visit(*static_cast<TTextField*>(g));
    }
}

// The name between the first "[" and the first "]" after it; empty when
// the pair is missing or holds nothing.
std::string PlaceholderName(const std::string& text) {
    // "Date: [date] [id]" has its first "[" at 6 and the next "]" at 11, so the four characters
    // from 7 on, "date", are returned and "[id]" is ignored.
    const size_t open = text.find('[');
    if (open == std::string::npos) return {};
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos || close == open + 1) return {};
    return text.substr(open + 1, close - open - 1);
}

// Every occurrence, found in the lower-cased working copy so the designed
// text may write the name in any case.
void ReplaceEvery(std::string& output, const std::string& placeholder,
                  const std::string& replacement) {
    // The placeholder must arrive in lower case, since it is searched for in the lower-cased copy.
    // Positions found there are used in the output too, so both strings have to stay the same
    // length and get every replacement together.
    std::string working = ToLower(output);
    size_t from = 0;
    for (;;) {
        const size_t at = working.find(placeholder, from);
        if (at == std::string::npos) return;
        output.replace(at, placeholder.size(), replacement);
        working.replace(at, placeholder.size(), ToLower(replacement));
        // Searching resumes behind the inserted text, so a value that contains its own placeholder
        // cannot loop forever. With "Title: [TITLE]" and the value "Amp", the match is at 7 and
        // the search goes on from 10.
        from = at + replacement.size();
    }
}

}  // namespace

CTitleBox::CTitleBox(const CTitleBox& other)
    : CPart(other), m_font(other.m_font), m_color(other.m_color) {
    // A part shares a parameterized subcircuit with its copies; a block's
    // parameters are its own.
    if (const CParamSubBehavior* params = other.GetParams())
        SetBehavior(new CParamSubBehavior(*params));
}

// The dynamic_cast also gives null when there is no behaviour at all, so callers need a single
// null test.
CParamSubBehavior* CTitleBox::GetParams() const {
    return dynamic_cast<CParamSubBehavior*>(GetBehavior());
}

void CTitleBox::UpdateTextFields(bool /*updateVisibility*/) {
    const CCktDoc* doc = GetDocument();
    const CParamSubBehavior* params = GetParams();
    const CParamSubModelType* type = params != nullptr ? params->GetModelType() : nullptr;
    ForEachTextFieldTitleBox(GetSymbol(), [&](TTextField& field) {
        // Without a document the field keeps the visibility it had; the substitution below still
        // takes place.
        if (doc != nullptr) field.SetVisible(doc->m_showTitleBox != 0);
        if (field.GetText().empty()) return;
        // Work starts from the designed text each time and the result goes to the display text, so
        // the bracketed names survive for the next update. With no model type the names are shown
        // as designed, brackets included.
        std::string output = field.GetText();
        if (type != nullptr) {
            for (const auto& defn : type->Defns()) {
                if (!defn || defn->m_name.empty()) continue;
                const CValue* value = params->FindParam(defn->m_name);
                // A definition without a value has its placeholder replaced by nothing instead of
                // leaving the brackets visible.
                ReplaceEvery(output, "[" + ToLower(defn->m_name) + "]",
                             value != nullptr ? value->GetText() : std::string());
            }
        }
        field.SetDisplayText(output);
    });
}

void CTitleBox::RebuildParameters() {
    // The old behaviour stays attached until the last step because the values to keep are copied
    // out of it during the walk.
    const CParamSubBehavior* old = GetParams();
    const CParamSubModelType* oldType = old != nullptr ? old->GetModelType() : nullptr;
    auto rebuilt = std::make_unique<CParamSubBehavior>();
    auto* type = new CParamSubModelType;
    rebuilt->SetModelType(type);
    int position = 0;
    ForEachTextFieldTitleBox(GetSymbol(), [&](TTextField& field) {
        const std::string name = PlaceholderName(field.GetText());
        if (name.empty()) return;
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = name;
        defn->m_modelType = "ParamSub";
        defn->m_flags = kValueString;
        defn->m_isInput = 1;
        // The array index is the value's place in m_params, so a definition and its value must be
        // added in the same turn. For fields "[Title]", "Sheet" and "[Date]", Title gets 0 and
        // Date gets 1; the field without a name uses up no position.
        defn->m_arrayIndex = static_cast<int16_t>(position);
        type->AddDefn(std::move(defn));

        const CParmDefn* before = oldType != nullptr ? oldType->FindParmDefn(name) : nullptr;
        std::unique_ptr<CValue> value;
        // The index comes from the old definition, so it is checked against the old parameter
        // count and for a null entry before use.
        if (before != nullptr && before->m_arrayIndex >= 0 &&
            before->m_arrayIndex < old->GetParamCount() &&
            old->GetParam(before->m_arrayIndex) != nullptr) {
            value = std::make_unique<CValue>(*old->GetParam(before->m_arrayIndex));
        } else {
            value = std::make_unique<CValue>(static_cast<short>(kValueString),
                                             static_cast<short>(position));
        }
        // A kept value carries its old number, which is out of date once fields were added,
        // removed or reordered.
        value->SetParamNumber(static_cast<int16_t>(position));
        rebuilt->m_params.push_back(std::move(value));
        ++position;
    });
    // Elements start uncounted: the part's reference is the only one, and
    // setting it lets the old behaviour go.
    SetBehavior(rebuilt.release());
}

std::string CTitleBox::GetParamText(const std::string& name) const {
    const CParamSubBehavior* params = GetParams();
    // An empty result can mean an empty value or no such parameter; HasParam tells the two apart.
    const CValue* value = params != nullptr ? params->FindParam(name) : nullptr;
    return value != nullptr ? value->GetText() : std::string();
}

bool CTitleBox::HasParam(const std::string& name) const {
    const CParamSubBehavior* params = GetParams();
    return params != nullptr && params->FindParam(name) != nullptr;
}

bool CTitleBox::SetParamText(const std::string& name, const std::string& text) {
    CParamSubBehavior* params = GetParams();
    CValue* value = params != nullptr ? params->FindParam(name) : nullptr;
    if (value == nullptr) return false;
    // Only the value changes here; the fields show the new text after UpdateTextFields.
    value->ParseCString(text);
    value->SetSpecified(true);
    return true;
}

int CTitleBox::CountTextFields() const {
    int count = 0;
    // Fields without a bracketed name count too, so the result can exceed the number of
    // parameters.
    ForEachTextFieldTitleBox(GetSymbol(), [&](TTextField&) { ++count; });
    return count;
}

LogFont CTitleBox::GetTextFont(TextFieldKind) const { return m_font; }

COLORREF CTitleBox::GetTextColor(TextFieldKind) const { return m_color; }

CTitleBox* ReadCTitleBoxPointer(Archive& ar) { return ar.ReadObjectAs<CTitleBox>(); }
