#include "Orrery/app/HeadlessCalls.h"

#include "LarkspurUI/FileManagerReveal.h"

#include <QDBusConnection>

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace orrery::HeadlessCalls {

namespace {

// Logs that `what` cannot be done without windows, once for each `what`.
class Unavailable {
public:
    explicit Unavailable(larkspur::Log log) : log_(std::move(log)) {}

    void note(const std::string& what) {
        {
            // The lock covers the set alone and is released before the log is written, so threads
            // do not wait for each other's log output.
            const std::scoped_lock guard(lock_);
            // insert() looks up and records in one step, so of two threads noting the same thing
            // at once just one goes on to log.
            if (!noted_.insert(what).second) return;
        }
        log_.write(larkspur::Log::Level::notice, what + " needs the application's windows; none was shown");
    }

private:
    larkspur::Log log_;
    std::mutex lock_;
    std::set<std::string> noted_;  // guarded by lock_
};

class NoPasteboard final : public larkspur::Pasteboard {
public:
    explicit NoPasteboard(std::shared_ptr<Unavailable> unavailable) : unavailable_(std::move(unavailable)) {}
    // The text is dropped, and a later text() gives an empty string. Both use the same wording for
    // the note, so setting and then reading logs one line, not two.
    void setText(std::string_view) override { unavailable_->note("the clipboard"); }
    std::string text() const override {
        unavailable_->note("the clipboard");
        return {};
    }

private:
    std::shared_ptr<Unavailable> unavailable_;
};

}  // namespace

larkspur::MacCalls make(larkspur::Log log, std::function<void()> quit) {
    // Shared by the closures and the pasteboard, which keep it alive after make() has returned.
    auto unavailable = std::make_shared<Unavailable>(std::move(log));
    auto open = [unavailable](const larkspur::Url&) { unavailable->note("opening a link or a file"); };
    return larkspur::MacCalls(
        true, &larkspur::LoginItem::status, &larkspur::LoginItem::set,
        [unavailable] { unavailable->note("showing the login items"); }, std::move(quit), open,
        [open](const std::vector<larkspur::Url>& items) {
            // `open` is handed on for reveal() to use; if it is called, it only notes that opening
            // is unavailable.
            larkspur::FileManagerReveal::reveal(items, QDBusConnection::sessionBus(), open);
        },
        [unavailable](const larkspur::OpenAsk&) {
            unavailable->note("the open panel");
            return std::vector<larkspur::Url>{};
        },
        [unavailable](const larkspur::SaveAsk&) -> std::optional<larkspur::Url> {
            unavailable->note("the save panel");
            return std::nullopt;
        },
        std::make_shared<NoPasteboard>(unavailable));
}

}  // namespace orrery::HeadlessCalls
