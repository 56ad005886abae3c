/*
 * Carries out one command-line verb as a single blocking D-Bus call. The verb table drives it:
 * find() turns the typed name into a row, which gives the method to call and the text to print
 * when no answer comes. run() checks the arguments, then the bus, then makes the call, and each
 * stage has its own exit status. The sentence verbs print a line and succeed even without an
 * answer, while use-folder prints nothing on success and reports through its status.
 */
#include "Orrery/ShortcutVerbs.h"

#include "Orrery/ShortcutsBus.h"
#include "OrreryCore/WordsKey.h"

#include <QDBusMessage>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

namespace orrery::ShortcutVerbs {

namespace {

struct Verb {
    const char* name;
    const char* method;
    // The answer when no instance can be reached; none for use-folder.
    std::string (*unreached)();
};

const std::array<Verb, 5> verbs{{
    {"back-up-now", "BackUpNow", &Words::key::shortcutNotBacking},
    {"stop-backup", "StopBackup", &Words::key::shortcutNothing},
    {"current-backup", "CurrentBackup", &Words::key::shortcutNotBacking},
    {"last-backup", "LastBackup", &Words::key::cardNever},
    {"use-folder", "UseFolder", nullptr},
}};

// Long enough for the bus to start the application and for Back Up Now's refresh.
constexpr int answerMilliseconds = 120'000;

// Gives a pointer into the constant table, valid for the whole run of the program, or null for an
// unknown name. The match is exact, including case.
const Verb* find(const std::string& name) {
    const auto found = std::ranges::find_if(verbs, [&](const Verb& verb) { return name == verb.name; });
    return found == verbs.end() ? nullptr : &*found;
}

}  // namespace

bool named(const std::vector<std::string>& arguments) { return !arguments.empty() && find(arguments[0]); }

int run(const std::vector<std::string>& arguments, QDBusConnection bus, const std::string& id, std::FILE* out,
        std::FILE* err) {
    const Verb* verb = arguments.empty() ? nullptr : find(arguments[0]);
    // A row without an `unreached` text is what marks the verb that takes a folder. A new row with
    // a null there would be treated as such a verb too.
    const bool takesFolder = verb && !verb->unreached;
    // The verb itself is counted: use-folder needs 2 arguments and the others exactly 1, so
    // "last-backup x" ends with status 2 before the bus is touched.
    if (!verb || arguments.size() != (takesFolder ? 2u : 1u)) {
        std::fprintf(err, "orrery: %s\n%s\n", verb ? "wrong number of arguments" : "unknown verb", usage);
        return 2;
    }
    if (!bus.isConnected()) {
        std::fprintf(err, "orrery: no session bus to reach the application on: %s\n",
                     bus.lastError().message().toLocal8Bit().constData());
        return 1;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(id), ShortcutsBus::objectPath(id),
                                                       ShortcutsBus::interfaceName, verb->method);
    if (takesFolder) {
        std::error_code failed;
        // Made absolute here because a relative path has its meaning in this process's working
        // directory, and the application refuses relative paths. If that fails, the path is sent
        // as typed.
        std::filesystem::path folder = std::filesystem::absolute(arguments[1], failed);
        if (failed) folder = arguments[1];
        call << QString::fromStdString(folder.string());
    }
    const QDBusMessage answer = bus.call(call, QDBus::Block, answerMilliseconds);
    // A reply that does not carry exactly one value counts as no answer, which also keeps the
    // reads of arguments()[0] below within range.
    const bool answered = answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 1;
    if (!answered)
        std::fprintf(err, "orrery: the application did not answer: %s\n",
                     answer.errorMessage().toLocal8Bit().constData());

    if (takesFolder) {
        if (answered && answer.arguments()[0].toBool()) return 0;
        if (answered) std::fprintf(err, "orrery: %s did not become the backup folder\n", arguments[1].c_str());
        return 1;
    }
    // Reached only by verbs that have an `unreached` function, since the folder verb has returned
    // above; the pointer is therefore not null here.
    const std::string line = answered ? answer.arguments()[0].toString().toStdString() : verb->unreached();
    std::fprintf(out, "%s\n", line.c_str());
    return 0;
}

}  // namespace orrery::ShortcutVerbs
