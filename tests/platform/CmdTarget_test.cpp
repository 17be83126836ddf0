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
    const std::array<CCmdTarget*, 5> route{&view, &doc, nullptr, &frame, &app};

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
    }
}

}  // namespace
