#pragma once
// The two "Select Symbol" dialogs: one lists the chain of alternate
// symbols the database records for a part's symbol (or every symbol on
// request), the other every symbol for a digital subcircuit. Both preview
// the selected symbol and hand back a symbol built from it.
//
// The window binds its controls to the members; `readControls` and
// `writeControls` are its data exchange.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Filter.h"
#include "platform/Geometry.h"

class CSymbol;
class DrawContext;
class PartsDatabase;

class CSelectSymbolDlgBase {
public:
    CSelectSymbolDlgBase(PartsDatabase& parts, bool sortedList);
    virtual ~CSelectSymbolDlgBase();
    CSelectSymbolDlgBase(const CSelectSymbolDlgBase&) = delete;
    CSelectSymbolDlgBase& operator=(const CSelectSymbolDlgBase&) = delete;

    // The selected list line changed: its symbol becomes the current one.
    void ShowSelectedSymbol();
    // The current symbol drawn into the picture frame, 5 pixels in.
    void DrawPreview(DrawContext& dc, const CRect& frame);
    // The caller's copy of the part's symbol before the dialog opens.
    void SetCurrentSymbol(std::unique_ptr<CSymbol> symbol);
    CSymbol* GetCurrentSymbol() const { return m_currentSymbol.get(); }
    // The caller takes the current symbol after OK; null when there is none.
    std::unique_ptr<CSymbol> TakeCurrentSymbol();

    std::string m_description;
    std::string m_selectedLine;
    // The list's lines, in the order it shows them.
    std::vector<std::string> m_lines;

    std::function<void()> readControls;
    std::function<void()> writeControls;
    std::function<void()> invalidatePreview;
    std::function<void()> beginWait, endWait;

protected:
    void ClearList();
    // Adds a line where the list puts it: sorted without regard to case in
    // a sorted list, at the end otherwise.
    void AddLine(const std::string& line);
    // Selects the first line; then the first beginning with the current
    // symbol's name (any case), when one does.
    void SelectFirstLine();
    void SelectCurrentSymbolLine();
    void ReadControls();
    void WriteControls();
    void Invalidate();

    PartsDatabase& m_parts;
    std::unique_ptr<CSymbol> m_currentSymbol;
    bool m_sortedList;
};

// "Select Alternate Symbol...": the alternate chain or every symbol.
class CSelectAltSymbolDlg : public CSelectSymbolDlgBase {
public:
    explicit CSelectAltSymbolDlg(PartsDatabase& parts);

    // Opening: "Only show pre-defined alternates".
    void OnInitDialog();
    // Radio button "Only show pre-defined alternates".
    void ShowAlternates();
    // Radio button "Show All Symbols".
    void ShowAllSymbols();

    // 0 the alternates, 1 every symbol; none before opening.
    int m_radio = -1;
    // The names the alternate chain shows.
    std::vector<std::string> m_texts;
};

// "Choose Symbol..." of a digital subcircuit: every symbol, unsorted.
class CSymbolBinDlg : public CSelectSymbolDlgBase {
public:
    explicit CSymbolBinDlg(PartsDatabase& parts);

    void OnInitDialog();
    void FillSymbolList(const Filter& filter);
};
