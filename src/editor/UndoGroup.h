#pragma once
// One undoable editing step: a label naming the edit, the document it
// belongs to and the actions recorded while it was the current group.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/UndoAction.h"

class CUndoGroup {
public:
    explicit CUndoGroup(std::string label = {}, CCktDoc* owner = nullptr);

    const std::string& GetLabel() const { return m_label; }
    const std::string& GetTitle() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }
    CCktDoc* GetOwner() const { return m_owner; }
    // Distinct for every group made; the saved undo position names one.
    uint64_t GetSerial() const { return m_serial; }

    void Append(std::unique_ptr<CUndoAction> action) { m_actions.push_back(std::move(action)); }
    int GetCount() const { return static_cast<int>(m_actions.size()); }
    CUndoAction* GetAt(int i) const { return m_actions.at(static_cast<size_t>(i)).get(); }

    // Undo replays the actions last to first, redo first to last.
    void Undo();
    void Redo();

private:
    std::string m_label;
    CCktDoc* m_owner;
    uint64_t m_serial;
    std::vector<std::unique_ptr<CUndoAction>> m_actions;
};
