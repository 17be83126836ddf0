#pragma once
// "Select Symbol" (template 3119): the parts database's symbols by name
// prefix and description keyword, with a preview of the highlighted one.
// The form binds its controls to the members; `readControls` and
// `writeControls` are its data exchange.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Filter.h"

class CSymbolTemplate;
class PartsDatabase;

class CSymbolSelectDlg {
public:
    CSymbolSelectDlg(PartsDatabase& parts, std::string initialName);
    ~CSymbolSelectDlg();
    CSymbolSelectDlg(const CSymbolSelectDlg&) = delete;
    CSymbolSelectDlg& operator=(const CSymbolSelectDlg&) = delete;

    // Fills the list, then highlights the first entry beginning with the
    // initial name (any case), else the first.
    void OnInitDialog();
    // "Apply Filter": the list filled again from the filter.
    void ApplyFilter();
    // The highlighted name's symbol read for the preview.
    void OnSelChange();
    // The conditions of the filter fields, joined by AND; values bound.
    Filter BuildFilter() const;
    // The caller takes the previewed symbol after Select.
    std::unique_ptr<CSymbolTemplate> TakePreview();
    const CSymbolTemplate* GetPreview() const { return m_preview.get(); }

    std::string m_initialName;
    std::string m_nameFilter;
    std::string m_description;
    std::string m_category;
    std::string m_keyword;
    std::string m_selectedName;
    bool m_loadGraphics = true;
    std::vector<std::string> m_lines;

    std::function<void()> readControls;
    std::function<void()> writeControls;
    std::function<void()> invalidatePreview;

private:
    void Read() {
        if (readControls) readControls();
    }
    void Write() {
        if (writeControls) writeControls();
    }
    PartsDatabase& m_parts;
    std::unique_ptr<CSymbolTemplate> m_preview;
};
