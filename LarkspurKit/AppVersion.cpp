// The version texts, in a file of their own: a program that only prints them (`orrery
// --version`) links this without the context and the stores it builds.
#include "LarkspurKit/AppContext.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"

namespace larkspur {

namespace {

std::string textOr(const Json& info, const char* key, const char* fallback) {
    auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

std::string AppContext::version(const Json& info) { return textOr(info, "CFBundleShortVersionString", "1.0"); }
std::string AppContext::build(const Json& info) { return textOr(info, "CFBundleVersion", ""); }
std::string AppContext::version() { return version(MainBundle::info()); }
std::string AppContext::build() { return build(MainBundle::info()); }

}  // namespace larkspur
