#pragma once
// The real timerfd calls, recorded, with reads that fail as the test scripts them.
#include "Orrery/runtime/TimerCalls.h"

#include <deque>
#include <sys/timerfd.h>
#include <vector>

namespace orrery::test {

class RecordingTimerCalls : public TimerCalls {
public:
    struct Set {
        int flags = 0;
        itimerspec value{};
    };

    std::vector<clockid_t> clocks;   // of every create, in order
    std::vector<Set> sets;           // every set, in order
    std::deque<int> failingReads;    // errors the next reads give instead of reading
    int failCreate = 0;              // an errno that create gives instead of a timer
    int open = 0;                    // timers made and not closed

    int create(clockid_t clock) override {
        clocks.push_back(clock);
        if (failCreate != 0) return -failCreate;
        const int fd = TimerCalls::create(clock);
        if (fd >= 0) ++open;
        return fd;
    }
    int set(int fd, int flags, const itimerspec& value) override {
        sets.push_back(Set{.flags = flags, .value = value});
        return TimerCalls::set(fd, flags, value);
    }
    int read(int fd) override {
        if (failingReads.empty()) return TimerCalls::read(fd);
        const int error = failingReads.front();
        failingReads.pop_front();
        return error;
    }
    void close(int fd) override {
        --open;
        TimerCalls::close(fd);
    }

    // The sets that armed the timer (those with a time), in order.
    std::vector<Set> arms() const {
        std::vector<Set> armed;
        for (const Set& set : sets)
            if (set.value.it_value.tv_sec != 0 || set.value.it_value.tv_nsec != 0) armed.push_back(set);
        return armed;
    }
};

}  // namespace orrery::test
