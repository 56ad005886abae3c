/*
 * Builds the permission presets and maps a permission to its settings path and link. The presets
 * are function-local statics, so each is initialised once even when threads race, and the returned
 * references stay valid until the program's statics are destroyed. Links are chosen by comparing
 * identifiers with those of the presets, so the wording of a pane never affects the link.
 */
#include "LarkspurKit/Permission.h"

#include "LarkspurKit/Links.h"

#include <string_view>

namespace larkspur {

namespace {

// A permission whose pane lies under Settings > Privacy & Security.
Permission privacy(std::string id, std::string pane) {
    return Permission{.id = std::move(id), .pane = {"Settings", "Privacy & Security", std::move(pane)}};
}

// The first system version whose accessibility pane has its newer name.
constexpr int64_t renamedAccessibility = 27;

}  // namespace

std::string Permission::path() const {
    std::string joined;
    for (const std::string& name : pane) {
        if (!joined.empty()) joined += " > ";
        joined += name;
    }
    return joined;
}

const Url& Permission::settingsURL() const {
    // An accessibility permission built for an older system has another pane name but the same
    // identifier, so it gets this link too.
    if (id == accessibility().id) return Links::accessibility();
    if (id == screenRecording().id) return Links::screenRecording();
    if (id == fullDiskAccess().id) return Links::fullDiskAccess();
    if (id == photos().id) return Links::photos();
    // Also reached for an identifier that matches no preset.
    return Links::security();
}

// Version 26 gives "Accessibility", version 27 and later the newer name.
Permission Permission::accessibility(int64_t macOS) {
    return privacy("accessibility", macOS < renamedAccessibility ? "Accessibility" : "Device Control and Data Access");
}

const Permission& Permission::accessibility() {
    // The argument selects the overload that takes a version, so this does not call itself. The
    // boundary version is not below itself and therefore yields the newer name.
    static const Permission preset = accessibility(renamedAccessibility);
    return preset;
}

const Permission& Permission::screenRecording() {
    static const Permission preset = privacy("screenRecording", "Screen & System Audio Recording");
    return preset;
}

const Permission& Permission::fullDiskAccess() {
    static const Permission preset = privacy("fullDiskAccess", "Full Disk Access");
    return preset;
}

const Permission& Permission::photos() {
    static const Permission preset = privacy("photos", "Photos");
    return preset;
}

const Permission& Permission::microphone() {
    static const Permission preset = privacy("microphone", "Microphone");
    return preset;
}

const Permission& Permission::camera() {
    static const Permission preset = privacy("camera", "Camera");
    return preset;
}

const Permission& Permission::inputMonitoring() {
    static const Permission preset = privacy("inputMonitoring", "Input Monitoring");
    return preset;
}

}  // namespace larkspur
