#include "LarkspurKit/Clock.h"

#include <condition_variable>
#include <mutex>

namespace larkspur {

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

bool SystemClock::sleepFor(Duration duration, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
    // wait_until with a stop token returns early (false) when the stop is requested.
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace larkspur
