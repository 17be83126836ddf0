/*
 * Keeps the text of an edit window in line with a mask. SetMask splits the mask into two parallel
 * templates, one of character kinds and one of fixed characters, which both typing and whole-text
 * changes consult by position. Typed characters pass through OnChar and MaskCheck; text set as a
 * whole goes through Reformat. While the control changes the window itself, m_internal is set and
 * OnChar lets everything through.
 */
#include "grid/GridMaskedEdit.h"

#include <cctype>

#include "grid/GridCtrl.h"

namespace {

bool Digit(unsigned ch) { return ch >= '0' && ch <= '9'; }
// The range test comes first because isalpha is undefined for values that do not fit an unsigned
// char.
bool Letter(unsigned ch) { return ch < 256 && std::isalpha(static_cast<int>(ch)) != 0; }
bool Printable(unsigned ch) { return ch >= 0x20 && ch != 0x7F; }

}  // namespace

// Each character of kAlphabet needs a case here; one without it would fall to the default and
// accept anything.
bool CGridMaskedEdit::Accepts(char kind, unsigned ch) {
    switch (kind) {
        case '0':
            return Digit(ch);
        case '9':
            return Digit(ch) || ch == ' ';
        case '#':
            return Digit(ch) || ch == ' ' || ch == '+' || ch == '-';
        case 'L':
            return Letter(ch);
        case '?':
            return Letter(ch) || ch == ' ';
        case 'A':
            return Letter(ch) || Digit(ch);
        case 'a':
            return Letter(ch) || Digit(ch) || ch == ' ';
        case '&':
        case 'C':
            return Printable(ch);
        default:
            // A literal position takes anything.
            return true;
    }
}

// Each position holds a real character in one template and kPlaceholder in the other. A backslash
// makes the next character fixed, so "\90" gives a fixed 9 followed by a digit position; a
// backslash at the very end stands for itself.
void CGridMaskedEdit::SetMask(std::string_view mask) {
    m_mask = mask;
    m_kinds.clear();
    m_literals.clear();
    m_hasMask = !mask.empty();
    if (!m_hasMask) {
        if (m_window) m_window->SetLimitText(0);
        return;
    }
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        bool escaped = false;
        if (c == '\\' && i + 1 < mask.size()) {
            c = mask[++i];
            escaped = true;
        }
        if (!escaped && kAlphabet.find(c) != std::string_view::npos) {
            m_kinds += c;
            m_literals += kPlaceholder;
        } else {
            m_kinds += kPlaceholder;
            m_literals += c;
        }
    }
    if (m_window) {
        m_window->SetLimitText(static_cast<int>(mask.size()));
        SetEditText(m_window->GetText());
    }
}

// Characters that do not fit the current position are skipped, and fixed ones are added only while
// input remains. With the mask "(000) 000", "5551" gives "(555) 1", but "555" gives "(555" with no
// closing bracket.
std::string CGridMaskedEdit::Reformat(std::string_view text) const {
    std::string out;
    size_t used = 0;
    for (size_t pos = 0; pos < m_kinds.size() && used < text.size(); ++pos) {
        if (m_kinds[pos] == kPlaceholder) {
            out += m_literals[pos];
            continue;
        }
        // The cast keeps characters above 127 from turning into huge unsigned values.
        while (used < text.size() && !Accepts(m_kinds[pos], static_cast<unsigned char>(text[used])))
            ++used;
        if (used == text.size()) break;
        out += text[used++];
    }
    return out;
}

void CGridMaskedEdit::SetEditText(std::string_view text) {
    if (!m_window) return;
    if (!m_hasMask) {
        m_window->SetText(text);
        return;
    }
    int start = 0, end = 0;
    // The selection is saved and put back around the change, so replacing the text does not move
    // the caret.
    m_window->GetSel(start, end);
    m_internal = true;
    m_window->SetText(Reformat(text));
    m_internal = false;
    m_window->SetSel(start, end);
    m_window->ScrollCaret();
}

void CGridMaskedEdit::TypeInternally(std::string_view text) {
    m_internal = true;
    m_window->ReplaceSel(text);
    m_internal = false;
}

bool CGridMaskedEdit::MaskCheck(unsigned ch) {
    // Control characters such as backspace are not checked against the mask.
    if (!m_hasMask || !Printable(ch) || !m_window) return true;
    // Replacing the selection with nothing deletes it, so the caret read next is where the
    // character will go.
    TypeInternally("");
    int caret = 0, end = 0;
    m_window->GetSel(caret, end);
    const int length = static_cast<int>(m_kinds.size());
    // Every fixed character at the caret is typed before the character is
    // checked, so "(555" and a 1 give "(555) 1".
    while (caret < length && m_literals[static_cast<size_t>(caret)] != kPlaceholder) {
        // With the mask "(000) 000" and the caret at 4, this types the bracket and the space, and
        // the character is then checked against the digit position 6.
        TypeInternally(std::string(1, m_literals[static_cast<size_t>(caret)]));
        m_window->GetSel(caret, end);
    }
    if (caret >= length) return false;
    return Accepts(m_kinds[static_cast<size_t>(caret)], ch);
}

bool CGridMaskedEdit::OnChar(unsigned& ch) {
    if (m_internal) return true;
    if (!MaskCheck(ch)) return false;
    return CGridFocusEdit::OnChar(ch);
}

void CGridMaskedEdit::OnSetFocus() {
    CGridFocusEdit::OnSetFocus();
    const std::string* mask = m_grid ? m_grid->EditCell().GetEditMask() : nullptr;
    SetMask(mask ? std::string_view(*mask) : std::string_view());
    if (m_window) {
        // Selecting everything comes after SetMask, which restores the earlier selection when it
        // reformats the text.
        m_window->SetSel(0, -1);
        m_window->ScrollCaret();
    }
}

void CGridMaskedEdit::OnKillFocus(GridFocusTarget target) {
    CGridFocusEdit::OnKillFocus(target);
    // Only the length limit is reset; the templates stay until the next focus sets the mask again.
    if (m_window) m_window->SetLimitText(0);
}
