/*
 * Sends commands along an array of targets and checks, for each number, which target acts, what
 * state its user-interface item gets, and whether asking the route agrees with running it. Every
 * Target writes its name and the number into one log shared by the whole route, so the log tells
 * who acted. Handlers are registered before the route is used, and the log is cleared between
 * cases because leftovers would be compared too.
 */
#include "platform/CmdTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class Target : public CCmdTarget {
public:
    Target(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void Handle(int id, bool withUpdate = false) {
        // Without withUpdate the target registers an empty UpdateHandler; the tests expect such an
        // item to be enabled and unchecked.
        AddCommand(
            id, [this](int i) { m_log.push_back(m_name + " " + std::to_string(i)); },
            withUpdate ? UpdateHandler([](CCmdUI& ui) { ui.SetCheck(1); }) : UpdateHandler{});
    }
    void HandleRange(int first, int last) {
        AddCommandRange(first, last,
                        [this](int i) { m_log.push_back(m_name + " " + std::to_string(i)); });
    }
    void Disable(int id) {
        AddUpdate(id, [](CCmdUI& ui) { ui.Enable(false); });
    }
    // The command handed on to whatever `*to` holds when it comes.
    void HandOn(int id, CCmdTarget** to) {
        // The lambda keeps the address of the caller's pointer, not its present value, so the
        // destination may change after registration. The pointer has to live as long as this
        // target can be asked.
        AddForward(id, [to] { return *to; });
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(CmdTargetTest, TheFirstTableOnTheRouteWins) {
    std::vector<std::string> log;
    Target view("view", log), doc("doc", log), frame("frame", log), app("app", log);
    view.Handle(1);
    doc.Handle(1);
    doc.Handle(2, true);
    app.Handle(2);
    app.HandleRange(100, 110);
    frame.Disable(3);
    app.Handle(3);
    // The null slot must be stepped over, or frame and app would never be reached.
    const std::array<CCmdTarget*, 5> route{&view, &doc, nullptr, &frame, &app};

    // Command 3 gets its two answers from different targets: frame only disables it, so app still
    // runs it while the item is disabled. 105 and 111 lie inside and outside app's range of 100 to
    // 110; nobody handles 111, so its item is disabled as well.
    const struct {
        int id;
        bool handled;
        const char* by;
        bool enabled;
        int check;
    } cases[] = {
        {1, true, "view 1", true, 0},    {2, true, "doc 2", true, 1}, {3, true, "app 3", false, 0},
        {105, true, "app 105", true, 0}, {111, false, "", false, 0},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(RouteCommand(route, c.id), c.handled) << c.id;
        EXPECT_EQ(log, c.handled ? std::vector<std::string>{c.by} : std::vector<std::string>{});
        CCmdUI ui(c.id);
        RouteUpdate(route, ui);
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << c.id;
        // Asking the route agrees with running it, and runs nothing.
        log.clear();
        EXPECT_EQ(RouteReachesHandler(route, c.id), c.handled) << c.id;
        EXPECT_TRUE(log.empty());
    }
}

// A command a view hands on to another target (its results, say) reaches a
// handler only when that target has one; the route stops at the view either
// way, as a click does, and the item is enabled only while it would act.
TEST(CmdTargetTest, AHandedOnCommandReachesOnlyWhatItsTargetHandles) {
    std::vector<std::string> log;
    Target view("view", log), doc("doc", log), results("results", log), bare("bare", log);
    CCmdTarget* to = nullptr;
    view.HandOn(7, &to);
    doc.Handle(7);
    results.Handle(7);
    const std::array<CCmdTarget*, 2> route{&view, &doc};

    const struct {
        CCmdTarget* target;
        CCmdTarget::Reach reach;
        const char* by;
    } cases[] = {
        {nullptr, CCmdTarget::Reach::Nowhere, nullptr},
        {&bare, CCmdTarget::Reach::Nowhere, nullptr},
        {&results, CCmdTarget::Reach::Handler, "results 7"},
    };
    for (const auto& c : cases) {
        to = c.target;
        log.clear();
        EXPECT_EQ(view.ReachOf(7), c.reach);
        EXPECT_EQ(view.ReachOf(8), CCmdTarget::Reach::NotHere);
        const bool reaches = c.reach == CCmdTarget::Reach::Handler;
        EXPECT_EQ(RouteReachesHandler(route, 7), reaches);
        CCmdUI ui(7);
        RouteUpdate(route, ui);
        EXPECT_EQ(ui.IsEnabled(), reaches);
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(RouteCommand(route, 7));
        EXPECT_EQ(log, c.by ? std::vector<std::string>{c.by} : std::vector<std::string>{});
    }
}

}  // namespace
