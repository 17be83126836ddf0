/*
 * Replays a group's recorded actions backward or forward, and numbers groups from 1, since the
 * document uses 0 for an empty history.
 */
#include "editor/UndoGroup.h"

namespace {
uint64_t g_nextSerial = 1;
}

CUndoGroup::CUndoGroup(std::string label, CCktDoc* owner)
    : m_label(std::move(label)), m_owner(owner), m_serial(g_nextSerial++) {}

void CUndoGroup::Undo() {
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) (*it)->Undo(false);
}

void CUndoGroup::Redo() {
    for (auto& action : m_actions) action->Redo(false);
}
