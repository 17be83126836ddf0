#include "platform/CmdTarget.h"

#include <utility>

void CCmdTarget::AddCommand(int id, Handler handler, UpdateHandler update) {
    AddCommandRange(id, id, std::move(handler), std::move(update));
}

void CCmdTarget::AddCommandRange(int first, int last, Handler handler, UpdateHandler update) {
    m_commands.push_back(Entry{first, last, std::move(handler), std::move(update)});
}

void CCmdTarget::AddUpdate(int id, UpdateHandler update) {
    m_commands.push_back(Entry{id, id, {}, std::move(update)});
}

const CCmdTarget::Entry* CCmdTarget::Find(int id) const {
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        if (id >= it->first && id <= it->last) return &*it;
    return nullptr;
}

bool CCmdTarget::OnCommand(int id) {
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (id < it->first || id > it->last || !it->handler) continue;
        // A copy: the handler may close the window that owns this table.
        const Handler handler = it->handler;
        handler(id);
        return true;
    }
    return false;
}

bool CCmdTarget::OnUpdateCommand(CCmdUI& ui) {
    const Entry* entry = Find(ui.GetID());
    if (entry == nullptr) return false;
    if (entry->update) {
        entry->update(ui);
    } else {
        ui.Enable(entry->handler != nullptr);
    }
    return true;
}

bool RouteCommand(std::span<CCmdTarget* const> route, int id) {
    for (CCmdTarget* target : route)
        if (target != nullptr && target->OnCommand(id)) return true;
    return false;
}

void RouteUpdate(std::span<CCmdTarget* const> route, CCmdUI& ui) {
    for (CCmdTarget* target : route)
        if (target != nullptr && target->OnUpdateCommand(ui)) return;
    ui.Enable(false);
}
