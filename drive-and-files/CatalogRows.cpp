#include "drive-and-files/CatalogRows.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Unicode.h"

#include <simdjson.h>

#include <array>
#include <cmath>

namespace orrery {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Every function answers false to leave the row to larkspur::json: the value is not of
// the kind asked for, a member is missing or repeated, or anything else out of the plain.
class QuickRow {
public:
    explicit QuickRow(std::string_view text) : text_(text) {}

    bool entry(element in, CatalogEntry& e) {
        Members<7> m;
        static constexpr std::array<std::string_view, 7> names = {"asset",    "base",     "files",  "complete",
                                                                   "gone",     "original", "albums"};
        if (!members(in, names, m)) return false;
        if (!m.has(0) || !asset(m.value[0], e.asset)) return false;
        if (!m.has(1) || !text(m.value[1], e.base)) return false;
        if (!m.has(2) || !files(m.value[2], e.files)) return false;
        if (!m.has(3) || !boolean(m.value[3], e.complete)) return false;
        if (!m.has(4) || !boolean(m.value[4], e.gone)) return false;
        if (!m.has(5) || !text(m.value[5], e.original)) return false;
        return optional(m, 6, e.albums, &QuickRow::texts);
    }

private:
    // The members of an object with the given names, and which of them it has.
    template <size_t N>
    struct Members {
        std::array<element, N> value;
        std::array<bool, N> seen{};

        bool has(size_t i) const { return seen[i]; }
        // Missing or null.
        bool absent(size_t i) const { return !seen[i] || value[i].type() == element_type::NULL_VALUE; }
    };

    template <size_t N>
    static bool members(element in, const std::array<std::string_view, N>& names, Members<N>& out) {
        simdjson::dom::object object;
        if (in.get(object)) return false;
        for (auto field : object) {
            for (size_t i = 0; i < N; ++i) {
                if (field.key != names[i]) continue;
                // A repeated member: which one counts is the other reading's to say.
                if (out.seen[i]) return false;
                out.seen[i] = true;
                out.value[i] = field.value;
                break;
            }
        }
        return true;
    }

    bool boolean(element in, bool& out) { return in.type() == element_type::BOOL && !in.get(out); }

    bool integer(element in, int64_t& out) {
        switch (in.type()) {
            case element_type::INT64:
                return !in.get(out);
            case element_type::DOUBLE: {
                // A number written with a fraction part of zero still names an integer.
                double d = 0;
                if (in.get(d)) return false;
                if (!(std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
                out = static_cast<int64_t>(d);
                return true;
            }
            default:
                return false;  // beyond int64_t, or not a number
        }
    }

    bool unsignedInteger(element in, uint64_t& out) {
        switch (in.type()) {
            case element_type::INT64: {
                int64_t v = 0;
                if (in.get(v) || v < 0) return false;
                // "-0" is a signed integer to larkspur::json, which an unsigned one refuses.
                if (v == 0 && holdsNegativeZero()) return false;
                out = static_cast<uint64_t>(v);
                return true;
            }
            case element_type::UINT64:
                return !in.get(out);
            case element_type::DOUBLE: {
                double d = 0;
                if (in.get(d)) return false;
                if (!(std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0)) return false;
                // Some parsers give "-0" as a floating-point zero.
                if (d == 0 && holdsNegativeZero()) return false;
                out = static_cast<uint64_t>(d);
                return true;
            }
            default:
                return false;
        }
    }

    bool number(element in, double& out) {
        switch (in.type()) {
            case element_type::INT64: {
                int64_t v = 0;
                if (in.get(v)) return false;
                out = static_cast<double>(v);
                return true;
            }
            case element_type::UINT64: {
                uint64_t v = 0;
                if (in.get(v)) return false;
                out = static_cast<double>(v);
                return true;
            }
            case element_type::DOUBLE:
                // "-0" is the integer zero, +0.0, to larkspur::json; some parsers give -0.0.
                if (in.get(out)) return false;
                return !(out == 0 && std::signbit(out) && holdsNegativeZero());
            default:
                return false;
        }
    }

    bool date(element in, Date& out) { return number(in, out.sinceReference); }

    bool text(element in, std::string& out) {
        std::string_view raw;
        if (in.type() != element_type::STRING || in.get(raw)) return false;
        out = larkspur::Unicode::nfc(raw);
        return true;
    }

    bool texts(element in, std::vector<std::string>& out) {
        simdjson::dom::array array;
        if (in.get(array)) return false;
        out.clear();
        out.reserve(array.size());
        for (element item : array) {
            std::string value;
            if (!text(item, value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }

    // An optional member: absent when missing or null.
    template <size_t N, class T, class Read>
    bool optional(const Members<N>& m, size_t i, std::optional<T>& out, Read read) {
        if (m.absent(i)) {
            out.reset();
            return true;
        }
        T value{};
        if (!(this->*read)(m.value[i], value)) return false;
        out = std::move(value);
        return true;
    }

    bool role(element in, Role& out) {
        static constexpr std::array<std::string_view, 7> cases = {"original",     "alternate",   "paired", "edited",
                                                                   "editedPaired", "adjustments", "other"};
        Members<7> m;
        if (!members(in, cases, m)) return false;
        size_t found = cases.size();
        for (size_t i = 0; i < cases.size(); ++i) {
            if (!m.has(i)) continue;
            if (found != cases.size()) return false;  // more than one case
            found = i;
        }
        if (found == cases.size() || m.value[found].type() != element_type::OBJECT) return false;
        switch (found) {
            case 0: out = Role::original(); return true;
            case 1: out = Role::alternate(); return true;
            case 2: out = Role::paired(); return true;
            case 3: out = Role::edited(); return true;
            case 4: out = Role::editedPaired(); return true;
            case 5: out = Role::adjustments(); return true;
            default: {
                static constexpr std::array<std::string_view, 1> payload = {"_0"};
                Members<1> n;
                int64_t value = 0;
                if (!members(m.value[found], payload, n) || !n.has(0) || !integer(n.value[0], value)) return false;
                out = Role::other(value);
                return true;
            }
        }
    }

    bool file(element in, CatalogFile& f) {
        static constexpr std::array<std::string_view, 8> names = {"path", "role",     "size",        "sha256",
                                                                   "gone", "departed", "removedFrom", "alteredTo"};
        Members<8> m;
        if (!members(in, names, m)) return false;
        if (!m.has(0) || !text(m.value[0], f.path)) return false;
        if (!m.has(1) || !role(m.value[1], f.role)) return false;
        if (!m.has(2) || !integer(m.value[2], f.size)) return false;
        if (!m.has(3) || !text(m.value[3], f.sha256) || !larkspur::Sha256::isHex(f.sha256)) return false;
        if (!m.has(4) || !boolean(m.value[4], f.gone)) return false;
        if (!m.has(5) || !boolean(m.value[5], f.departed)) return false;
        return optional(m, 6, f.removedFrom, &QuickRow::text) && optional(m, 7, f.alteredTo, &QuickRow::text) &&
               (!f.alteredTo || larkspur::Sha256::isHex(*f.alteredTo));
    }

    bool files(element in, std::vector<CatalogFile>& out) {
        simdjson::dom::array array;
        if (in.get(array)) return false;
        out.clear();
        out.reserve(array.size());
        for (element item : array) {
            CatalogFile& f = out.emplace_back();
            if (!file(item, f)) return false;
        }
        return true;
    }

    bool details(element in, AssetDetails& d) {
        static constexpr std::array<std::string_view, 8> names = {"favorite", "latitude", "longitude", "caption",
                                                                   "keywords", "rating",   "subtypes",  "video"};
        Members<8> m;
        if (!members(in, names, m)) return false;
        if (!m.has(0) || !boolean(m.value[0], d.favorite)) return false;
        if (!optional(m, 1, d.latitude, &QuickRow::number)) return false;
        if (!optional(m, 2, d.longitude, &QuickRow::number)) return false;
        if (!optional(m, 3, d.caption, &QuickRow::text)) return false;
        if (!m.has(4) || !texts(m.value[4], d.keywords)) return false;
        if (!optional(m, 5, d.rating, &QuickRow::integer)) return false;
        if (!m.has(6) || !unsignedInteger(m.value[6], d.subtypes)) return false;
        return m.has(7) && boolean(m.value[7], d.video);
    }

    bool asset(element in, AssetRow& a) {
        static constexpr std::array<std::string_view, 8> names = {"id",     "cloudId", "created", "modified",
                                                                   "adjusted", "edited", "hidden",  "details"};
        Members<8> m;
        if (!members(in, names, m)) return false;
        if (!m.has(0) || !text(m.value[0], a.id)) return false;
        if (!optional(m, 1, a.cloudId, &QuickRow::text)) return false;
        if (!optional(m, 2, a.created, &QuickRow::date)) return false;
        if (!optional(m, 3, a.modified, &QuickRow::date)) return false;
        if (!optional(m, 4, a.adjusted, &QuickRow::date)) return false;
        if (!m.has(5) || !boolean(m.value[5], a.edited)) return false;
        if (!m.has(6) || !boolean(m.value[6], a.hidden)) return false;
        return m.has(7) && details(m.value[7], a.details);
    }

    // Whether the text may hold the integer "-0" as a value. Strings may give false alarms,
    // which only send the row to the slower reading.
    bool holdsNegativeZero() const {
        for (size_t at = text_.find("-0"); at != std::string_view::npos; at = text_.find("-0", at + 1)) {
            const char next = at + 2 < text_.size() ? text_[at + 2] : ' ';
            if ((next >= '0' && next <= '9') || next == '.' || next == 'e' || next == 'E') continue;
            size_t before = at;
            while (before > 0 && isSpace(text_[before - 1])) --before;
            if (before == 0 || text_[before - 1] == ':' || text_[before - 1] == ',' || text_[before - 1] == '[')
                return true;
        }
        return false;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    std::string_view text_;
};

}  // namespace

CatalogRowReader::CatalogRowReader() : parser_(std::make_unique<simdjson::dom::parser>()) {}

CatalogRowReader::~CatalogRowReader() = default;

std::optional<CatalogEntry> CatalogRowReader::quickEntry(std::string_view text) {
    element root;
    if (parser_->parse(text.data(), text.size()).get(root)) return std::nullopt;
    CatalogEntry entry;
    if (!QuickRow(text).entry(root, entry)) return std::nullopt;
    return entry;
}

CatalogEntry CatalogRowReader::entry(std::string_view text) {
    if (auto quick = quickEntry(text)) return std::move(*quick);
    return larkspur::json::decodeTextForReading<CatalogEntry>(text);
}

}  // namespace orrery
