#include "Orrery/LiveWorkers.h"

#include <atomic>
#include <utility>
#include <thread>

namespace orrery {

namespace {

std::atomic<int64_t> jobs{0};

}  // namespace

int64_t LiveWorkers::busy() { return jobs.load(); }

void LiveWorkers::run(MainScheduler::Task work) {
    ++jobs;
    std::thread([work = std::move(work)]() mutable {
        // What the job holds goes with it, before it counts as ended.
        std::exchange(work, nullptr)();
        --jobs;
    }).detach();
}

}  // namespace orrery
