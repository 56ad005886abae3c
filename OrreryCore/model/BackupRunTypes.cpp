/*
 * Builds skips and converts them and their reasons to and from JSON. A reason travels as its case
 * name with a payload object, and reasonCases ties those names to the variant's alternatives in
 * both directions.
 */
#include "OrreryCore/model/BackupRunTypes.h"

#include "LarkspurKit/Json.h"

#include <array>

namespace orrery {

namespace json = larkspur::json;
using Reason = BackupRunTypes::Skip::Reason;

namespace {
// The order must match the alternatives of Reason::Case and the switch in from_json, since all
// three go by position: index 2 is "failed" in each.
constexpr std::array<std::string_view, 4> reasonCases = {"goneFromPhotos", "readBack", "failed", "driveRefused"};
}  // namespace

std::string_view Reason::caseName() const { return reasonCases[value.index()]; }

BackupRunTypes::Skip BackupRunTypes::Skip::make(std::string asset, Reason reason, std::optional<std::string> name) {
    // The fallback copies asset, so it must run before asset is moved into the skip below.
    std::string shown = name ? std::move(*name) : asset;
    return Skip{.asset = std::move(asset), .reason = std::move(reason), .name = std::move(shown)};
}

void to_json(larkspur::Json& out, const Reason& reason) {
    larkspur::Json payload = larkspur::Json::object();
    // Only Failed carries data: the text "disk full" gives the payload {"_0":"disk full"}, the
    // other cases an empty object.
    if (const auto* failed = std::get_if<Reason::Failed>(&reason.value)) json::put(payload, "_0", failed->text);
    out = json::tagged(reason.caseName(), std::move(payload));
}

void from_json(const larkspur::Json& in, Reason& reason) {
    auto [index, payload] = json::singleCase(in, reasonCases);
    switch (index) {
        case 0: reason = Reason::goneFromPhotos(); break;
        case 1: reason = Reason::readBack(); break;
        case 2: reason = Reason::failed(json::required<std::string>(*payload, "_0")); break;
        // Stands for index 3, the last of the four names.
        default: reason = Reason::driveRefused(); break;
    }
}

void to_json(larkspur::Json& out, const BackupRunTypes::Skip& skip) {
    json::put(out, "asset", skip.asset);
    json::put(out, "reason", skip.reason);
    json::put(out, "name", skip.name);
}

void from_json(const larkspur::Json& in, BackupRunTypes::Skip& skip) {
    skip.asset = json::required<std::string>(in, "asset");
    skip.reason = json::required<Reason>(in, "reason");
    skip.name = json::required<std::string>(in, "name");
}

}  // namespace orrery
