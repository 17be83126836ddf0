#include "platform/DeepStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

namespace {

struct DeepWork {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;

    // A call the worker hands back to the starting thread, and the end of
    // the work; both under `lock`.
    std::mutex lock;
    std::condition_variable changed;
    const std::function<void()>* call = nullptr;
    std::exception_ptr callError;
    bool callDone = false;
    bool finished = false;
};

thread_local DeepWork* t_job = nullptr;

void* RunDeepWork(void* arg) {
    auto* job = static_cast<DeepWork*>(arg);
    t_job = job;
    try {
        (*job->work)();
    } catch (...) {
        job->error = std::current_exception();
    }
    // Told under the lock: the starting thread may end `job` as soon as it
    // sees the work finished, so nothing of it is touched after the unlock.
    std::lock_guard<std::mutex> guard(job->lock);
    job->finished = true;
    job->changed.notify_all();
    return nullptr;
}

// The starting thread's side: runs what the worker hands back until the
// work has ended.
void ServeUntilFinished(DeepWork& job) {
    std::unique_lock<std::mutex> guard(job.lock);
    for (;;) {
        job.changed.wait(guard, [&] { return job.finished || (job.call && !job.callDone); });
        if (job.call != nullptr && !job.callDone) {
            const std::function<void()>* call = job.call;
            guard.unlock();
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            guard.lock();
            job.callError = error;
            job.callDone = true;
            job.changed.notify_all();
            continue;
        }
        if (job.finished) return;
    }
}

// Starts a thread with a stack of `stackBytes` running `body(arg)`; false
// when none can be made.
bool StartThread(pthread_t& thread, size_t stackBytes, void* (*body)(void*), void* arg) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    // The stack is reserved address space; only the pages the work reaches
    // are ever given memory.
    bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                   pthread_create(&thread, &attr, body, arg) == 0;
    pthread_attr_destroy(&attr);
    return started;
}

// Every open and save of a circuit runs deep work, so one worker with the
// usual stack stays for the life of the process: making a thread with a
// stack this large for each, and giving its memory back, cost more than
// many small opens themselves. Work that comes while it is busy (work
// started from deep work, or from a second thread) gets a thread of its own.
class StandingWorker {
public:
    // Null when the worker is busy or cannot be made; else the caller owns
    // it until Release.
    static StandingWorker* Take() {
        static StandingWorker* worker = Make();  // never destroyed: it outlives exit
        if (worker == nullptr) return nullptr;
        std::lock_guard<std::mutex> guard(worker->m_lock);
        if (worker->m_taken) return nullptr;
        worker->m_taken = true;
        return worker;
    }

    // Hands `job` to the worker; the caller then serves it until finished.
    void Start(DeepWork& job) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_job = &job;
        }
        m_changed.notify_all();
    }

    void Release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_taken = false;
    }

private:
    static StandingWorker* Make() {
        auto* worker = new StandingWorker;
        pthread_t thread{};
        if (!StartThread(thread, kDeepStackBytes, Loop, worker)) {
            delete worker;
            return nullptr;
        }
        pthread_detach(thread);
        return worker;
    }

    static void* Loop(void* arg) {
        auto* worker = static_cast<StandingWorker*>(arg);
        for (;;) {
            DeepWork* job = nullptr;
            {
                std::unique_lock<std::mutex> guard(worker->m_lock);
                worker->m_changed.wait(guard, [&] { return worker->m_job != nullptr; });
                job = worker->m_job;
                worker->m_job = nullptr;
            }
            RunDeepWork(job);
            t_job = nullptr;
            GiveBackStack();
        }
        return nullptr;
    }

    // A deep open leaves the pages it reached with the worker; they go back
    // to the system, so one large file does not keep its memory after it.
    static void GiveBackStack() {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
        void* low = nullptr;
        size_t size = 0;
        const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
        pthread_attr_destroy(&attr);
        if (!known) return;
        const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto start = (reinterpret_cast<uintptr_t>(low) + page - 1) & ~(page - 1);
        char here = 0;
        // Well below this frame, which is the deepest the idle loop reaches.
        const uintptr_t end =
            (reinterpret_cast<uintptr_t>(&here) - (uintptr_t{64} << 10)) & ~(page - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    DeepWork* m_job = nullptr;
    bool m_taken = false;
};

}  // namespace

void RunWithDeepStack(const std::function<void()>& work, size_t stackBytes) {
    DeepWork job;
    job.work = &work;
    if (stackBytes == kDeepStackBytes) {
        if (StandingWorker* worker = StandingWorker::Take()) {
            worker->Start(job);
            ServeUntilFinished(job);
            worker->Release();
            if (job.error) std::rethrow_exception(job.error);
            return;
        }
    }
    pthread_t thread{};
    if (!StartThread(thread, stackBytes, RunDeepWork, &job)) {
        work();
        return;
    }
    ServeUntilFinished(job);
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

bool OnDeepStackWorker() { return t_job != nullptr; }

void RunOnDeepStackCaller(const std::function<void()>& call) {
    DeepWork* job = t_job;
    if (job == nullptr) {
        call();
        return;
    }
    std::unique_lock<std::mutex> guard(job->lock);
    job->call = &call;
    job->callDone = false;
    job->callError = nullptr;
    job->changed.notify_all();
    job->changed.wait(guard, [&] { return job->callDone; });
    job->call = nullptr;
    std::exception_ptr error = job->callError;
    guard.unlock();
    if (error) std::rethrow_exception(error);
}
