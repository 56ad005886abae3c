/*
 * Writes the outcome of a check as a JSON object and reads it back by the same four keys; renaming
 * one, even on both sides, makes outcomes already stored unreadable.
 */
#include "OrreryCore/catalog/LastCheck.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const LastCheck& check) {
    json::put(out, "date", check.date);
    json::put(out, "ok", check.ok);
    json::put(out, "look", check.look);
    json::put(out, "backupId", check.backupId);
}

void from_json(const larkspur::Json& in, LastCheck& check) {
    check.date = json::required<larkspur::Date>(in, "date");
    check.ok = json::required<int64_t>(in, "ok");
    check.look = json::required<int64_t>(in, "look");
    check.backupId = json::required<std::string>(in, "backupId");
}

}  // namespace orrery
