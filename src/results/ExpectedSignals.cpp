#include "results/ExpectedSignals.h"

#include <map>
#include <string>
#include <vector>

#include "results/Signal.h"

namespace {

// A signal is known by its address and its name: an address the allocator
// gave again to another signal of the result does not inherit the mark.
struct Mark {
    const TSignal* signal;
    std::string name;
};

std::map<const CSimulationResult*, std::vector<Mark>>& Marks() {
    static std::map<const CSimulationResult*, std::vector<Mark>> marks;
    return marks;
}

}  // namespace

void MarkSignalExpected(const CSimulationResult& result, const TSignal& signal, bool expected) {
    auto& marks = Marks();
    std::vector<Mark>& list = marks[&result];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->signal != &signal) continue;
        if (expected) {
            it->name = signal.GetName();
        } else {
            list.erase(it);
        }
        if (list.empty()) marks.erase(&result);
        return;
    }
    if (expected)
        list.push_back({&signal, signal.GetName()});
    else if (list.empty())
        marks.erase(&result);
}

bool IsSignalExpected(const CSimulationResult& result, const TSignal& signal) {
    const auto found = Marks().find(&result);
    if (found == Marks().end()) return false;
    for (const Mark& mark : found->second)
        if (mark.signal == &signal) return mark.name == signal.GetName();
    return false;
}

void ForgetExpectedSignals(const CSimulationResult& result) { Marks().erase(&result); }
