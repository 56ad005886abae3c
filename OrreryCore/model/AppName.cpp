/*
 * Settles the application's name once per process. handOverName stores what the application
 * supplies, and the first appName() call fixes the result from it. Both work under one lock, so a
 * hand-over either lands before the decision or is refused.
 */
#include "OrreryCore/model/AppName.h"

#include "LarkspurKit/Log.h"

#include <mutex>
#include <utility>

#ifndef ORRERY_APP_NAME
#define ORRERY_APP_NAME "Orrery"
#endif
#ifndef ORRERY_APP_ID
#error "The build names the application's identifier in ORRERY_APP_ID"
#endif

namespace orrery {

namespace {

// What the application handed over, and whether appName() has been decided.
struct HandedOver {
    std::mutex lock;
    bool decided = false;                   // guarded by lock
    std::optional<std::string> identifier;  // guarded by lock
    std::optional<std::string> name;        // guarded by lock
};

// A function-local static is made at first use, so it is ready even for a call during static
// initialisation.
HandedOver& handedOver() {
    static HandedOver facts;
    return facts;
}

const std::string& builtInName() {
    static const std::string name = [] {
        std::string built = ORRERY_APP_NAME;
        // The build may define the macro as an empty text, which the #ifndef does not catch.
        return built.empty() ? std::string("Orrery") : built;
    }();
    return name;
}

}  // namespace

std::string makeAppName(std::optional<std::string_view> identifier, std::optional<std::string_view> name) {
    // A prefix is enough: an identifier that adds a suffix to the built-in one still brings its
    // own name.
    if (identifier && identifier->starts_with(ORRERY_APP_ID) && name && !name->empty()) return std::string(*name);
    return builtInName();
}

const std::string& appName() {
    static const std::string name = [] {
        HandedOver& facts = handedOver();
        std::scoped_lock guard(facts.lock);
        // Set under the same lock as the reading of the facts, so no hand-over can slip in between
        // and report success unused.
        facts.decided = true;
        return makeAppName(facts.identifier, facts.name);
    }();
    return name;
}

bool handOverName(std::optional<std::string> identifier, std::optional<std::string> name) {
    HandedOver& facts = handedOver();
    std::scoped_lock guard(facts.lock);
    if (facts.decided) {
        larkspur::Log(ORRERY_APP_ID, "words")
            .write(larkspur::Log::Level::error, "the application's name came after the first text and is not used");
        return false;
    }
    // Until the name is decided, a later hand-over replaces an earlier one.
    facts.identifier = std::move(identifier);
    facts.name = std::move(name);
    return true;
}

}  // namespace orrery
