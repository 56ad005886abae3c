/*
 * Records a request before answering it, so one that ends in the scripted failure is still listed.
 */
#include "testing/ScriptedFetcher.h"

namespace orrery::test {

larkspur::HttpFetcher::Response ScriptedFetcher::get(const larkspur::Url& url) {
    {
        // One lock for both lists keeps address and thread at the same index.
        std::scoped_lock hold(lock_);
        requests_.push_back(url.string());
        threads_.push_back(std::this_thread::get_id());
    }
    if (!answer_) throw Failure("scripted failure");
    return *answer_;
}

std::vector<std::string> ScriptedFetcher::requests() const {
    std::scoped_lock hold(lock_);
    return requests_;
}

std::vector<std::thread::id> ScriptedFetcher::threads() const {
    std::scoped_lock hold(lock_);
    return threads_;
}

}  // namespace orrery::test
