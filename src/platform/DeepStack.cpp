#include "platform/DeepStack.h"

#include <pthread.h>

#include <exception>

namespace {

struct DeepWork {
    const std::function<void()>* work;
    std::exception_ptr error;
};

void* RunDeepWork(void* arg) {
    auto* job = static_cast<DeepWork*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void RunWithDeepStack(const std::function<void()>& work, size_t stackBytes) {
    DeepWork job{&work, nullptr};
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
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}
