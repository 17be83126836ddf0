/*
 * Fills a list of symbol names from the parts database and loads the highlighted symbol for
 * preview. OnInitDialog runs ApplyFilter, which queries with BuildFilter's conditions and ends in
 * OnSelChange, which loads the template. Members mirror the controls, so a changed member must go
 * out through Write before the next step that starts with Read.
 */
#include "symbols/SymbolSelectDlg.h"

#include <algorithm>
#include <cctype>

#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Ui.h"

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

CSymbolSelectDlg::CSymbolSelectDlg(PartsDatabase& parts, std::string initialName)
    : m_initialName(std::move(initialName)), m_parts(parts) {}

// Defined here because the header only forward-declares CSymbolTemplate, and unique_ptr needs the
// complete type to delete it.
CSymbolSelectDlg::~CSymbolSelectDlg() = default;

std::unique_ptr<CSymbolTemplate> CSymbolSelectDlg::TakePreview() { return std::move(m_preview); }

Filter CSymbolSelectDlg::BuildFilter() const {
    Filter filter;
    if (!m_category.empty()) {
        int32_t id = 0;
        m_parts.CategoryNameToID(m_category, id);
        filter = filter && Filter::Equals("CategoryID", FieldValue(id));
    }
    // A name filter of "74" becomes "74*" and matches prefixes; the keyword below matches anywhere
    // in the description.
    if (!m_nameFilter.empty()) filter = filter && Filter::Like("symbol name", m_nameFilter + "*");
    if (!m_keyword.empty() && m_keyword != "Unspecified") {
        filter = filter && Filter::Like("Description", "*" + m_keyword + "*");
    }
    return filter;
}

void CSymbolSelectDlg::OnInitDialog() {
    Write();
    ApplyFilter();
    if (!m_initialName.empty()) {
        for (const std::string& line : m_lines) {
            if (StartsWithNoCase(line, m_initialName)) {
                m_selectedName = line;
                break;
            }
        }
    }
    // OnSelChange reads the controls first; without this Write, ApplyFilter's choice of the first
    // line would replace the match found above.
    Write();
    OnSelChange();
}

void CSymbolSelectDlg::ApplyFilter() {
    Read();
    m_lines.clear();
    if (m_parts.IsDatabaseOpen()) {
        try {
            CSymbSet rs(m_parts.GetDatabase());
            rs.SetFilter(BuildFilter());
            for (rs.Open(); !rs.IsEOF(); rs.MoveNext())
                m_lines.push_back(TrimRight(rs.m_symbolName));
            rs.Close();
        } catch (const DatabaseError& e) {
            // Names read before the error stay in the list, and the first of them is still
            // selected.
            ReportDaoException(e);
        }
    }
    m_selectedName = m_lines.empty() ? std::string() : m_lines.front();
    Write();
    OnSelChange();
}

void CSymbolSelectDlg::OnSelChange() {
    Read();
    // Cleared before loading, so an empty selection or a failed load leaves no stale preview or
    // description.
    m_preview.reset();
    m_description.clear();
    if (!m_selectedName.empty()) {
        try {
            m_preview = m_parts.RestoreSymbolByName(m_selectedName, true);
            if (m_preview) m_description = m_preview->GetDescription();
        } catch (const std::exception&) {
            m_preview.reset();
            ShowMessage("exception in CSymbolSelectDlg::OnSelchangeSymbolList");
        }
    }
    if (invalidatePreview) invalidatePreview();
    Write();
}
