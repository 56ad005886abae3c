#include "Orrery/system/VolumeWatcher.h"

#include "LarkspurKit/MainBundle.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/epoll.h>
#include <unistd.h>

namespace orrery {

// The mount points of the warnings received on the warnings' thread and not yet delivered.
// The first one waiting wakes the main thread; once closed, warnings are dropped.
class VolumeWatcher::Inbox {
public:
    explicit Inbox(VolumeWatcher* owner) : owner_(owner) {}

    void put(std::string mountPoint) {
        std::scoped_lock guard(lock_);
        if (closed_) return;
        waiting_.push_back(std::move(mountPoint));
        // Under the lock, so that the owner, which closes the inbox before it goes, is alive.
        if (waiting_.size() == 1)
            QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->deliverWarnings(); }, Qt::QueuedConnection);
    }

    std::deque<std::string> takeAll() {
        std::scoped_lock guard(lock_);
        return std::exchange(waiting_, {});
    }

    void close() {
        std::scoped_lock guard(lock_);
        closed_ = true;
        waiting_.clear();
    }

private:
    std::mutex lock_;
    std::deque<std::string> waiting_;  // guarded by lock_
    bool closed_ = false;              // guarded by lock_
    VolumeWatcher* owner_;
};

namespace {

struct Change {
    const VolumeWatch::Volume* callback;
    std::string mountPoint;
};

bool sameMount(const MountTable::Entry& a, const MountTable::Entry& b) {
    return a.id == b.id && a.mountPoint == b.mountPoint;
}

// The entries of `from` that `to` does not hold.
std::vector<std::string> missing(const std::vector<MountTable::Entry>& from, const std::vector<MountTable::Entry>& to) {
    std::vector<std::string> points;
    for (const MountTable::Entry& entry : from)
        if (std::none_of(to.begin(), to.end(), [&](const MountTable::Entry& other) { return sameMount(entry, other); }))
            points.push_back(entry.mountPoint);
    return points;
}

// Mounts that hold no drive of the user's: the kernel's own file systems, the images and
// layers of packaged applications and containers (a snap refresh mounts a squashfs), the
// desktop portal's view of files, and the per-user runtime folders. Each is passed over, so
// that none wakes the model to look at its drive.
bool isPseudo(const MountTable::Entry& entry) {
    static constexpr std::array<std::string_view, 23> pseudo = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs", "tracefs", "securityfs", "pstore",
        "bpf", "configfs", "fusectl", "binfmt_misc", "hugetlbfs", "autofs", "nsfs", "efivarfs", "rpc_pipefs",
        "squashfs", "overlay", "devtmpfs", "fuse.portal"};
    if (std::find(pseudo.begin(), pseudo.end(), entry.type) != pseudo.end()) return true;
    const std::string_view point = entry.mountPoint;
    return entry.type == "tmpfs" && (point == "/run/user" || point.starts_with("/run/user/"));
}

}  // namespace

VolumeWatcher::VolumeWatcher(const VolumeWatch::Sources& sources, Callbacks callbacks)
    : callbacks_(std::move(callbacks)),
      calls_(sources.calls),
      log_(larkspur::MainBundle::identifier(), "volumes"),
      inbox_(std::make_shared<Inbox>(this)) {
    watchTable(sources);
    // Read after the signal is open, so that no change between the two goes unnoticed.
    table_ = readTable();
    warnings_ = sources.warnings();
    if (warnings_)
        warnings_->start([inbox = inbox_](const platform::UnmountWarning& warning) {
            if (!warning.mountPoint.empty()) inbox->put(warning.mountPoint);
        });
}

VolumeWatcher::~VolumeWatcher() {
    inbox_->close();
    warnings_.reset();
    delete notifier_;
    if (epoll_ >= 0) ::close(epoll_);
    if (signal_ >= 0) calls_->close(signal_);
}

void VolumeWatcher::watchTable(const VolumeWatch::Sources& sources) {
    const MountSignal signal = sources.signal(*calls_);
    signal_ = signal.descriptor;
    const auto failed = [this](const char* what) {
        log_.error(std::string("volumes mounted or unmounted go unnoticed: ") + what + ": " + std::strerror(errno));
    };
    if (signal_ < 0) return failed("the mount table cannot be opened");
    // One readable descriptor for the loop, whatever events the signal gives.
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return failed("epoll_create1");
    epoll_event interest{.events = signal.events, .data = {.fd = signal_}};
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, signal_, &interest) != 0) return failed("epoll_ctl");
    notifier_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { tableChanged(); });
}

std::optional<std::vector<MountTable::Entry>> VolumeWatcher::readTable() {
    const std::optional<std::string> text = calls_->mountInfo();
    if (!text) return std::nullopt;
    std::vector<MountTable::Entry> entries = MountTable::parse(*text);
    std::erase_if(entries, [](const MountTable::Entry& entry) { return isPseudo(entry); });
    return entries;
}

void VolumeWatcher::tableChanged() {
    // Clears the signal. The mount table's own file reports nothing here (the loop's poll
    // took its change already): the table is read again whatever this finds.
    std::array<epoll_event, 8> events{};
    while (::epoll_wait(epoll_, events.data(), events.size(), 0) == static_cast<int>(events.size())) {
    }
    std::optional<std::vector<MountTable::Entry>> now = readTable();
    // A warning that came before this reading comes before the unmount it announces.
    QPointer<VolumeWatcher> alive(this);
    deliverWarnings();
    if (!alive || !now) return;
    std::vector<Change> changes;
    if (table_) {
        for (std::string& point : missing(*table_, *now)) changes.push_back({&callbacks_.unmounted, std::move(point)});
        for (std::string& point : missing(*now, *table_)) changes.push_back({&callbacks_.mounted, std::move(point)});
    }
    table_ = std::move(now);
    for (const Change& change : changes) {
        const VolumeWatch::Volume callback = *change.callback;  // a copy: the call may end this watch
        callback(change.mountPoint);
        if (!alive) return;
    }
}

void VolumeWatcher::deliverWarnings() {
    QPointer<VolumeWatcher> alive(this);
    for (const std::string& mountPoint : inbox_->takeAll()) {
        const VolumeWatch::Volume callback = callbacks_.willUnmount;
        callback(mountPoint);
        if (!alive) return;
    }
}

}  // namespace orrery
