/*
 * Writes a JobCarry to JSON and reads it back. Both functions must use the same keys, or a carry
 * written by one run can't be read by the next.
 */
#include "OrreryCore/model/JobCarry.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const JobCarry& carry) {
    json::put(out, "files", carry.files);
    json::put(out, "bytes", carry.bytes);
    json::put(out, "total", carry.total);
    json::put(out, "totalBytes", carry.totalBytes);
    json::put(out, "downloaded", carry.downloaded);
    json::put(out, "assets", carry.assets);
}

void from_json(const larkspur::Json& in, JobCarry& carry) {
    // The whole value is built before it is assigned, so a read that throws leaves `carry` as it
    // was.
    carry = JobCarry{
        .files = json::required<int64_t>(in, "files"),
        .bytes = json::required<int64_t>(in, "bytes"),
        .total = json::required<int64_t>(in, "total"),
        .totalBytes = json::required<int64_t>(in, "totalBytes"),
        .downloaded = json::required<int64_t>(in, "downloaded"),
        .assets = json::optional<int64_t>(in, "assets").value_or(0),
    };
}

}  // namespace orrery
