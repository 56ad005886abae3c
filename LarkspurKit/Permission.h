#pragma once
// A privacy permission that only the user can grant, and where in the system's settings
// the user finds it.
#include "LarkspurKit/Url.h"

#include <cstdint>
#include <string>
#include <vector>

namespace larkspur {

struct Permission {
    std::string id;                 // the permission's stable identifier
    std::vector<std::string> pane;  // the names the user follows in Settings, outermost first

    bool operator==(const Permission&) const = default;

    // The pane's names joined with " > ": "Settings > Privacy & Security > Photos".
    std::string path() const;

    // The settings link that shows the permission's pane, chosen by `id` alone: the
    // accessibility, screen recording, full disk access and photos panes have their own;
    // every other permission (the microphone, camera and input monitoring included) gets
    // the general security pane. The links keep the form the family's applications share.
    const Url& settingsURL() const;

    // The presets, each built once, on first use.
    static const Permission& screenRecording();
    static const Permission& accessibility();  // with the newest pane's name: no version to ask
    static const Permission& fullDiskAccess();
    static const Permission& photos();
    static const Permission& microphone();
    static const Permission& camera();
    static const Permission& inputMonitoring();

    // The accessibility permission of a system whose major version is `macOS`: its pane is
    // "Accessibility" below 27, else "Device Control and Data Access".
    static Permission accessibility(int64_t macOS);
};

}  // namespace larkspur
