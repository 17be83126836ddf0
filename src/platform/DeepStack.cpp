#include "platform/DeepStack.h"

#include <pthread.h>

#include <condition_variable>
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
    {
        std::lock_guard<std::mutex> guard(job->lock);
        job->finished = true;
    }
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

}  // namespace

void RunWithDeepStack(const std::function<void()>& work, size_t stackBytes) {
    DeepWork job;
    job.work = &work;
    pthread_attr_t attr;
    bool started = false;
    pthread_t thread{};
    if (pthread_attr_init(&attr) == 0) {
        // The stack is reserved address space; only the pages the work
        // reaches are ever given memory.
        if (pthread_attr_setstacksize(&attr, stackBytes) == 0)
            started = pthread_create(&thread, &attr, RunDeepWork, &job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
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
