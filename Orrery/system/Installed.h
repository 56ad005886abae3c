#pragma once
// What a watcher installed: entries in installation order, each removed by the stop
// closure add() returned for it. The stop closure holds the list weakly, so it may outlive
// the watcher that made it, and calling it twice removes nothing more. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orrery {

template <class Entry>
class Installed {
public:
    using Stop = std::function<void()>;

    Stop add(Entry entry) {
        const long id = shared_->next++;
        shared_->entries.emplace(id, std::move(entry));
        return [weak = std::weak_ptr<Shared>(shared_), id] {
            if (auto shared = weak.lock()) shared->entries.erase(id);
        };
    }

    // Calls `each` with a copy of every entry that is still installed when its turn
    // comes, so that an entry removed by an earlier call is skipped.
    template <class Each>
    void forEach(Each each) const {
        std::vector<long> ids;
        for (const auto& [id, entry] : shared_->entries) ids.push_back(id);
        for (long id : ids) {
            const auto found = shared_->entries.find(id);
            if (found == shared_->entries.end()) continue;
            Entry entry = found->second;
            each(entry);
        }
    }

    size_t size() const { return shared_->entries.size(); }

private:
    struct Shared {
        long next = 0;
        std::map<long, Entry> entries;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace orrery
