#include "LarkspurKit/AppContext.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/TestHost.h"

#include <mutex>

namespace larkspur {
namespace {

// The weak slot behind current(): it never keeps a context alive.
struct CurrentSlot {
    std::mutex lock;
    std::weak_ptr<AppContext> context;  // guarded by lock
};

CurrentSlot& currentSlot() {
    static CurrentSlot slot;
    return slot;
}

std::unique_ptr<UserDefaults> chooseDefaults(const StoreFolders& folders, const std::string& bundleId) {
    if (folders.defaultsSuite)
        if (auto suite = UserDefaults::suite(*folders.defaultsSuite, bundleId)) return suite;
    return UserDefaults::standard(bundleId);
}

}  // namespace

AppContext::AppContext(std::string bundleId, const AccentPair& accent, OwnerConfig config,
                       const std::vector<std::string>& arguments, bool debug)
    : bundleId_(std::move(bundleId)),
      config_(std::move(config)),
      product_(Product::from(config_)),
      accent_(accent),
      folders_(StoreFolders::live(bundleId_, arguments, debug, TestHost::active)),
      defaults_(chooseDefaults(folders_, bundleId_)) {
    // A process killed while it wrote a state file leaves the new file's temporary copy
    // beside it; the context comes first at every start, before any state is written.
    for (const auto& folder : {folders_.app, folders_.app / "files", folders_.app / "catalogs",
                               defaults_->file().parent_path()})
        removeLeftoverTemporaries(folder);
}

std::shared_ptr<AppContext> AppContext::make(std::string bundleId, const AccentPair& accent, OwnerConfig config,
                                             const std::vector<std::string>& arguments, bool debug) {
    std::shared_ptr<AppContext> context(new AppContext(std::move(bundleId), accent, std::move(config), arguments, debug));
    CurrentSlot& slot = currentSlot();
    const std::scoped_lock guard(slot.lock);
    slot.context = context;
    return context;
}

std::shared_ptr<AppContext> AppContext::current() {
    CurrentSlot& slot = currentSlot();
    const std::scoped_lock guard(slot.lock);
    return slot.context.lock();
}

}  // namespace larkspur
