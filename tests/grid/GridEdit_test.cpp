/*
 * Runs in-cell editing from StartEdit to the stored text, with a fake edit control in place of a
 * real one. EditSheet fills the cells with their own "col,row" text, so a check can tell which
 * cell the editor has loaded. Typed characters pass the editor's rules and the character hook. A
 * finishing key or a loss of focus leads to the finish hook, then to storing or dropping the text,
 * and after a moving key to the continue hook and the next cell. EditHookGrid logs these hooks in
 * call order and can refuse them.
 */
#include "grid/GridEdit.h"

#include <gtest/gtest.h>

#include "GridEditTest_support.h"
#include "grid/GridCtrl.h"

namespace {

// Remembers the editing hooks and refuses what it is told to.
class EditHookGrid : public CGridCtrl {
public:
    // Entries start with the hook's name, "start", "finish" or "continue", followed by the cell,
    // so tests can search by prefix and check the order.
    std::vector<std::string> log;
    // refuseStart and refuseContinue are switches that stay on, whereas refuseFinish is a count:
    // with 1, the first finish is refused and the second goes through.
    int refuseStart = 0, refuseFinish = 0, refuseContinue = 0;
    char dropChar = 0;

    int EditStarting(int col, int row, void*&) override {
        log.push_back("start " + std::to_string(col) + "," + std::to_string(row));
        return refuseStart ? 0 : 1;
    }
    // Answering 0 drops the character. Since ch is a reference, changing it changes what is
    // inserted, as with a and A.
    int EditCharVerify(int, int, void*, unsigned& ch) override {
        if (ch == static_cast<unsigned char>(dropChar)) return 0;
        if (ch == 'a') ch = 'A';
        return 1;
    }
    // The entry is written before the refusal is decided, so refused attempts appear in the log
    // too.
    int EditFinishing(int col, int row, void*, std::string_view text, int cancelled) override {
        log.push_back("finish " + std::to_string(col) + "," + std::to_string(row) + " " +
                      std::string(text) + (cancelled ? " cancelled" : ""));
        if (refuseFinish > 0) {
            --refuseFinish;
            return 0;
        }
        return 1;
    }
    // The proposed cell arrives by reference and could be redirected. This override just records
    // it, so the logged cell is the grid's own choice.
    int EditContinuing(int col, int row, int& nextCol, int& nextRow) override {
        log.push_back("continue " + std::to_string(nextCol) + "," + std::to_string(nextRow));
        return refuseContinue ? 0 : 1;
    }
};

TEST(GridEdit, KeysEndTheEditAndGoOnToTheNextCell) {
    struct Case {
        const char* what;
        int col, row;
        int key;
        int flags;
        int nextCol, nextRow;  // -9: the edit is over
    };
    // A sheet of 4 columns and 5 rows.
    const Case cases[] = {
        {"tab", 1, 1, GridKey::Tab, 0, 2, 1},
        {"tab on the last column wraps to 0", 3, 2, GridKey::Tab, 0, 0, 2},
        {"shift+tab on column 0 wraps to the last", 0, 2, GridKey::Tab, GridMouse::Shift, 3, 2},
        {"down", 1, 1, GridKey::Down, 0, 1, 2},
        {"down on the last row wraps to 0", 2, 4, GridKey::Down, 0, 2, 0},
        {"up on row 0 wraps to the last", 2, 0, GridKey::Up, 0, 2, 4},
        {"enter goes down", 1, 1, GridKey::Return, 0, 1, 2},
        {"escape ends without going on", 1, 1, GridKey::Escape, 0, -9, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh sheet, so no text or current cell carries over from the one
        // before.
        EditSheet<EditHookGrid> s;
        ASSERT_EQ(s.grid.StartEdit(c.col, c.row), 0);
        EXPECT_TRUE(s.text.shown);
        EXPECT_TRUE(s.text.focus);
        EXPECT_EQ(s.text.text, std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(s.text.selStart, 0) << "all text selected";
        EXPECT_EQ(s.text.selEnd, static_cast<int>(s.text.text.size()));
        // All text is selected at this point, so typing replaces "1,1" instead of adding to it.
        s.text.Type("new");
        s.text.Key(c.key, c.flags);
        const std::string before = std::to_string(c.col) + "," + std::to_string(c.row);
        if (c.nextCol == -9) {
            EXPECT_FALSE(s.grid.IsEditing());
            EXPECT_FALSE(s.text.shown);
            EXPECT_EQ(s.grid.QuickGetText(c.col, c.row), before) << "escape keeps the text";
            // Escape opens no further cell, so the checks on the next cell do not apply.
            continue;
        }
        EXPECT_EQ(s.grid.QuickGetText(c.col, c.row), "new");
        EXPECT_TRUE(s.grid.IsEditing());
        EXPECT_EQ(s.grid.EditColumn(), c.nextCol);
        EXPECT_EQ(s.grid.EditRow(), c.nextRow);
        EXPECT_EQ(s.grid.GetCurrentColumn(), c.nextCol);
        EXPECT_EQ(s.grid.GetCurrentRow(), c.nextRow);
        EXPECT_TRUE(s.text.focus);
        // The same control now serves the next cell and shows its text: after Tab from (1, 1) it
        // holds "2,1".
        EXPECT_EQ(s.text.text, std::to_string(c.nextCol) + "," + std::to_string(c.nextRow));
    }
}

TEST(GridEdit, StartRefusals) {
    struct Case {
        const char* what;
        int col, row;
        std::function<void(EditSheet<EditHookGrid>&)> prepare;
        // 1 means the cell or the hook does not allow editing, 2 that the current cell could not
        // be moved there.
        int answer;
    };
    const Case cases[] = {
        {"read-only cell", 1, 1,
         [](EditSheet<EditHookGrid>& s) {
             // The cell is read, changed and written back, so its other attributes stay as they
             // were.
             CGridCell cell;
             s.grid.GetCell(1, 1, cell);
             cell.SetReadOnly(1);
             s.grid.SetCell(1, 1, cell);
         },
         1},
        {"check box: no text editor", 1, 1,
         [](EditSheet<EditHookGrid>& s) {
             CGridCell cell;
             s.grid.GetCell(1, 1, cell);
             // Type 2 is the registered check box, which offers no text editor.
             cell.SetCellType(2);
             s.grid.SetCell(1, 1, cell);
         },
         1},
        {"the corner", -1, -1, [](EditSheet<EditHookGrid>&) {}, 1},
        {"the hook refuses", 1, 1, [](EditSheet<EditHookGrid>& s) { s.grid.refuseStart = 1; }, 1},
        {"the move is refused", 2, 2,
         [](EditSheet<EditHookGrid>& s) {
             s.grid.SetCurrentCell(0, 0);
             s.grid.Sheet().dataSource = nullptr;  // replaced below
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSheet<EditHookGrid> s;
        if (std::string(c.what) == "the move is refused") {
            // Starting an edit first makes its cell the current one, and this source forbids each
            // such move.
            struct NoMove : CGridMemData {
                int AllowMove(int, int, int, int) override { return 0; }
            };
            static NoMove source;
            // The move to (0, 0) is made under the old source, so that StartEdit really has to
            // move to (2, 2) under the refusing one.
            s.grid.SetCurrentCell(0, 0);
            CGridDataSource* old = s.grid.Sheet().dataSource;
            s.grid.Sheet().dataSource = &source;
            EXPECT_EQ(s.grid.StartEdit(c.col, c.row), c.answer);
            // The sheet gets its own source back before it is destroyed.
            s.grid.Sheet().dataSource = old;
        } else {
            c.prepare(s);
            EXPECT_EQ(s.grid.StartEdit(c.col, c.row), c.answer);
        }
        EXPECT_FALSE(s.grid.IsEditing());
        EXPECT_FALSE(s.text.shown);
    }
}

TEST(GridEdit, HeadingCellsAreEditedInTheirHeadingAndNeverGoOn) {
    EditSheet<EditHookGrid> s;
    s.grid.QuickSetText(2, -1, "Title");
    ASSERT_EQ(s.grid.StartEdit(2, -1), 0);
    EXPECT_EQ(s.text.section, GridSection::TopHeading);
    EXPECT_EQ(s.text.text, "Title");
    s.text.Type("Sum");
    // Tab would open the next cell in the body. In a heading it stores the text and ends the edit,
    // without even asking the continue hook.
    s.text.Key(GridKey::Tab);
    EXPECT_FALSE(s.grid.IsEditing());
    EXPECT_EQ(s.grid.QuickGetText(2, -1), "Sum");
    EXPECT_EQ(std::count_if(s.grid.log.begin(), s.grid.log.end(),
                            [](const std::string& l) { return l.rfind("continue", 0) == 0; }),
              0);

    ASSERT_EQ(s.grid.StartEdit(-1, 3), 0);
    // Row -1 places the editor in the top heading, and column -1 in the side heading.
    EXPECT_EQ(s.text.section, GridSection::SideHeading);
}

TEST(GridEdit, EditorSitsInsideTheCell) {
    EditSheet<EditHookGrid> s;
    ASSERT_EQ(s.grid.StartEdit(1, 2), 0);
    CRect cell;
    int c = 1, r = 2;
    s.grid.GetCellRect(c, r, cell);
    EXPECT_EQ(s.text.section, GridSection::CellArea);
    EXPECT_EQ(s.text.rect.left, cell.left);
    EXPECT_EQ(s.text.rect.top, cell.top);
    // Left and top match the cell, but the bottom stops one pixel short: in a cell ending at 60
    // the editor ends at 59.
    EXPECT_EQ(s.text.rect.bottom, cell.bottom - 1);
}

TEST(GridEdit, FirstCharacterAndCharacterChecks) {
    EditSheet<EditHookGrid> s;
    s.grid.dropChar = '!';
    ASSERT_EQ(s.grid.StartEdit(1, 1, 'x'), 0);
    EXPECT_EQ(s.text.text, "x") << "the first character replaces the selected text";
    // The hook would accept the tab character, so it is the editor itself that drops it.
    s.text.Type("!b\ta");
    EXPECT_EQ(s.text.text, "xbA") << "the hook drops ! and turns a into A; tab is dropped";
    // The sheet does not ask for cancelling on focus loss, so leaving for another window stores
    // the text.
    s.text.LoseFocus(GridFocusTarget::Other);
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "xbA");
    EXPECT_FALSE(s.grid.IsEditing());
}

TEST(GridEdit, RefusedFinishKeepsTheEditorOpen) {
    EditSheet<EditHookGrid> s;
    s.grid.refuseFinish = 1;
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    s.text.Type("bad");
    // Tab ends the edit by way of the focus. The hook refuses once, so nothing is stored, the
    // current cell stays and the editor takes the focus back.
    s.text.Key(GridKey::Tab);
    EXPECT_TRUE(s.grid.IsEditing());
    EXPECT_TRUE(s.text.focus) << "the editor took the focus back";
    EXPECT_EQ(s.grid.GetCurrentColumn(), 1);
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "1,1");
    // The selection makes "good" replace "bad". Escape then discards it, so the cell still holds
    // its first text.
    s.text.SetSel(0, -1);
    s.text.Type("good");
    s.text.Key(GridKey::Escape);
    EXPECT_FALSE(s.grid.IsEditing());
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "1,1");
}

TEST(GridEdit, ContinuingMayBeRefused) {
    EditSheet<EditHookGrid> s;
    s.grid.refuseContinue = 1;
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    s.text.Key(GridKey::Down);
    EXPECT_FALSE(s.grid.IsEditing());
    // The proposal to go on to row 2 is the last entry, so no further "start" followed it.
    EXPECT_EQ(s.grid.log.back(), "continue 1,2");
}

TEST(GridEdit, CancelOnFocusLoss) {
    struct Case {
        int flag;
        GridFocusTarget target;
        bool kept;
    };
    // With the flag set, a focus that goes to another window or to none drops the text. A focus
    // that stays within the grid still stores it, because ordinary finishing takes that way too.
    for (const Case& c :
         {Case{0, GridFocusTarget::Other, true}, Case{1, GridFocusTarget::Other, false},
          Case{1, GridFocusTarget::None, false}, Case{1, GridFocusTarget::GridChild, true}}) {
        EditSheet<EditHookGrid> s;
        s.grid.Sheet().cancelOnFocusLoss = c.flag;
        ASSERT_EQ(s.grid.StartEdit(0, 0), 0);
        s.text.Type("typed");
        s.text.LoseFocus(c.target);
        EXPECT_EQ(s.grid.QuickGetText(0, 0), c.kept ? "typed" : "0,0");
    }
}

TEST(GridEdit, JoinedBlocksAreSteppedOver) {
    struct Case {
        const char* what;
        int col, row;
        int key;
        int nextCol, nextRow;
    };
    // Columns 1 to 2 of rows 1 to 2 are one block.
    const Case cases[] = {
        {"right out of the block jumps past it", 1, 1, GridKey::Tab, 3, 1},
        {"down out of the block jumps past it", 1, 1, GridKey::Down, 1, 3},
        {"entering the block lands on its origin", 3, 2, GridKey::Tab, 0, 2},
        {"from the left into the block", 0, 2, GridKey::Tab, 1, 1},
        {"from below into the block", 2, 3, GridKey::Up, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSheet<EditHookGrid> s;
        ASSERT_EQ(s.grid.JoinCells(1, 1, 2, 2), 0);
        ASSERT_EQ(s.grid.StartEdit(c.col, c.row), 0);
        // Leaving the block skips its covered cells: Tab from (1, 1) goes to column 3, not 2. Tab
        // from (0, 2) reaches (1, 2), which is covered, so the edit opens on the origin (1, 1).
        s.text.Key(c.key, 0);
        EXPECT_EQ(s.grid.EditColumn(), c.nextCol);
        EXPECT_EQ(s.grid.EditRow(), c.nextRow);
    }
}

TEST(GridEdit, ReadOnlyCellMakesTheControlReadOnlyWhileItHasTheFocus) {
    EditSheet<> s;
    // A read-only cell is never opened by StartEdit; a hook that opens the
    // editor on one anyway finds the control read-only.
    s.grid.EditCell().SetReadOnly(1);
    s.grid.TextEditor().OnSetFocus();
    EXPECT_TRUE(s.text.readOnly);
    s.grid.TextEditor().OnKillFocus(GridFocusTarget::GridChild);
    // Losing the focus must lift the state, since the same control is used for the next cell.
    EXPECT_FALSE(s.text.readOnly);
}

TEST(GridEdit, EditorGrowsCellByCellAndNeverShrinks) {
    EditSheet<> s(6, 5);
    // Empty neighbours to the right of (1, 1).
    for (int c = 2; c < 6; ++c) s.grid.QuickSetText(c, 1, "");
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    EXPECT_TRUE(s.grid.TextEditor().AutoSizing());
    CRect cell;
    int col = 1, row = 1;
    s.grid.GetCellRect(col, row, cell);
    const int startRight = s.text.rect.right;
    EXPECT_EQ(startRight, cell.right - 1);

    std::vector<int> rights{startRight};
    // Forty characters are enough to outgrow several cells. Only changes of the right edge are
    // kept, so the list holds one entry per growth step.
    for (int i = 0; i < 40; ++i) {
        s.text.Type("w");
        if (s.text.rect.right != rights.back()) rights.push_back(s.text.rect.right);
    }
    // Each step ends at a cell's right edge, up to the window's edge.
    ASSERT_GE(rights.size(), 3u);
    for (size_t i = 1; i < rights.size(); ++i) {
        EXPECT_GT(rights[i], rights[i - 1]);
        int c, r;
        CRect hit;
        // An edge cut off at the window's border need not be a cell boundary, so it is left out.
        // Any other edge is the last pixel column but one step inside the cell's right, which
        // HitTest still finds in that cell.
        if (rights[i] < s.area.rect.right) {
            ASSERT_EQ(s.grid.HitTest(rights[i], cell.top + 1, c, r, hit), 0);
            EXPECT_EQ(hit.right - 1, rights[i]);
        }
    }
    EXPECT_LE(s.text.rect.right, s.area.rect.right);
    const CRect grown = s.text.rect;
    s.text.SetSel(0, -1);
    // One character needs far less room than forty, yet the rectangle must stay as it has grown.
    s.text.Type("x");
    EXPECT_EQ(s.text.rect, grown) << "never shrinks";
    s.text.Key(GridKey::Escape);
}

TEST(GridEdit, NoGrowthWithoutOverflow) {
    EditSheet<> s(6, 5);
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    // Here the cell is right-aligned and its neighbours still hold text, so auto sizing stays off
    // and the long text leaves the rectangle as it was.
    cell.SetAlignment(GridAlign::Right);
    s.grid.SetCell(1, 1, cell);
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    EXPECT_FALSE(s.grid.TextEditor().AutoSizing());
    const CRect start = s.text.rect;
    s.text.Type("a long text that would need several cells");
    EXPECT_EQ(s.text.rect, start);
}

TEST(GridEdit, CtrlEnterOnAMultiLineCellStaysInTheEditor) {
    EditSheet<> s;
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    cell.SetExtendedStyle(GridTextStyle::WordWrap);
    s.grid.SetCell(1, 1, cell);
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    // True leaves the key to the edit control, and the edit stays open. Plain Return answers
    // false, finishes the edit and goes on to row 2.
    EXPECT_TRUE(s.grid.TextEditor().OnKeyDown(GridKey::Return, GridMouse::Control));
    EXPECT_TRUE(s.grid.IsEditing());
    EXPECT_FALSE(s.grid.TextEditor().OnKeyDown(GridKey::Return, 0));
    EXPECT_EQ(s.grid.EditRow(), 2);
}

}  // namespace
