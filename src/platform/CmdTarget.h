#pragma once
// Command routing: every window, document and the application keep a table
// of (command id, handler, update handler). A menu choice or toolbar click is
// offered to the active view first, then its document, the main frame and
// the application, and the first table that names the id handles it. The
// same route answers whether a menu item is enabled, checked or renamed.
#include <functional>
#include <span>
#include <string>
#include <vector>

// What an update handler may say about one menu item or button. An item
// starts enabled and unchecked; a text left alone keeps the menu's own.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_id(id) {}
    int GetID() const { return m_id; }
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(std::string text) { m_text = std::move(text); }
    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    const std::string* GetText() const { return m_text.empty() ? nullptr : &m_text; }

private:
    int m_id;
    bool m_enabled = true;
    int m_check = 0;
    std::string m_text;
};

class CCmdTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CCmdUI& ui)>;

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // True when this target's table names the id; runs its handler.
    virtual bool OnCommand(int id);
    // True when this target's table names the id; an entry without an update
    // handler leaves the item enabled, as a handled command is.
    virtual bool OnUpdateCommand(CCmdUI& ui);
    bool HandlesCommand(int id) const { return Find(id) != nullptr; }
    // Where OnCommand would take the id, running nothing (so every menu
    // can be checked without opening a dialog): not taken here, to a
    // handler (this table's, or that of the target a forwarding entry hands
    // it to), or taken and handed on to nothing.
    enum class Reach { NotHere, Handler, Nowhere };
    virtual Reach ReachOf(int id) const;

protected:
    // Entries added later win over earlier ones for the same id, so a
    // derived class can take over a command of its base.
    void AddCommand(int id, Handler handler, UpdateHandler update = {});
    void AddCommandRange(int first, int last, Handler handler, UpdateHandler update = {});
    // A command shown by this target whose handler lies elsewhere.
    void AddUpdate(int id, UpdateHandler update);
    // A command handed on to the target `to` gives when it comes (none:
    // nothing happens), and handled there. Without an update handler it is
    // enabled while that target takes it.
    using Forward = std::function<CCmdTarget*()>;
    void AddForward(int id, Forward to, UpdateHandler update = {});

private:
    struct Entry {
        int first = 0;
        int last = 0;
        Handler handler;
        UpdateHandler update;
        Forward forward;
    };
    const Entry* Find(int id) const;
    std::vector<Entry> m_commands;
};

// Offers the command to each target in order (nulls skipped); false when no
// table names it.
bool RouteCommand(std::span<CCmdTarget* const> route, int id);
// Runs the first update handler on the route; an id that nothing handles is
// disabled, so the user never picks a command that does nothing.
void RouteUpdate(std::span<CCmdTarget* const> route, CCmdUI& ui);
// True when RouteCommand would reach a handler for the id (the first target
// that takes it hands it to one); runs nothing.
bool RouteReachesHandler(std::span<CCmdTarget* const> route, int id);
