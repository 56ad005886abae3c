/*
 * Takes each job off the queue before running it, so jobs may start others.
 */
#include "testing/model/ManualWorkers.h"

namespace orrery {

int ManualWorkers::runJobs() {
    int ran = 0;
    while (!jobs_.empty()) {
        MainScheduler::Task job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        ++ran;
    }
    return ran;
}

}  // namespace orrery
