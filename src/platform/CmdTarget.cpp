/*
 * Keeps a target's commands in one list searched from the back, and walks a route of targets until
 * one takes the id. Running a command and asking where it would go pass over entries without a
 * handler, while the update lookup stops at the newest entry of either kind, so the two can settle
 * on different entries for one id.
 */
#include "platform/CmdTarget.h"

#include <utility>

void CCmdTarget::AddCommand(int id, Handler handler, UpdateHandler update) {
    AddCommandRange(id, id, std::move(handler), std::move(update));
}

void CCmdTarget::AddCommandRange(int first, int last, Handler handler, UpdateHandler update) {
    m_commands.push_back(Entry{first, last, std::move(handler), std::move(update)});
}

void CCmdTarget::AddUpdate(int id, UpdateHandler update) {
    // With the handler empty, OnCommand passes over this entry to an older one or leaves the id to
    // the next target.
    m_commands.push_back(Entry{id, id, {}, std::move(update)});
}

void CCmdTarget::AddForward(int id, Forward to, UpdateHandler update) {
    Handler handler = [to](int command) {
        if (CCmdTarget* target = to()) target->OnCommand(command);
    };
    // Without an update handler of its own the item is enabled while there
    // is a target to take it, so it never does nothing.
    if (!update)
        update = [to](CCmdUI& ui) {
            const CCmdTarget* target = to();
            ui.Enable(target != nullptr && target->ReachOf(ui.GetID()) == Reach::Handler);
        };
    // Moved only now: both lambdas above took their own copies of `to`.
    m_commands.push_back(Entry{id, id, std::move(handler), std::move(update), std::move(to)});
}

const CCmdTarget::Entry* CCmdTarget::Find(int id) const {
    // With 100 to 110 added first and 105 later, 105 finds the later entry and 104 the range.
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
        // True even when a forward got no target, so the route ends here; ReachOf answers Nowhere
        // for that.
        return true;
    }
    return false;
}

CCmdTarget::Reach CCmdTarget::ReachOf(int id) const {
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (id < it->first || id > it->last || !it->handler) continue;
        if (!it->forward) return Reach::Handler;
        const CCmdTarget* target = it->forward();
        // The target's NotHere becomes Nowhere too, since this table has already claimed the id.
        return target != nullptr && target->ReachOf(id) == Reach::Handler ? Reach::Handler
                                                                          : Reach::Nowhere;
    }
    return Reach::NotHere;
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

bool RouteReachesHandler(std::span<CCmdTarget* const> route, int id) {
    for (const CCmdTarget* target : route) {
        const CCmdTarget::Reach reach =
            target != nullptr ? target->ReachOf(id) : CCmdTarget::Reach::NotHere;
        // Nowhere ends the search as well: RouteCommand would stop at this target, even if a later
        // one has a handler.
        if (reach != CCmdTarget::Reach::NotHere) return reach == CCmdTarget::Reach::Handler;
    }
    return false;
}
