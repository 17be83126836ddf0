#pragma once
// Our program against a peer program on the same work, as whole processes:
// the two run alternately (ours first), so a change in the machine's load
// falls on both, and each side's figure is the median of its runs. The
// benchmark's time is our median; the peer's median, the ratio and the
// machine's load during the runs go beside it, and a run on a machine too
// busy to give both sides a free core says so. The processor time of each
// side's processes (cpu_ms, peer_cpu_ms, medians) depends less on the load.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The one-minute load average (number of runnable tasks); -1 when unknown.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1.0;
    in >> load;
    return in ? load : -1.0;
}

// Cores a comparison keeps busy at once: the program under test (with its
// reader, when there is one) and nothing else.
inline constexpr double kCoresPerRun = 2.0;

// Processor time (user and system) of every child ended and waited for so
// far, in seconds.
inline double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline void NothingToTidy() {}

// Runs ours and the peer `rounds` times each, alternating; each returns
// false when it could not run (the benchmark then stops with an error).
// tidy runs untimed after each of our runs (to let go of what it made).
// Use with ->Iterations(1)->UseManualTime().
template <typename Ours, typename Peer, typename Tidy = void (*)()>
void CompareWithPeer(benchmark::State& state, Ours ours, Peer peer, Tidy tidy = NothingToTidy,
                     int rounds = 7) {
    using Clock = std::chrono::steady_clock;
    const double cores = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    for (auto _ : state) {
        std::vector<double> own, other, ownCpu, otherCpu;
        double load = LoadAverage();
        for (int i = 0; i < rounds; ++i) {
            double cpu = ChildrenCpuSeconds();
            auto start = Clock::now();
            if (!ours()) {
                state.SkipWithError("our program did not complete its run");
                return;
            }
            own.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            ownCpu.push_back(ChildrenCpuSeconds() - cpu);
            tidy();
            cpu = ChildrenCpuSeconds();
            start = Clock::now();
            if (!peer()) {
                state.SkipWithError("the peer program did not complete its run");
                return;
            }
            other.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            otherCpu.push_back(ChildrenCpuSeconds() - cpu);
            load = std::max(load, LoadAverage());
        }
        const double ownMedian = Median(own), peerMedian = Median(other);
        state.SetIterationTime(ownMedian);
        state.counters["peer_ms"] = peerMedian * 1e3;
        state.counters["ratio"] = peerMedian > 0 ? ownMedian / peerMedian : 0.0;
        state.counters["load"] = load;
        state.counters["cpu_ms"] = Median(ownCpu) * 1e3;
        state.counters["peer_cpu_ms"] = Median(otherCpu) * 1e3;
        const double freeCores = cores - load;
        if (load >= 0 && freeCores < kCoresPerRun) {
            char label[128];
            std::snprintf(label, sizeof label, "LOADED: load %.1f on %.0f cores", load, cores);
            state.SetLabel(label);
            std::fprintf(stderr,
                         "warning: the machine was loaded during a comparison (load %.1f "
                         "leaves %.1f of %.0f cores free, %.0f needed): its figures are "
                         "not a quiet machine's\n",
                         load, std::max(freeCores, 0.0), cores, kCoresPerRun);
        }
    }
}
