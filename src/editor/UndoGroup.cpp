#include "editor/UndoGroup.h"

void CUndoGroup::Undo() {
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) (*it)->Undo();
}

void CUndoGroup::Redo() {
    for (auto& action : m_actions) action->Redo();
}
