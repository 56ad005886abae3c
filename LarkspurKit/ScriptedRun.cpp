/*
 * Decides from the map and list it is handed, without reading the process's own environment, so a
 * caller can pass in any combination.
 */
#include "LarkspurKit/ScriptedRun.h"

#include <algorithm>
#include <string_view>

namespace larkspur::ScriptedRun {
namespace {

// A missing name counts as off, and so does other text such as "true" or "01".
bool isOne(const std::map<std::string, std::string>& environment, const std::string& name) {
    auto it = environment.find(name);
    return it != environment.end() && it->second == "1";
}

}  // namespace

bool detect(const std::map<std::string, std::string>& environment, const std::vector<std::string>& arguments,
            bool testHost) {
    return testHost || isOne(environment, "LARKSPUR_TEST_DESKTOP") || isOne(environment, "LARKSPUR_NEEDS_SCREEN") ||
           std::ranges::find(arguments, std::string_view("--state-dir")) != arguments.end();
}

}  // namespace larkspur::ScriptedRun
