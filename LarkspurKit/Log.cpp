#include "LarkspurKit/Log.h"

#include "LarkspurKit/JournalLog.h"
#include "LarkspurKit/LogRing.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace larkspur {
namespace {

std::mutex backendLock;
std::shared_ptr<Log::Backend> installed;  // guarded by backendLock; the journal when empty

}  // namespace

Log::Log(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Log::write(Level level, std::string_view message, std::vector<std::pair<std::string, std::string>> fields) const {
    const Entry entry{.subsystem = subsystem_,
                      .category = category_,
                      .level = level,
                      .message = std::string(message),
                      .fields = std::move(fields)};
    LogRing::process().add(std::chrono::system_clock::now(), entry);
    // The backend writes outside the lock, so a slow one never holds up another thread's install.
    backend()->write(entry);
}

std::shared_ptr<Log::Backend> Log::backend() {
    std::scoped_lock lock(backendLock);
    if (!installed) installed = std::make_shared<JournalLog>();
    return installed;
}

std::shared_ptr<Log::Backend> Log::install(std::shared_ptr<Backend> backend) {
    std::scoped_lock lock(backendLock);
    if (!installed) installed = std::make_shared<JournalLog>();
    return std::exchange(installed, std::move(backend));
}

}  // namespace larkspur
