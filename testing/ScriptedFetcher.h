#pragma once
// An HttpFetcher for tests: every GET is recorded (the address and the thread it came on)
// and answered with `answer`, or fails when there is none. Nothing reaches the network.
#include "LarkspurKit/HttpFetcher.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orrery::test {

class ScriptedFetcher final : public larkspur::HttpFetcher {
public:
    ScriptedFetcher() = default;
    explicit ScriptedFetcher(std::optional<Response> answer) : answer_(std::move(answer)) {}

    Response get(const larkspur::Url& url) override;

    // The addresses asked for, in order, and the threads that asked.
    std::vector<std::string> requests() const;
    std::vector<std::thread::id> threads() const;

private:
    const std::optional<Response> answer_;
    mutable std::mutex lock_;
    std::vector<std::string> requests_;      // guarded by lock_
    std::vector<std::thread::id> threads_;  // guarded by lock_
};

}  // namespace orrery::test
