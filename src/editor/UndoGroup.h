#pragma once
// One undoable editing step: a title and the actions recorded while it was
// the document's current group.
#include <memory>
#include <string>
#include <vector>

#include "editor/UndoAction.h"

class CUndoGroup {
public:
    explicit CUndoGroup(std::string title = {}) : m_title(std::move(title)) {}

    const std::string& GetTitle() const { return m_title; }
    void Append(std::unique_ptr<CUndoAction> action) { m_actions.push_back(std::move(action)); }
    int GetCount() const { return static_cast<int>(m_actions.size()); }
    CUndoAction* GetAt(int i) const { return m_actions.at(static_cast<size_t>(i)).get(); }

    // Undo replays the actions last to first, redo first to last.
    void Undo();
    void Redo();

private:
    std::string m_title;
    std::vector<std::unique_ptr<CUndoAction>> m_actions;
};
