/*
 * Turns GIO's signal before an unmount into an UnmountWarning for one handler. start makes a
 * private main context and loop and gives them to a thread, which obtains the volume monitor and
 * runs the loop, so the handler runs on that thread. The destructor takes a joinable thread as the
 * sign that start ran, ends the loop from inside, and frees loop and context only after the join.
 */
#include "platform/volumes/UnmountWarnings.h"

#include <gio/gio.h>

#include <thread>

namespace platform {

namespace {

class GioUnmountWarnings final : public UnmountWarnings {
public:
    ~GioUnmountWarnings() override {
        if (!thread_.joinable()) return;
        // An idle source quits the loop even when it has not started running yet.
        GSource* quit = g_idle_source_new();
        // g_main_loop_quit called directly before g_main_loop_run would be lost, as run marks the
        // loop as running anew.
        g_source_set_callback(
            quit, [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_, nullptr);
        g_source_attach(quit, context_);
        g_source_unref(quit);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    void start(Handler handler) override {
        if (thread_.joinable()) return;
        handler_ = std::move(handler);
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            // Signals of the monitor are delivered in the thread-default context of its getter.
            GVolumeMonitor* monitor = g_volume_monitor_get();
            g_signal_connect(monitor, "mount-pre-unmount", G_CALLBACK(&GioUnmountWarnings::onPreUnmount), this);
            g_main_loop_run(loop_);
            // The monitor is shared within the process and can outlive this reference, so the
            // handler that holds `this` is removed first.
            g_signal_handlers_disconnect_by_data(monitor, this);
            g_object_unref(monitor);
            g_main_context_pop_thread_default(context_);
        });
    }

private:
    static void onPreUnmount(GVolumeMonitor*, GMount* mount, gpointer self) {
        UnmountWarning warning;
        if (GFile* root = g_mount_get_root(mount)) {
            if (char* path = g_file_get_path(root)) {
                warning.mountPoint = path;
                g_free(path);
            }
            g_object_unref(root);
        }
        // A mount may have no volume, and a volume no Unix device; `device` then stays empty and
        // the warning is still delivered.
        if (GVolume* volume = g_mount_get_volume(mount)) {
            if (char* device = g_volume_get_identifier(volume, G_VOLUME_IDENTIFIER_KIND_UNIX_DEVICE)) {
                warning.device = device;
                g_free(device);
            }
            g_object_unref(volume);
        }
        static_cast<GioUnmountWarnings*>(self)->handler_(warning);
    }

    Handler handler_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<UnmountWarnings> liveUnmountWarnings() { return std::make_unique<GioUnmountWarnings>(); }

}  // namespace platform
