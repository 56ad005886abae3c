/*
 * Swaps in a translator that logs each key and looks it up in a table; a key not in the table
 * gives no translation.
 */
#include "testing/KitTable.h"

#include <mutex>

namespace orrery::test {

struct KitTable::Shared {
    std::map<std::string, std::string, std::less<>> texts;
    std::mutex lock;
    std::vector<std::string> keys;  // guarded by lock
};

KitTable::KitTable(std::initializer_list<std::pair<const std::string, std::string>> texts)
    : shared_(std::make_shared<Shared>()) {
    shared_->texts = texts;
    // The translator shares ownership of the state, so a copy of it that outlives this object
    // still has valid data. The texts need no lock, as nothing changes them after this point.
    previous_ = larkspur::KitText::install([shared = shared_](std::string_view key) -> std::optional<std::string> {
        {
            std::scoped_lock guard(shared->lock);
            shared->keys.emplace_back(key);
        }
        auto it = shared->texts.find(key);
        if (it == shared->texts.end()) return std::nullopt;
        return it->second;
    });
}

KitTable::~KitTable() { larkspur::KitText::install(std::move(previous_)); }

std::vector<std::string> KitTable::takeKeys() {
    std::scoped_lock guard(shared_->lock);
    return std::exchange(shared_->keys, {});
}

}  // namespace orrery::test
