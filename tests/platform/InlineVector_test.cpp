/*
 * Compares an InlineVector with room for two inline elements to a std::vector that serves as the
 * model. A seeded random run makes the same edit on both and checks them through ExpectSame after
 * each step. Fixed cases then cover copies, moves and arguments that refer to the vector's own
 * elements, with sizes on both sides of two, where the elements outgrow the inline storage.
 */
#include "platform/InlineVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Small = InlineVector<int32_t, 2>;

// The assertion on the size returns from this helper only, so a caller that loops has to check
// HasFailure itself.
void ExpectSame(const Small& v, const std::vector<int32_t>& model) {
    ASSERT_EQ(v.size(), model.size());
    EXPECT_EQ(v, model);
    EXPECT_EQ(v.ToVector(), model);
    EXPECT_EQ(v.empty(), model.empty());
}

// Random edits made to the vector and to a std::vector side by side, across
// the change from inline storage to the heap and back to empty.
TEST(InlineVector, FollowsStdVectorThroughRandomEdits) {
    // A fixed seed makes mt19937 give the same edits in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    Small v;
    std::vector<int32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const int32_t value = static_cast<int32_t>(random() % 1000);
        switch (random() % 9) {
            case 0:
            case 1:
                v.push_back(value);
                model.push_back(value);
                break;
            case 2:
                if (!model.empty()) {
                    v.pop_back();
                    model.pop_back();
                }
                break;
            case 3: {
                // Sizes 0 to 6 let one resize shrink into the two inline slots or grow past them.
                const size_t n = random() % 7;
                v.resize(n, value);
                model.resize(n, value);
                break;
            }
            case 4:
                if (!model.empty()) {
                    const size_t at = random() % model.size();
                    v.erase(v.begin() + at);
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case 5: {
                // The end is a valid place to insert, hence size + 1: with 3 elements, at is 0 to
                // 3.
                const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
                v.insert(v.begin() + at, value);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), value);
                break;
            }
            case 6:
                // Only about one step in 72 clears, which leaves the vector time to grow in
                // between.
                if (random() % 8 == 0) {
                    v.clear();
                    model.clear();
                }
                break;
            case 7: {
                // A copy moved back leaves the contents unchanged, so the model needs no matching
                // edit.
                Small copy = v;
                v = std::move(copy);
                break;
            }
            default:
                if (!model.empty()) {
                    const size_t at = random() % model.size();
                    v[at] = value;
                    model[at] = value;
                }
                break;
        }
        ExpectSame(v, model);
        if (HasFailure()) return;
    }
}

TEST(InlineVector, CopiesAndMovesKeepTheirOwnElements) {
    for (const std::vector<int32_t>& values :
         {std::vector<int32_t>{}, {4}, {4, 5}, {4, 5, 6, 7, 8}}) {
        SCOPED_TRACE(values.size());
        const Small original(values);
        Small copy = original;
        ExpectSame(copy, values);
        copy.push_back(99);
        ExpectSame(original, values);  // the copy's storage is its own

        Small source(values);
        Small moved = std::move(source);
        ExpectSame(moved, values);
        EXPECT_TRUE(source.empty());  // NOLINT: a moved-from vector is left empty
        source.push_back(1);
        ExpectSame(moved, values);

        Small assigned{1, 2, 3};
        assigned = moved;
        ExpectSame(assigned, values);
        assigned = Small{9};
        ExpectSame(assigned, {9});
    }
}

TEST(InlineVector, AValueFromItsOwnStorageSurvivesGrowth) {
    Small v{7, 8};
    v.push_back(v[0]);  // the push moves the elements to the heap
    // The fill value refers to an element of the vector that is growing, so it must outlive the
    // old storage: {7, 8, 7} gains three 8s.
    v.resize(6, v[1]);
    ExpectSame(v, {7, 8, 7, 8, 8, 8});
    EXPECT_THROW(static_cast<void>(v.at(6)), std::out_of_range);
}

}  // namespace
