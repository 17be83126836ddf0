/*
 * Checks links that notice when their target has died. A link is made from a pointer to an object
 * that carries a life token, and Get() returns null once that object is destroyed, while Raw()
 * keeps the old address for comparison. The tests cover copied and moved links, copied targets,
 * and targets and links destroyed on other threads.
 */
#include "model/LiveLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Target {
    const LifeToken& GetLifeToken() const { return life; }
    LifeToken life;
};

TEST(LiveLink, ReadsAsNoLinkOnceTheTargetDies) {
    auto target = std::make_unique<Target>();
    LiveLink<Target> link(target.get());
    LiveLink<Target> copy = link;
    LiveLink<Target> moved = std::move(copy);
    EXPECT_EQ(link.Get(), target.get());
    EXPECT_EQ(moved.Get(), target.get());
    EXPECT_EQ(copy.Get(), nullptr);  // NOLINT: a moved-from link is empty
    const Target* where = target.get();
    target.reset();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(moved.Get(), nullptr);
    EXPECT_FALSE(link.Is(where));
    EXPECT_EQ(link.Raw(), where);  // kept for identity only
    // A new object at the same address is not the one linked.
    auto next = std::make_unique<Target>();
    EXPECT_EQ(link.Get(), nullptr);
}

TEST(LiveLink, ACopiedObjectHasALifeOfItsOwn) {
    auto first = std::make_unique<Target>();
    // The implicit copy of Target also copies its token member, so the token itself must start a
    // new life there. Otherwise destroying the first object would end links to the second.
    auto second = std::make_unique<Target>(*first);
    LiveLink<Target> toSecond(second.get());
    first.reset();
    EXPECT_EQ(toSecond.Get(), second.get());
    *second = Target();  // assignment keeps the object's own life
    EXPECT_EQ(toSecond.Get(), second.get());
}

TEST(LiveLink, LinksOutliveTheirTargetOnAnotherThread) {
    std::vector<LiveLink<Target>> links;
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < 1000; ++i) {
        targets.push_back(std::make_unique<Target>());
        for (int k = 0; k < 3; ++k) links.emplace_back(targets.back().get());
    }
    // Joining at once means the targets are gone before the links are read.
    std::thread([&targets] { targets.clear(); }).join();
    for (const auto& link : links) EXPECT_EQ(link.Get(), nullptr);
    std::thread([&links] { links.clear(); }).join();
}

}  // namespace
