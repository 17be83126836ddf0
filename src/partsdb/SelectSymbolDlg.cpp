/*
 * Runs the two symbol choosers on a shared base that holds the list lines, the selected line and
 * the symbol on show. The derived dialogs fill the list, and a change of selection goes through
 * ShowSelectedSymbol, which reads the controls, builds the symbol from the database and asks for a
 * repaint. The window takes part through function hooks, which may be left unset. The dialog owns
 * the current symbol until TakeCurrentSymbol moves it out, and that symbol's name decides which
 * line is marked after a fill.
 */
#include "partsdb/SelectSymbolDlg.h"

#include <algorithm>
#include <set>

#include "partsdb/DevicesBar.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Database.h"
#include "platform/NameCompare.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

// Folds A to Z only and leaves other bytes as they are. Sort keys and the set of visited names
// both rely on it, so a change here affects the list order and the end of an alternate chain.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string TrimRightBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool StartsWithNoCaseSelectSymbolDlg(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

CSelectSymbolDlgBase::CSelectSymbolDlgBase(PartsDatabase& parts, bool sortedList)
    : m_parts(parts), m_sortedList(sortedList) {}

// Defined here because the unique_ptr member needs the complete CSymbol type to destroy it, and
// the header only declares that class.
CSelectSymbolDlgBase::~CSelectSymbolDlgBase() = default;

void CSelectSymbolDlgBase::ReadControls() {
    if (readControls) readControls();
}

void CSelectSymbolDlgBase::WriteControls() {
    if (writeControls) writeControls();
}

void CSelectSymbolDlgBase::Invalidate() {
    if (invalidatePreview) invalidatePreview();
}

void CSelectSymbolDlgBase::SetCurrentSymbol(std::unique_ptr<CSymbol> symbol) {
    m_currentSymbol = std::move(symbol);
}

// The move leaves the member null, so a second call returns null and the preview has nothing to
// draw.
std::unique_ptr<CSymbol> CSelectSymbolDlgBase::TakeCurrentSymbol() {
    return std::move(m_currentSymbol);
}

void CSelectSymbolDlgBase::ClearList() {
    m_lines.clear();
    m_selectedLine.clear();
}

void CSelectSymbolDlgBase::AddLine(const std::string& line) {
    if (!m_sortedList) {
        m_lines.push_back(line);
        return;
    }
    const std::string key = Lower(line);
    // upper_bound puts a line behind its equals: "abc" added after "ABC" lands after it. The
    // search needs m_lines to be in order already, which holds as long as lines enter a sorted
    // list through this method.
    const auto at =
        std::upper_bound(m_lines.begin(), m_lines.end(), key,
                         [](const std::string& k, const std::string& l) { return k < Lower(l); });
    m_lines.insert(at, line);
}

void CSelectSymbolDlgBase::SelectFirstLine() {
    m_selectedLine = m_lines.empty() ? std::string() : m_lines.front();
}

// Leaves the selection alone when no line matches, so callers that want a fallback call
// SelectFirstLine before it, not after. The match is by prefix: for the symbol "AND", a line
// "AND3" is taken if it stands earlier in the list.
void CSelectSymbolDlgBase::SelectCurrentSymbolLine() {
    if (!m_currentSymbol) return;
    const std::string& name = m_currentSymbol->GetName();
    for (const std::string& line : m_lines) {
        if (StartsWithNoCaseSelectSymbolDlg(line, name)) {
            m_selectedLine = line;
            return;
        }
    }
}

void CSelectSymbolDlgBase::ShowSelectedSymbol() {
    ReadControls();
    if (m_selectedLine.empty()) {
        m_currentSymbol.reset();
        m_description.clear();
        Invalidate();
        WriteControls();
        return;
    }
    // The old symbol goes before the lookup, so a name that is not found or cannot be restored
    // leaves an empty preview and not the previous drawing.
    m_currentSymbol.reset();
    try {
        CSymbSet rs(m_parts.GetDatabase());
        rs.SetFilter(Filter::Equals("symbol name", m_selectedLine));
        rs.Open();
        if (rs.IsEOF()) {
            m_description.clear();
        } else {
            // Both fields are copied out because the recordset is closed before the template is
            // restored.
            const std::string name = rs.m_symbolName;
            const std::string rowDescription = rs.m_description;
            rs.Close();
            CSymbolTemplate symbolTemplate(name, &m_parts);
            if (symbolTemplate.RestoreByName(name, false)) {
                m_currentSymbol = CSymbol::CSymbolFromTemplate(symbolTemplate.View());
                // A restore by name reads the graphics, not the row's text.
                m_description = symbolTemplate.GetDescription().empty()
                                    ? rowDescription
                                    : symbolTemplate.GetDescription();
            } else {
                m_description.clear();
            }
        }
        // Closes the recordset when no row was found; the other branch has already closed it.
        if (rs.IsOpen()) rs.Close();
    } catch (const DatabaseError& e) {
        // The preview stays empty; the dialog stays up.
        ReportDaoException(e);
        m_currentSymbol.reset();
        m_description.clear();
    }
    // Success and failure both end here, so the picture and the controls always follow
    // m_currentSymbol and m_description.
    Invalidate();
    WriteControls();
}

void CSelectSymbolDlgBase::DrawPreview(DrawContext& dc, const CRect& frame) {
    if (!m_currentSymbol) return;
    m_currentSymbol->DrawPreview(dc, PreviewTarget(frame, 5), nullptr, 1,
                                 SymbolDisplaySettings::Get().defaultPinFont, false);
}

// ---- alternates --------------------------------------------------------------------

CSelectAltSymbolDlg::CSelectAltSymbolDlg(PartsDatabase& parts)
    : CSelectSymbolDlgBase(parts, true) {}

void CSelectAltSymbolDlg::OnInitDialog() {
    m_radio = 0;
    // The radio value must reach the window first: ShowAlternates begins by reading the controls,
    // which could otherwise put the old value back into m_radio.
    WriteControls();
    ShowAlternates();
}

void CSelectAltSymbolDlg::ShowAlternates() {
    ReadControls();
    ClearList();
    m_texts.clear();
    std::set<std::string> visited;
    if (m_currentSymbol) {
        std::string name = m_currentSymbol->GetName();
        // The starting symbol counts as visited, so a chain that leads back to it does not list it
        // twice.
        visited.insert(Lower(name));
        if (!name.empty()) {
            m_texts.push_back(name);
            AddLine(name);
        }
        try {
            CSymbSet rs(m_parts.GetDatabase());
            // Each pass opens the row of one name and moves on to its alternate. The chain ends at
            // a missing row, an empty alternate or a name already seen.
            while (!name.empty()) {
                rs.SetFilter(Filter::Equals("symbol name", name));
                rs.Open();
                std::string next =
                    rs.IsEOF() ? std::string() : TrimRightBlanks(rs.m_alternateSymbol);
                rs.Close();
                // A chain that comes back to a symbol already listed ends
                // there.
                if (!next.empty() && !visited.insert(Lower(next)).second) next.clear();
                if (!next.empty()) {
                    m_texts.push_back(next);
                    AddLine(next);
                }
                name = next;
            }
        } catch (const DatabaseError& e) {
            // Names found before the error stay listed, unlike in ShowAllSymbols, which drops a
            // partial list.
            ReportDaoException(e);
        }
    }
    SelectCurrentSymbolLine();
    WriteControls();
}

void CSelectAltSymbolDlg::ShowAllSymbols() {
    if (beginWait) beginWait();
    ClearList();
    m_texts.clear();
    try {
        CSymbSet rs(m_parts.GetDatabase());
        rs.SetSort(Sort().By("symbol name"));
        // AddLine sorts again without regard to case, so the database order only settles lines
        // that are equal but for case.
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) AddLine(TrimRightBlanks(rs.m_symbolName));
        rs.Close();
    } catch (const DatabaseError& e) {
        m_lines.clear();
        ReportDaoException(e);
    }
    // The first line is the fallback, and the current symbol's line replaces it when there is one.
    SelectFirstLine();
    SelectCurrentSymbolLine();
    WriteControls();
    if (endWait) endWait();
}

// ---- every symbol ------------------------------------------------------------------

CSymbolBinDlg::CSymbolBinDlg(PartsDatabase& parts) : CSelectSymbolDlgBase(parts, false) {}

void CSymbolBinDlg::OnInitDialog() {
    FillSymbolList(Filter());
    // Has to follow the fill, which selects the first line and would overwrite this choice.
    SelectCurrentSymbolLine();
    WriteControls();
}

// Updates the lines and the selection but not the window, so the caller writes the controls
// afterwards, as OnInitDialog does.
void CSymbolBinDlg::FillSymbolList(const Filter& filter) {
    if (beginWait) beginWait();
    ClearList();
    try {
        CSymbSet rs(m_parts.GetDatabase());
        rs.SetFilter(filter);
        // No sort is set and the list is unsorted, so lines keep the order in which the recordset
        // returns them.
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) AddLine(TrimRightBlanks(rs.m_symbolName));
        rs.Close();
    } catch (const DatabaseError& e) {
        m_lines.clear();
        ReportDaoException(e);
    }
    SelectFirstLine();
    if (endWait) endWait();
}
