#include "Orrery/shell/ShortcutVerbs.h"

#include "Orrery/shell/BusNames.h"
#include "OrreryCore/texts/WordsKey.h"
#include "platform/bus/Client.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

namespace orrery::ShortcutVerbs {

namespace {

struct Verb {
    const char* name;
    const char* method;
    // The answer when no instance can be reached; none where that is a failure.
    std::string (*unreached)();
    bool takesFolder;
    const char* does;
};

const std::array<Verb, 6> verbs{{
    {"back-up-now", "BackUpNow", nullptr, false, "start a backup now, or say why none can start"},
    {"stop-backup", "StopBackup", &Words::key::shortcutNothing, false, "stop the backup or check that runs"},
    {"current-backup", "CurrentBackup", &Words::key::shortcutNotBacking, false,
     "say how the running backup goes, or how the last one stopped"},
    {"last-backup", "LastBackup", &Words::key::cardNever, false, "say when the last backup was and what it did"},
    {"use-folder", "UseFolder", nullptr, true, "make DIR the backup folder, and say whether its drive can hold it"},
    {"take-as-it-is", "TakeAsItIs", nullptr, true,
     "read DIR as it is from now on, where the disk it lay on is gone"},
}};

// Long enough for the bus to start the application and for Back Up Now's refresh.
constexpr std::chrono::milliseconds answerTime{120'000};

const Verb* find(const std::string& name) {
    const auto found = std::ranges::find_if(verbs, [&](const Verb& verb) { return name == verb.name; });
    return found == verbs.end() ? nullptr : &*found;
}

bool isError(const platform::bus::Answer& answer, const char* name) { return answer.errorName == name; }

}  // namespace

std::string help() {
    std::string text;
    for (const Verb& verb : verbs) {
        std::string named = verb.name;
        if (verb.takesFolder) named += " DIR";
        named.resize(std::max<size_t>(named.size() + 2, 20), ' ');
        text += "  " + named + verb.does + "\n";
    }
    return text;
}

bool named(const std::vector<std::string>& arguments) { return !arguments.empty() && find(arguments[0]); }

int run(const std::vector<std::string>& arguments, platform::bus::Client& bus, const std::string& id, std::FILE* out,
        std::FILE* err, const std::function<void(const std::string&)>& said) {
    const auto print = [&](const std::string& line) {
        std::fprintf(out, "%s\n", line.c_str());
        if (said) said(line);
    };
    const Verb* verb = arguments.empty() ? nullptr : find(arguments[0]);
    if (!verb || arguments.size() != (verb->takesFolder ? 2u : 1u)) {
        std::fprintf(err, "orrery: %s\n%s\n", verb ? "wrong number of arguments" : "unknown verb", usage);
        return 2;
    }
    const auto noBus = [&] {
        std::fprintf(err, "orrery: no session bus to reach the application on: %s\n", bus.failure()->c_str());
        return 1;
    };
    if (bus.failure()) return noBus();

    platform::bus::MethodCall call{.destination = id,
                                   .path = BusNames::shortcutsPath(id),
                                   .interface = BusNames::shortcutsInterface,
                                   .method = verb->method,
                                   .arguments = {}};
    if (verb->takesFolder) {
        // The caller's working folder is not the application's.
        std::error_code failed;
        std::filesystem::path folder = std::filesystem::absolute(arguments[1], failed);
        if (failed) folder = arguments[1];
        call.arguments.push_back(folder.string());
    }
    platform::bus::Answer answer = bus.call(call, answerTime);
    // An instance on its way out answered: the bus starts a new one for the second call.
    if (isError(answer, BusNames::closingError)) answer = bus.call(call, answerTime);
    // A bus that stopped answering or ended meanwhile is no bus.
    if (bus.failure()) return noBus();

    // The application's own refusal, and the bus's or the application's refusal of a caller
    // who is not its user: nothing was done, and there is nothing else to say.
    if (isError(answer, BusNames::refusedError) || isError(answer, "org.freedesktop.DBus.Error.AccessDenied")) {
        print(answer.errorMessage);
        return 1;
    }
    if (!answer.text) {
        std::fprintf(err, "orrery: the application did not answer: %s\n", answer.errorMessage.c_str());
        if (!verb->unreached) return 1;
    }
    print(answer.text ? *answer.text : verb->unreached());
    return 0;
}

}  // namespace orrery::ShortcutVerbs
