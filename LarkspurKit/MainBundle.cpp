/*
 * Locates the running program through /proc/self/exe, loads the Info.json that belongs to it, and
 * derives the identifier and the start command from that object. The object is loaded once and
 * shared; a missing, empty or non-text value leads to a fallback instead of an error.
 */
#include "LarkspurKit/MainBundle.h"

#include "LarkspurKit/Json.h"

#include <fstream>
#include <sstream>
#include <system_error>

#ifndef ORRERY_APP_ID
#error "The build names the application's identifier in ORRERY_APP_ID"
#endif

namespace larkspur::MainBundle {
namespace fs = std::filesystem;

std::string fallbackIdentifier() { return ORRERY_APP_ID; }

namespace {

fs::path runningProgram() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

}  // namespace

// "/opt/x/bin/app" gives "/opt/x/share/<id>/Info.json". The fallback identifier is required here:
// identifier() reads info(), which needs this path first.
fs::path infoFile() { return runningProgram().parent_path().parent_path() / "share" / fallbackIdentifier() / "Info.json"; }

Json readInfo(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Json::object();
    std::ostringstream text;
    text << in.rdbuf();
    if (!JsonRules::withinDepth(text.view())) return Json::object();
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends as an empty one.
    Json parsed = Json::parse(text.view(), nullptr, /*allow_exceptions=*/false);
    return parsed.is_object() ? parsed : Json::object();
}

const Json& info() {
    static const Json loaded = readInfo(infoFile());
    return loaded;
}

std::string identifier() {
    auto it = info().find("CFBundleIdentifier");
    if (it != info().end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    return fallbackIdentifier();
}

fs::path executable(const fs::path& program, const Json& info) {
    auto it = info.find("CFBundleExecutable");
    if (it == info.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return program;
    fs::path command = program.parent_path().parent_path() / "bin" / it->get<std::string>();
    std::error_code error;
    // The error_code overload makes a failed lookup count as false instead of throwing.
    return fs::is_regular_file(command, error) ? command : program;
}

fs::path executable() { return executable(runningProgram(), info()); }

}  // namespace larkspur::MainBundle
