// The live path monitor. GIO's network monitor is a process-wide object that emits its
// changes in the main context it was made in, so one thread of ours owns a main context,
// makes the monitor there and runs the loop; each PathMonitor subscribes to it.
#include "platform/network/NetworkMonitor.h"

#include <gio/gio.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform::network {
namespace {

class GioNetwork {
public:
    static GioNetwork& shared() {
        static GioNetwork network;
        return network;
    }

    int subscribe(std::function<void(const Path&)> handler) {
        // The new subscriber is told the current path, read on the loop's thread. Its token
        // travels through our own queue, under our lock, rather than as the callback's
        // data, so that the hand-over between the threads is one the thread checker sees.
        int token = 0;
        {
            std::scoped_lock lock(mutex_);
            token = nextToken_++;
            handlers_.emplace(token, std::move(handler));
            greetings_.push_back(token);
        }
        g_main_context_invoke(context_, [](gpointer self) -> gboolean {
            static_cast<GioNetwork*>(self)->greet();
            return G_SOURCE_REMOVE;
        }, this);
        return token;
    }

    void unsubscribe(int token) {
        std::scoped_lock lock(mutex_);
        handlers_.erase(token);
    }

private:
    GioNetwork() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
        std::promise<void> ready;
        thread_ = std::thread([this, &ready] {
            g_main_context_push_thread_default(context_);
            monitor_ = g_network_monitor_get_default();
            g_signal_connect(monitor_, "network-changed", G_CALLBACK(&GioNetwork::changed), this);
            ready.set_value();
            g_main_loop_run(loop_);
            g_signal_handlers_disconnect_by_data(monitor_, this);
            g_main_context_pop_thread_default(context_);
        });
        ready.get_future().wait();
    }

    ~GioNetwork() {
        g_main_loop_quit(loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    static void changed(GNetworkMonitor*, gboolean, gpointer self) { static_cast<GioNetwork*>(self)->deliver(std::nullopt); }

    Path current() const {
        const bool available = g_network_monitor_get_network_available(monitor_);
        const bool full = g_network_monitor_get_connectivity(monitor_) == G_NETWORK_CONNECTIVITY_FULL;
        return Path{.status = available && full ? Path::Status::satisfied : Path::Status::unsatisfied,
                    .isExpensive = static_cast<bool>(g_network_monitor_get_network_metered(monitor_)),
                    .isConstrained = false};
    }

    // Reports the current path to the subscribers that joined since the last greeting.
    void greet() {
        std::vector<int> tokens;
        {
            std::scoped_lock lock(mutex_);
            tokens.swap(greetings_);
        }
        for (int token : tokens) deliver(token);
    }

    // Reports the current path to one subscriber, or to all; handlers run outside the lock.
    void deliver(std::optional<int> only) {
        const Path path = current();
        std::vector<std::function<void(const Path&)>> targets;
        {
            std::scoped_lock lock(mutex_);
            for (const auto& [token, handler] : handlers_)
                if (!only || *only == token) targets.push_back(handler);
        }
        for (const auto& handler : targets) handler(path);
    }

    GMainContext* context_;
    GMainLoop* loop_;
    GNetworkMonitor* monitor_ = nullptr;  // set on the loop's thread before it runs
    std::thread thread_;
    std::mutex mutex_;
    std::map<int, std::function<void(const Path&)>> handlers_;  // guarded by mutex_
    int nextToken_ = 1;                                         // guarded by mutex_
    std::vector<int> greetings_;  // subscribers still to be told the current path; guarded by mutex_
};

class GioMonitor : public PathMonitor {
public:
    ~GioMonitor() override { cancel(); }
    void start(std::function<void(const Path&)> handler) override {
        std::scoped_lock lock(mutex_);
        if (!token_) token_ = GioNetwork::shared().subscribe(std::move(handler));
    }
    void cancel() override {
        std::scoped_lock lock(mutex_);
        if (token_) GioNetwork::shared().unsubscribe(*token_);
        token_.reset();
    }

private:
    std::mutex mutex_;
    std::optional<int> token_;  // guarded by mutex_
};

}  // namespace

std::unique_ptr<PathMonitor> makeLiveMonitor() { return std::make_unique<GioMonitor>(); }

}  // namespace platform::network
