// Slot and reference-count rules of the element arrays.
#include "model/MyObArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "model/ElementInList.h"
#include "platform/FileVersion.h"

namespace {

// An element that reports its own death, so tests can see who deleted what.
class Probe : public CElementInList {
public:
    // The vector is borrowed, so it must outlive the probe; each test declares it before the
    // arrays that delete probes. A null pointer turns the reporting off.
    explicit Probe(std::vector<int>* deaths, int id) : m_deaths(deaths), m_id(id) {}
    // A copy reports to the same vector under its own id plus 100, so the copy of probe 2 shows up
    // as 102 and cannot be mistaken for the original.
    Probe(const Probe& other)
        : CElementInList(other), m_deaths(other.m_deaths), m_id(other.m_id + 100) {}
    ~Probe() override {
        if (m_deaths) m_deaths->push_back(m_id);
    }
    // Without this override an array copy would hold plain base elements, and the casts to Probe
    // in CloneKeepsHolesAndCounters would be wrong.
    CElementInList* Clone() const override { return new Probe(*this); }
    int Id() const { return m_id; }

private:
    std::vector<int>* m_deaths;
    int m_id;
};

TEST(MyObArray, HolesAreReusedFromTheTopDown) {
    std::vector<int> deaths;
    // On the heap because Release, once no share is left, deletes the array itself along with its
    // elements.
    auto* array = new CMyObArray;
    Probe* e[5];
    for (int i = 0; i < 5; ++i) e[i] = new Probe(&deaths, i);
    for (int i = 0; i < 3; ++i) e[i]->AddToList(*array);
    EXPECT_EQ(e[0]->GetIndex(), 0);
    EXPECT_EQ(e[1]->GetIndex(), 1);
    EXPECT_EQ(e[2]->GetIndex(), 2);
    EXPECT_EQ(array->GetLiveCount(), 3);
    EXPECT_EQ(array->GetSizeMark(), 3);

    // Slots 0 and 2 become holes: the live count falls from 3 to 1, while the size stays 3, since
    // clearing a slot does not shrink the array.
    e[0]->RemoveFromList(*array);
    e[2]->RemoveFromList(*array);
    EXPECT_EQ(array->GetLiveCount(), 1);
    EXPECT_EQ(array->GetSize(), 3);
    EXPECT_EQ(e[0]->GetIndex(), 0);  // keeps its index
    EXPECT_TRUE(deaths.empty());     // clearing a slot releases nothing

    // The search runs from the top, so slot 2 is filled first and slot 0 next. Both adds use up
    // holes, and the size stays 3.
    e[3]->AddToList(*array);
    e[4]->AddToList(*array);
    EXPECT_EQ(e[3]->GetIndex(), 2);
    EXPECT_EQ(e[4]->GetIndex(), 0);
    EXPECT_EQ(array->GetSize(), 3);
    EXPECT_EQ(array->GetLiveCount(), 3);

    // The two taken out are still alive and can live elsewhere.
    auto* other = new CMyObArray;
    e[0]->AddToList(*other);
    e[2]->AddToList(*other);
    array->Release();
    EXPECT_EQ(deaths, (std::vector<int>{4, 1, 3}));
    other->Release();
    EXPECT_EQ(deaths, (std::vector<int>{4, 1, 3, 0, 2}));
}

TEST(MyObArray, ADriftedLiveCountAppends) {
    std::vector<int> deaths;
    auto* array = new CMyObArray;
    auto* a = new Probe(&deaths, 1);
    a->AddToList(*array);
    array->SetLiveCount(0);  // claims a hole that is not there
    auto* b = new Probe(&deaths, 2);
    int slot = -5;
    // A live count of 0 against a size of 1 starts a search for a hole. It finds none, so the
    // element must be appended at slot 1 and not overwrite slot 0.
    EXPECT_EQ(array->AddElement(b, slot), 1);
    EXPECT_EQ(slot, 1);
    // Not 0 + 1: after an append the count matches the size again, which ends the drift.
    EXPECT_EQ(array->GetLiveCount(), 2);
    EXPECT_EQ(array->GetSizeMark(), 2);
    array->Release();
    EXPECT_EQ(deaths.size(), 2u);
}

// However slots are emptied (taken out, set to nothing by hand, grown,
// inserted or removed), the next element goes to the highest hole, exactly
// where a search from the top would put it.
TEST(MyObArray, EveryWayOfMakingHolesFillsTheHighestFirst) {
    // Owns the elements for the whole test, including those the array has already dropped.
    // Declared before the array, so it is destroyed after it: letGo empties the array first, then
    // the array dies, then the elements.
    std::vector<std::unique_ptr<CElementInList>> elements;
    auto fresh = [&] {
        elements.push_back(std::make_unique<CElementInList>());
        return elements.back().get();
    };
    CMyObArray array;
    // The array does not own these test elements, even when a check stops
    // the test half way.
    struct LetGo {
        CMyObArray& array;
        ~LetGo() { array.RemoveAll(); }
    } letGo{array};
    std::vector<CElementInList*> plain;
    auto highestHole = [&] {
        for (int i = static_cast<int>(plain.size()) - 1; i >= 0; --i) {
            if (plain[static_cast<size_t>(i)] == nullptr) return i;
        }
        return -1;
    };
    // A fixed seed gives the same steps in each run, so the step number in a failure message can
    // be replayed.
    std::mt19937 random(77);
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(plain.size());
        const int pick = size > 0 ? static_cast<int>(random() % static_cast<unsigned>(size)) : 0;
        switch (random() % 10) {
            case 0:
            case 1:
            case 2: {
                // The live count says whether there are holes, as the lists keep it.
                array.SetLiveCount(static_cast<int>(std::count_if(
                    plain.begin(), plain.end(), [](auto* e) { return e != nullptr; })));
                // With size 4 and holes at 1 and 3 the element must go to 3; with no hole it must
                // go to 4, the end.
                const int expected = highestHole() >= 0 ? highestHole() : size;
                int slot = -1;
                array.AddElement(fresh(), slot);
                ASSERT_EQ(slot, expected) << "step " << step;
                if (expected == size) plain.push_back(array.GetAt(slot));
                plain[static_cast<size_t>(slot)] = array.GetAt(slot);
                break;
            }
            case 3:
            case 4:
                if (size == 0) break;
                array.ClearSlot(pick);
                plain[static_cast<size_t>(pick)] = nullptr;
                break;
            case 5:
                if (size == 0) break;
                array.SetAt(pick, random() % 2 ? nullptr : fresh());
                plain[static_cast<size_t>(pick)] = array.GetAt(pick);
                break;
            case 6:
                // Growing past the end leaves holes: at size 4 an offset of 2 writes slot 6, makes
                // the size 7 and leaves 4 and 5 empty. The mirror gets the same by filling with
                // null.
                array.SetAtGrow(size + static_cast<int>(random() % 3), fresh());
                plain.resize(static_cast<size_t>(array.GetSize()), nullptr);
                plain.back() = array.GetAt(array.GetSize() - 1);
                break;
            case 7:
                if (random() % 4 != 0) break;
                // No size check is needed here, since inserting at 0 is valid in an empty array.
                // Later elements, holes included, move up by one.
                array.InsertAt(pick, random() % 2 ? nullptr : fresh());
                plain.insert(plain.begin() + pick, array.GetAt(pick));
                break;
            case 8:
                if (size == 0 || random() % 4 != 0) break;
                array.RemoveAt(pick);
                plain.erase(plain.begin() + pick);
                break;
            default:
                // Add appends even when there are holes lower down. Two times in three it appends
                // null, so the highest hole is often the last slot.
                array.Add(random() % 3 ? nullptr : fresh());
                plain.push_back(array.GetAt(array.GetSize() - 1));
                break;
        }
        ASSERT_EQ(std::vector<CElementInList*>(array.begin(), array.end()), plain)
            << "step " << step;
    }
}

TEST(MyObArray, LookupsOutsideTheArray) {
    CMyObArray array;
    CElementInList outsider;
    EXPECT_EQ(array.FindElement(&outsider), -1);
    EXPECT_EQ(array.RemoveElement(&outsider), 0);
    auto* e = new CElementInList;
    e->AddToList(array);
    EXPECT_EQ(array.GetElement(1), nullptr);  // index equal to the size
    EXPECT_EQ(array.GetElement(-1), nullptr);
    EXPECT_EQ(array.GetElement(0), e);
    EXPECT_EQ(array.FindElement(&outsider), -1);
    // The results here match the live count before the call: 0 for the empty array above, 1 here,
    // and 1 again when e is really taken out below, though GetLiveCount then gives 0.
    EXPECT_EQ(array.RemoveElement(&outsider), 1);  // not found: nothing changes
    EXPECT_EQ(array.GetLiveCount(), 1);
    // A stale index outside the array clears nothing.
    EXPECT_EQ(array.ClearSlot(5), 1);
    EXPECT_EQ(array.ClearSlot(-1), 1);
    EXPECT_EQ(array.GetLiveCount(), 1);
    EXPECT_EQ(array.GetElement(0), e);
    EXPECT_EQ(array.RemoveElement(e), 1);
    EXPECT_EQ(array.GetLiveCount(), 0);
    EXPECT_EQ(array.GetElement(0), nullptr);
    // Removal gave up the slot without releasing the element, so it has to be freed by hand.
    e->Release();
}

TEST(ElementInList, ReleaseCountsZeroAndOneAsOneHolder) {
    struct Case {
        int count;
        bool deleted;
        int left;
    };
    for (const Case& c :
         {Case{0, true, 0}, Case{1, true, 0}, Case{2, false, 1}, Case{5, false, 4}}) {
        std::vector<int> deaths;
        auto* e = new Probe(&deaths, 7);
        e->SetRefCount(c.count);
        // Release gives 0 in all four cases, deleted or not, so its result cannot tell whether the
        // element is gone. The deaths vector is asked instead, as e may no longer be read.
        EXPECT_EQ(e->Release(), 0);
        EXPECT_EQ(!deaths.empty(), c.deleted) << c.count;
        if (!c.deleted) {
            EXPECT_EQ(e->GetRefCount(), c.left);
            e->SetRefCount(0);
            e->Release();
        }
    }
}

TEST(MyObArray, AnElementInTwoArraysDiesWithTheSecond) {
    std::vector<int> deaths;
    auto* first = new CMyObArray;
    auto* second = new CMyObArray;
    auto* e = new Probe(&deaths, 1);
    // AddElement takes no reference itself. The two counted here stand for the two arrays:
    // deleting the first brings 2 down to 1, deleting the second finds 1 and deletes the probe.
    e->AddRef();
    e->AddRef();
    int slot = 0;
    first->AddElement(e, slot);
    second->AddElement(e, slot);
    delete first;
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(e->GetRefCount(), 1);
    delete second;
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST(MyObArray, SharedArrayConsumesOneShareFirst) {
    std::vector<int> deaths;
    auto* array = new CMyObArray;
    (new Probe(&deaths, 1))->AddToList(*array);
    array->AddShare();
    // With a share count of 1, Release only brings it to 0; the array and its element live on
    // until the next Release.
    array->Release();
    EXPECT_EQ(array->GetShareCount(), 0);
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(array->GetLiveCount(), 1);
    array->Release();  // deletes the array and its element
    EXPECT_EQ(deaths, std::vector<int>{1});

    // ReleaseAll keeps the shares; the destructor of a shared array keeps
    // the elements.
    auto* shared = new CMyObArray;
    auto* kept = new Probe(&deaths, 2);
    kept->AddToList(*shared);
    shared->SetShareCount(1);
    delete shared;
    EXPECT_EQ(deaths, std::vector<int>{1});
    kept->Release();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2}));

    CMyObArray plain;
    (new Probe(&deaths, 3))->AddToList(plain);
    plain.SetShareCount(2);
    plain.ReleaseAll();
    EXPECT_EQ(plain.GetShareCount(), 2);
    EXPECT_EQ(plain.GetSize(), 0);
    EXPECT_EQ(plain.GetLiveCount(), 0);
    EXPECT_EQ(deaths, (std::vector<int>{1, 2, 3}));
    plain.SetShareCount(0);
}

TEST(MyObArray, CloneKeepsHolesAndCounters) {
    std::vector<int> deaths;
    auto* array = new CMyObArray;
    Probe* e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = new Probe(&deaths, i);
        e[i]->AddToList(*array);
    }
    e[1]->RemoveFromList(*array);
    e[1]->Release();
    deaths.clear();
    array->AddShare();
    std::unique_ptr<CMyObArray> clone(array->Clone());
    EXPECT_EQ(clone->GetSize(), 3);
    EXPECT_EQ(clone->GetSizeMark(), array->GetSizeMark());
    EXPECT_EQ(clone->GetLiveCount(), 2);
    EXPECT_EQ(clone->GetShareCount(), 0);
    EXPECT_EQ(clone->GetElement(1), nullptr);
    EXPECT_EQ(static_cast<Probe*>(clone->GetElement(0))->Id(), 100);
    EXPECT_EQ(static_cast<Probe*>(clone->GetElement(2))->Id(), 102);
    EXPECT_EQ(clone->GetElement(2)->GetIndex(), 2);
    EXPECT_EQ(clone->GetElement(2)->GetRefCount(), 0);
    clone.reset();
    EXPECT_EQ(deaths, (std::vector<int>{100, 102}));
    // Otherwise Release would only use up the share taken above, and the array and its two
    // elements would leak.
    array->SetShareCount(0);
    array->Release();
}

TEST(MyObArray, DeleteArrayOnlyLeavesTheElements) {
    std::vector<int> deaths;
    auto* array = new CMyObArray;
    auto* e = new Probe(&deaths, 1);
    e->AddToList(*array);
    array->DeleteArrayOnly();
    EXPECT_TRUE(deaths.empty());
    e->Release();
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST(ElementInList, CopyStartsUnsharedCopyFromCopiesTheCount) {
    CElementInList a;
    a.SetIndex(4);
    a.SetRefCount(3);
    a.SetSelected(true);
    CElementInList b(a);
    EXPECT_EQ(b.GetIndex(), 4);
    EXPECT_EQ(b.GetRefCount(), 0);
    EXPECT_TRUE(b.IsSelected());
    CElementInList c;
    // Unlike the copy constructor, CopyFrom also takes over the count, so c claims three holders
    // it does not have.
    c.CopyFrom(a);
    EXPECT_EQ(c.GetRefCount(), 3);
    EXPECT_EQ(c.GetIndex(), 4);
    EXPECT_EQ(c.GetDatabaseID(), -1);
    std::unique_ptr<CElementInList> d(a.Clone());
    EXPECT_EQ(d->GetIndex(), 4);
    EXPECT_EQ(d->GetRefCount(), 0);
    EXPECT_STREQ(d->GetClassRecord()->name, "CElementInList");
    CElementInList::Delete(nullptr);  // does nothing
}

}  // namespace
