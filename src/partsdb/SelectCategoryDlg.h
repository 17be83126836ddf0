#pragma once
// What the Select Category dialog does, without its window: the category
// lines it lists, the chosen line, and the expanding and collapsing of a
// category by double-click, which is kept in the category's row.

#include <memory>
#include <string>
#include <vector>

class CCategoryTree;
class PartsDatabase;

class CSelectCategoryDlg {
public:
    // The root name is kept for the caller; the dialog always lists the
    // whole tree.
    CSelectCategoryDlg(PartsDatabase& parts, std::string rootName);
    ~CSelectCategoryDlg();

    // Builds the tree and the lines.
    void OnInitDialog();
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // The line showing the chosen text: the first that begins with it, -1
    // when none does.
    int GetSelectedLine() const;

    void OnSelChange(int line);
    // True when the dialog is to close with OK: a line whose category has
    // no children. A category with children is opened or closed instead,
    // in the list and in its row.
    bool OnDoubleClick(int line);
    // "Select": the chosen line becomes the result.
    void OnSelect(int line) { OnSelChange(line); }

    // The chosen line as shown; CategoryNameFromLine gives its name.
    std::string m_selected;
    std::string m_rootName;

private:
    void ToggleOpenInTable(const std::string& name);

    PartsDatabase& m_parts;
    std::unique_ptr<CCategoryTree> m_tree;
    std::vector<std::string> m_lines;
};
