/*
 * Reads the options that make a run die, stop or fail at a chosen drive call, and installs them in
 * a FaultyCalls. take parses one flag at a time into DriveCallOptions; arm then copies them into a
 * hook that counts the calls and acts on them. childMain wraps a program's body and turns bad
 * arguments and failed set-ups into exit codes.
 */
#include "reliability/DriveCallOptions.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Json.h"

#include <cerrno>
#include <iostream>
#include <thread>
#include <utility>

namespace orrery::reliability {

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        // For the last part `colon` is npos, and the huge length is cut to the rest of the text.
        // Empty parts are kept: "a::b" gives "a", "" and "b".
        out.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

Call callNamed(const std::string& name) {
    if (const auto call = orrery::callNamed(name)) return *call;
    throw Usage("no such call: " + name);
}

int errorNamed(const std::string& name) {
    static const std::pair<const char*, int> known[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                                        {"ENODEV", ENODEV}, {"ENXIO", ENXIO},   {"ESTALE", ESTALE},
                                                        {"EACCES", EACCES}, {"EROFS", EROFS}};
    for (const auto& [text, value] : known)
        if (name == text) return value;
    // Other errors can be given by number; a word that is neither ends in Usage.
    return static_cast<int>(number(name));
}

}  // namespace

int64_t number(const std::string& text) {
    try {
        size_t used = 0;
        const int64_t value = std::stoll(text, &used);
        // stoll stops at the first character it cannot use: "12x" gives 12 with `used` 2 of 3, and
        // is refused.
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw Usage("not a number: " + text);
}

bool DriveCallOptions::take(const std::string& flag, const std::string& value) {
    if (flag == "--kill" || flag == "--kill-after" || flag == "--stop-at") {
        const auto parts = split(value);
        if (parts.size() > 3) throw Usage(flag + " CALL:N[:TEXT]");
        killSignal = flag == "--stop-at" ? SIGSTOP : SIGKILL;
        killAfter = flag == "--kill-after";
        // The three flags share these fields, so the last one given wins. CALL alone means the
        // first such call on any path.
        kill = CallMatch{callNamed(parts[0]), parts.size() > 1 ? number(parts[1]) : 1, parts.size() > 2 ? parts[2] : ""};
        return true;
    }
    if (flag == "--fault") {
        const auto parts = split(value);
        if (parts.size() < 3 || parts.size() > 5) throw Usage("--fault CALL:N:ERR[:TIMES[:TEXT]]");
        // Faults add up, unlike the kill. CALL:2:EIO fails the second call once; CALL:2:EIO:3 sets
        // `times` to 3.
        faults.push_back(Fault{.call = callNamed(parts[0]),
                               .error = errorNamed(parts[2]),
                               .nth = static_cast<int>(number(parts[1])),
                               .times = parts.size() > 3 ? static_cast<int>(number(parts[3])) : 1,
                               .path = parts.size() > 4 ? parts[4] : ""});
        return true;
    }
    if (flag == "--gone-from") {
        const auto parts = split(value);
        if (parts.size() > 2 || (parts.size() == 2 && parts[1] != "stop")) throw Usage("--gone-from N[:stop]");
        goneFrom = number(parts[0]);
        stopWhenGone = parts.size() == 2;
        return true;
    }
    // Not a drive option; the caller goes on to its own flags.
    return false;
}

int childMain(int argc, char** argv, const std::string& program, const std::string& usage,
              const std::function<int(int, char**)>& body) {
    larkspur::restartWithHeapTunables(argv);
    try {
        return body(argc, argv);
    } catch (const Usage& e) {
        std::cerr << program << ": " << e.what() << "\n";
        if (!usage.empty()) std::cerr << "usage: " << usage << "\n";
        return 2;
    } catch (const std::exception& e) {
        // A failed set-up is reported as JSON on standard output, where the result of a run would
        // be.
        std::cout << larkspur::Json{{"setup", e.what()}}.dump() << "\n";
        return 3;
    }
}

std::shared_ptr<const std::atomic<int64_t>> arm(FaultyCalls& calls, const DriveCallOptions& options) {
    auto made = std::make_shared<std::atomic<int64_t>>(0);
    auto matching = std::make_shared<std::atomic<int64_t>>(0);
    // Killing "after" a call means at the next call made by the thread that made it: by then
    // that call has returned. Another thread's next call can come while it is still under way.
    auto killNextOn = std::make_shared<std::atomic<std::thread::id>>(std::thread::id{});
    calls.setHook([made, matching, killNextOn, kill = options.kill, signal = options.killSignal,
                   after = options.killAfter, goneFrom = options.goneFrom,
                   stopWhenGone = options.stopWhenGone](Call call, const std::string& path) {
        const int64_t index = ++*made;
        // The default thread id belongs to no running thread, so this cannot match until an id is
        // stored below.
        if (killNextOn->load() == std::this_thread::get_id()) ::raise(signal);
        if (stopWhenGone && goneFrom && index == *goneFrom) ::raise(SIGSTOP);
        // Only calls of the right kind whose path contains the text are counted, and the count
        // equals `nth` just once. An empty text is found in every path.
        if (kill && call == kill->call && path.find(kill->text) != std::string::npos && ++*matching == kill->nth) {
            if (after) killNextOn->store(std::this_thread::get_id());
            else ::raise(signal);
        }
        // Calls are counted from 1: with goneFrom 5, calls 1 to 4 get 0 and each one from the
        // fifth on gets ENODEV.
        return goneFrom && index >= *goneFrom ? ENODEV : 0;
    });
    for (const Fault& fault : options.faults) calls.add(fault);
    return made;
}

}  // namespace orrery::reliability
