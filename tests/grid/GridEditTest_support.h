#pragma once
// An edit control that keeps its text, selection and focus as a real one
// would, and a grid whose cell area takes the focus from it: keys and
// characters go through the editor's rules just as the UI forwards them.
#include <string>

#include "GridWindowTest_support.h"
#include "grid/GridCtrl.h"
#include "grid/GridEdit.h"

class FakeEditWindow : public IGridEditWindow {
public:
    CGridFocusEdit* editor = nullptr;
    std::string text;
    int selStart = 0, selEnd = 0;
    bool focus = false, shown = false, readOnly = false;
    int section = 0;
    CRect rect;
    int limit = 0;
    int places = 0;
    int refocused = 0;
    RecordingDrawContext measure;

    std::string GetText() const override { return text; }
    void SetText(std::string_view t) override {
        text = t;
        selStart = selEnd = 0;
        if (editor) editor->OnTextChanged();
    }
    void Place(int s, const CRect& r) override {
        section = s;
        rect = r;
        ++places;
    }
    void Show(bool s) override { shown = s; }
    void SetFocus() override {
        if (focus) return;
        focus = true;
        ++refocused;
        if (editor) editor->OnSetFocus();
    }
    void SetReadOnly(bool r) override { readOnly = r; }
    void SetSel(int s, int e) override {
        const int n = static_cast<int>(text.size());
        selStart = std::clamp(s, 0, n);
        selEnd = e < 0 ? n : std::clamp(e, 0, n);
    }
    void GetSel(int& s, int& e) const override {
        s = selStart;
        e = selEnd;
    }
    void ReplaceSel(std::string_view t) override {
        const int a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
        text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), t);
        selStart = selEnd = a + static_cast<int>(t.size());
        if (editor && !t.empty()) editor->OnTextChanged();
    }
    void SetLimitText(int l) override { limit = l; }
    CSize ClientSize() const override { return {rect.Width(), rect.Height()}; }
    DrawContext* MeasureContext() override { return &measure; }

    // A user's typing: each character through the editor's rules.
    void Type(std::string_view typed) {
        for (char c : typed) {
            unsigned ch = static_cast<unsigned char>(c);
            if (readOnly) continue;
            if (editor->OnChar(ch)) ReplaceSel(std::string(1, static_cast<char>(ch)));
        }
    }
    // A key press; keys the editor passes on do nothing here.
    void Key(int key, int flags = 0) { editor->OnKeyDown(key, flags); }
    // The focus moves elsewhere.
    void LoseFocus(GridFocusTarget target) {
        focus = false;
        editor->OnKillFocus(target);
    }
};

// The cell area's window: taking the focus takes it from the editor.
class FocusWindow : public RecordingWindow {
public:
    FakeEditWindow* edits[2] = {nullptr, nullptr};
    void SetFocus() override {
        focus = true;
        for (FakeEditWindow* e : edits) {
            if (e && e->focus) e->LoseFocus(GridFocusTarget::GridChild);
        }
    }
};

template <class Grid = CGridCtrl>
struct EditSheet {
    GridEnvironment env = BarsOf16();
    ScopedGridEnvironment scoped{env};
    Grid grid;
    GridWindows windows;
    FocusWindow area;
    FakeEditWindow text, masked;

    EditSheet(int cols = 4, int rows = 5) {
        windows.Attach(grid);
        grid.CellArea().SetWindow(&area);
        area.edits[0] = &text;
        area.edits[1] = &masked;
        text.editor = &grid.TextEditor();
        masked.editor = &grid.MaskedEditor();
        grid.TextEditor().SetWindow(&text);
        grid.MaskedEditor().SetWindow(&masked);
        grid.CreateGrid();
        grid.LayoutWindows(416, 216);
        area.rect = {0, 0, grid.Sheet().cellAreaWidth, grid.Sheet().cellAreaHeight};
        FillCoordinates(grid, cols, rows);
    }
};
