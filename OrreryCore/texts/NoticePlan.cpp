#include "OrreryCore/texts/NoticePlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>

namespace orrery::NoticePlan {

namespace {

constexpr double staleSeconds = 7 * 86400;
constexpr int64_t staleDays = 7;

constexpr uint64_t fnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t fnvPrime = 0x100000001b3ULL;

std::string hex(uint64_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    return {text, end};
}

// Whole seconds toward zero, held inside int64_t.
int64_t wholeSeconds(double seconds) {
    constexpr double limit = 9.2e18;
    return static_cast<int64_t>(std::trunc(std::clamp(seconds, -limit, limit)));
}

std::optional<Notice> lookNotice(const RunReport& report, const std::string& backupId) {
    if (report.skipped.empty()) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(report.skipped.size());
    for (const auto& skip : report.skipped) names.push_back(skip.name);
    // Text is NFC where it enters, so byte order of the UTF-8 is code point order.
    std::ranges::sort(names);
    return Notice{.kind = Notice::Kind::look(static_cast<int64_t>(report.skipped.size())),
                  .key = "look-" + backupId + "-" + digest(names)};
}

}  // namespace

std::optional<Notice> afterRun(const RunReport& report, const std::string& drive, const std::string& backupId) {
    if (report.stop) {
        // A run the room check kept from starting wrote nothing: the drive is not full, and
        // the notice says what the room was; it shares the full drive's key and clearing.
        if (const auto* room = std::get_if<StopReason::NotEnoughRoom>(&report.stop->value))
            return Notice{.kind = Notice::Kind::room(drive, room->need, room->free), .key = fullKey(backupId)};
        if (report.stop->is<StopReason::DriveFull>())
            return Notice{.kind = Notice::Kind::full(drive), .key = fullKey(backupId)};
        if (report.stop->is<StopReason::User>()) return std::nullopt;
    }
    return lookNotice(report, backupId);
}

std::optional<Notice> checkNotice(int64_t count, const std::string& backupId) {
    if (count < 1) return std::nullopt;
    return Notice{.kind = Notice::Kind::checkLook(count), .key = "check-" + backupId + "-" + std::to_string(count)};
}

std::optional<Notice> staleNotice(std::optional<larkspur::Date> last, larkspur::Date now) {
    if (!last) return std::nullopt;
    // Written so that a date that is not a number gives no notice either.
    if (!(now.sinceReference - last->sinceReference >= staleSeconds)) return std::nullopt;
    return Notice{.kind = Notice::Kind::stale(staleDays),
                  .key = "stale-" + std::to_string(wholeSeconds(last->unixSeconds()))};
}

std::string fullKey(const std::string& backupId) { return "full-" + backupId; }

std::optional<Notice> filter(const std::optional<Notice>& notice, bool allowed, bool quiet,
                             const std::set<std::string>& sent) {
    if (!notice || !allowed || quiet) return std::nullopt;
    if (sent.contains(notice->key)) return std::nullopt;
    return notice;
}

std::string digest(const std::vector<std::string>& names) {
    uint64_t hash = fnvOffset;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= fnvPrime;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) mix('\n');
        for (char c : names[i]) mix(static_cast<unsigned char>(c));
    }
    return hex(hash);
}

}  // namespace orrery::NoticePlan
