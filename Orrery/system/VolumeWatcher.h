#pragma once
// One installed volume watch (VolumeWatch): reads the mount table again each time its
// signal says it changed and reports the difference, and hands the unmount warnings of
// the warnings' own thread to the main thread. Made and destroyed on the main thread;
// destroying it stops it, and drops any warning still on its way.
#include "Orrery/system/VolumeWatch.h"

#include "drive-and-files/MountTable.h"

#include "LarkspurKit/Log.h"

#include <QObject>

#include <optional>
#include <vector>

class QSocketNotifier;

namespace orrery {

class VolumeWatcher final : public QObject {
public:
    struct Callbacks {
        VolumeWatch::Volume mounted, willUnmount, unmounted;
    };

    VolumeWatcher(const VolumeWatch::Sources& sources, Callbacks callbacks);
    ~VolumeWatcher() override;
    VolumeWatcher(const VolumeWatcher&) = delete;
    VolumeWatcher& operator=(const VolumeWatcher&) = delete;

private:
    class Inbox;

    void watchTable(const VolumeWatch::Sources& sources);
    void tableChanged();
    void deliverWarnings();
    std::optional<std::vector<MountTable::Entry>> readTable();

    Callbacks callbacks_;
    std::shared_ptr<SystemCalls> calls_;
    larkspur::Log log_;
    std::optional<std::vector<MountTable::Entry>> table_;  // the real mounts as last read
    int signal_ = -1;
    int epoll_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child, on the epoll descriptor
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<platform::UnmountWarnings> warnings_;
};

}  // namespace orrery
