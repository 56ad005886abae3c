/*
 * Converts page marks to JSON and back, and builds two ready-made marks. Roles, slots and content
 * cases are stored by name, through tables whose positions match the enumerators and the variant's
 * alternatives. Writing visits the content's variant, picks the payload for its type and files it
 * under the case name. Reading goes the other way: the case name gives an index, and the index
 * selects which alternative to decode.
 */
#include "LarkspurKit/PageMark.h"

#include "LarkspurKit/Base64.h"
#include "LarkspurKit/Json.h"

#include <algorithm>
#include <limits>

namespace larkspur {

namespace {

// The order must match the enumerators of Role, because an enumerator's number is the index here:
// Role::bates is 4 and finds "bates". Inserting a name in one place only would shift the stored
// names after it.
constexpr std::array<std::string_view, 6> roleNames = {"header", "footer", "watermark",
                                                       "lineNumbers", "bates", "pageNumber"};
// Same order as the enumerators of Slot, for the same reason.
constexpr std::array<std::string_view, 7> slotNames = {"topLeft",    "topCenter",    "topRight",   "middle",
                                                       "bottomLeft", "bottomCenter", "bottomRight"};
// Same order as the alternatives of Content::Case, and the same numbers as the cases of
// decodedCase: a Bates value has variant index 1, stored as "bates".
constexpr std::array<std::string_view, 4> contentNames = {"text", "bates", "lineNumbers", "picture"};

// The position of the name in its table becomes the enumerator. The match is exact, so "Header"
// does not find "header".
template <class T, size_t N>
std::optional<T> named(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return std::nullopt;
    return static_cast<T>(found - names.begin());
}

// The member `key`, a stored name of one of `names`; any other text is data-corrupted.
template <class T, size_t N>
T requiredNamed(const Json& in, std::string_view key, const std::array<std::string_view, N>& names,
                std::string_view type) {
    const std::string name = json::required<std::string>(in, key);
    const std::optional<T> value = named<T>(names, name);
    if (!value)
        throw DecodingError(std::string(key) + ": dataCorrupted: Cannot initialize " + std::string(type) +
                            " from invalid String value " + name);
    return *value;
}

uint32_t requiredColour(const Json& in) {
    // Read at 64 bits so the range can be checked before narrowing; cast directly, 4294967296
    // would turn into 0.
    const uint64_t colour = json::required<uint64_t>(in, "color");
    if (colour > std::numeric_limits<uint32_t>::max())
        JsonRules::failInMember("color", DecodingError("typeMismatch: expected an unsigned 32-bit integer"));
    return static_cast<uint32_t>(colour);
}

std::vector<uint8_t> requiredBytes(const Json& in, std::string_view key) {
    std::optional<std::vector<uint8_t>> bytes = Base64::decoded(json::required<std::string>(in, key));
    if (!bytes) throw DecodingError(std::string(key) + ": dataCorrupted: Encountered Data is not valid Base64.");
    // The explicit move is needed: the vector sits inside the optional, so returning it plainly
    // would copy the bytes.
    return std::move(*bytes);
}

// One overload for each alternative of Content::Case; the visitor in to_json does not compile
// without a match. A value with no key of its own is stored under "_0".
Json payload(const PageMark::Content::Text& text) { return Json{{"_0", text.text}}; }
Json payload(const PageMark::Content::Bates& bates) {
    return Json{{"prefix", bates.prefix}, {"digits", bates.digits}, {"start", bates.start}, {"suffix", bates.suffix}};
}
Json payload(const PageMark::Content::LineNumbers& lines) {
    return Json{{"every", lines.every}, {"restartEachPage", lines.restartEachPage}};
}
Json payload(const PageMark::Content::Picture& picture) {
    return Json{{"_0", Base64::encoded(picture.bytes)}, {"scale", picture.scale}};
}

// The index is a position in contentNames. Braced initialisers are evaluated left to right, so the
// members are read in the order written here. The default branch takes index 3, the picture, so a
// further case needs its own label before it.
PageMark::Content::Case decodedCase(size_t index, const Json& in) {
    switch (index) {
        case 0: return PageMark::Content::Text{json::required<std::string>(in, "_0")};
        case 1:
            return PageMark::Content::Bates{json::required<std::string>(in, "prefix"),
                                            json::required<int64_t>(in, "digits"),
                                            json::required<int64_t>(in, "start"),
                                            json::required<std::string>(in, "suffix")};
        case 2:
            return PageMark::Content::LineNumbers{json::required<int64_t>(in, "every"),
                                                  json::required<bool>(in, "restartEachPage")};
        default: return PageMark::Content::Picture{requiredBytes(in, "_0"), json::required<double>(in, "scale")};
    }
}

}  // namespace

std::string_view PageMark::Content::caseName() const { return contentNames[value.index()]; }

// The enumerator indexes the table directly, so it must be one of those declared.
std::string_view PageMark::storedName(Role role) { return roleNames[static_cast<size_t>(role)]; }
std::string_view PageMark::storedName(Slot slot) { return slotNames[static_cast<size_t>(slot)]; }
std::optional<PageMark::Role> PageMark::roleNamed(std::string_view storedName) {
    return named<Role>(roleNames, storedName);
}
std::optional<PageMark::Slot> PageMark::slotNamed(std::string_view storedName) {
    return named<Slot>(slotNames, storedName);
}

PageMark PageMark::pageNumber(std::string templateText, Slot slot) {
    // The members not named keep their defaults: size 10, margin 36 and an empty pages text, which
    // means every page.
    return {.content = Content::text(std::move(templateText)), .role = Role::pageNumber, .slot = slot};
}

PageMark PageMark::watermark(std::string text) {
    return {.content = Content::text(std::move(text)),
            .role = Role::watermark,
            .slot = Slot::middle,
            .size = 72,
            .color = 0x8A1C1C,
            .opacity = 0.18,
            .angle = 45,
            .behind = true};
}

void to_json(Json& out, const PageMark::Content& content) {
    out = json::tagged(content.caseName(), std::visit([](const auto& one) { return payload(one); }, content.value));
}

void from_json(const Json& in, PageMark::Content& content) {
    const auto [index, value] = json::singleCase(in, contentNames);
    try {
        // Assigned only once the whole case has been decoded, so a failure in decodedCase leaves
        // the earlier content in place.
        content.value = decodedCase(index, *value);
    } catch (const DecodingError& failure) {
        // Passes the failure on together with the case name, so that an error inside a payload can
        // be placed under its member.
        JsonRules::failInMember(contentNames[index], failure);
    }
}

// Every key is written, even for a default or empty value, because the reader requires all of
// them. The calls follow the key order that the header fixes.
void to_json(Json& out, const PageMark& mark) {
    json::put(out, "content", mark.content);
    json::put(out, "role", std::string(PageMark::storedName(mark.role)));
    json::put(out, "slot", std::string(PageMark::storedName(mark.slot)));
    json::put(out, "size", mark.size);
    json::put(out, "color", static_cast<uint64_t>(mark.color));
    json::put(out, "opacity", mark.opacity);
    json::put(out, "angle", mark.angle);
    json::put(out, "behind", mark.behind);
    json::put(out, "margin", mark.margin);
    json::put(out, "pages", mark.pages);
}

void from_json(const Json& in, PageMark& mark) {
    // Members are assigned as they are read, so when a later one fails the earlier ones already
    // hold their new values.
    mark.content = json::required<PageMark::Content>(in, "content");
    mark.role = requiredNamed<PageMark::Role>(in, "role", roleNames, "Role");
    mark.slot = requiredNamed<PageMark::Slot>(in, "slot", slotNames, "Slot");
    mark.size = json::required<double>(in, "size");
    mark.color = requiredColour(in);
    mark.opacity = json::required<double>(in, "opacity");
    mark.angle = json::required<double>(in, "angle");
    mark.behind = json::required<bool>(in, "behind");
    mark.margin = json::required<double>(in, "margin");
    mark.pages = json::required<std::string>(in, "pages");
}

}  // namespace larkspur
