#include "Orrery/runtime/QtMainScheduler.h"

#include "Orrery/runtime/TimerFd.h"

#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace orrery {

// The posted tasks, shared with every thread that posts; the eventfd wakes the loop.
class QtMainScheduler::Inbox {
public:
    Inbox() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (wake_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ~Inbox() { ::close(wake_); }

    int wakeDescriptor() const { return wake_; }

    void put(Task task) {
        std::scoped_lock lock(mutex_);
        if (closed_) return;
        tasks_.push_back(std::move(task));
        if (tasks_.size() == 1) ::eventfd_write(wake_, 1);
    }

    // Takes every task that waits, with the wake-up.
    std::deque<Task> takeAll() {
        std::deque<Task> taken;
        std::scoped_lock lock(mutex_);
        taken.swap(tasks_);
        eventfd_t ignored = 0;
        ::eventfd_read(wake_, &ignored);
        return taken;
    }

    // Drops what waits and refuses later posts.
    void close() {
        std::deque<Task> dropped;
        std::scoped_lock lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }

private:
    std::mutex mutex_;
    std::deque<Task> tasks_;  // guarded by mutex_
    bool closed_ = false;     // guarded by mutex_
    int wake_;
};

class QtMainScheduler::Pump : public QObject {
public:
    explicit Pump(std::shared_ptr<Inbox> inbox)
        : inbox_(std::move(inbox)), notifier_(inbox_->wakeDescriptor(), QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { run(); });
    }

private:
    // Runs the tasks posted so far, in order; those they post wait for the next turn of
    // the loop. A task that ends the scheduler drops the rest.
    void run() {
        QPointer<Pump> alive(this);
        for (Task& task : inbox_->takeAll())
            if (alive) task();
    }

    std::shared_ptr<Inbox> inbox_;
    QSocketNotifier notifier_;
};

namespace {

// One task of `after`: goes off once, then removes itself.
class BootTimer : public QObject {
public:
    BootTimer(QObject* parent, TimerCalls& calls, double seconds, MainScheduler::Task task)
        : QObject(parent), task_(std::move(task)) {
        try {
            timer_ = std::make_unique<TimerFd>(CLOCK_BOOTTIME, calls);
            timer_->onEvent([this](int) { fire(); });
            if (timer_->set(0, toTimespec(seconds)) == 0) return;
            timer_.reset();
        } catch (const std::system_error& error) {
            larkspur::Log(larkspur::MainBundle::identifier(), "scheduler")
                .error(std::string("a delay counts without suspend: ") + error.what());
        }
        QTimer::singleShot(std::chrono::milliseconds(static_cast<long long>(std::max(seconds, 0.0) * 1000)), this,
                           [this] { fire(); });
    }

    void stop() {
        task_ = nullptr;
        deleteLater();
    }

private:
    void fire() {
        Task task = std::exchange(task_, nullptr);
        deleteLater();
        if (task) task();
    }

    using Task = MainScheduler::Task;
    Task task_;
    std::unique_ptr<TimerFd> timer_;
};

}  // namespace

QtMainScheduler::QtMainScheduler(TimerCalls& calls)
    : inbox_(std::make_shared<Inbox>()), pump_(new Pump(inbox_)), calls_(calls) {}

QtMainScheduler::~QtMainScheduler() {
    inbox_->close();
    if (QThread::currentThread() == pump_->thread())
        delete pump_;
    else
        pump_->deleteLater();
}

void QtMainScheduler::post(Task task) { inbox_->put(std::move(task)); }

MainScheduler::Handle QtMainScheduler::after(double seconds, Task task) {
    QPointer<BootTimer> timer = new BootTimer(pump_, calls_, seconds, std::move(task));
    return Handle([timer] {
        if (timer) timer->stop();
    });
}

}  // namespace orrery
