#pragma once
// Something stamped onto the pages of a document: a header or footer text, a page number,
// a watermark, a Bates number, line numbers along the margin, or a picture. The family's
// other applications store marks in the JSON form below; keep its keys and their order.
#include "LarkspurKit/JsonFwd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace larkspur {

struct PageMark {
    // What is stamped.
    struct Content {
        // A text template with the tokens "{page}", "{pages}", "{date}" and "{file}".
        struct Text {
            std::string text;
            friend bool operator==(const Text&, const Text&) = default;
        };
        // A running document-control number: `digits` is the zero-padded width, `start`
        // the number of the first page.
        struct Bates {
            std::string prefix;
            int64_t digits = 0;
            int64_t start = 0;
            std::string suffix;
            friend bool operator==(const Bates&, const Bates&) = default;
        };
        // A number on every `every`-th line, restarting on each page or running on.
        struct LineNumbers {
            int64_t every = 0;
            bool restartEachPage = false;
            friend bool operator==(const LineNumbers&, const LineNumbers&) = default;
        };
        // The bytes of an image and its scale factor.
        struct Picture {
            std::vector<uint8_t> bytes;
            double scale = 1;
            friend bool operator==(const Picture&, const Picture&) = default;
        };
        using Case = std::variant<Text, Bates, LineNumbers, Picture>;

        Case value;

        static Content text(std::string text) { return {Text{std::move(text)}}; }
        static Content bates(std::string prefix, int64_t digits, int64_t start, std::string suffix) {
            return {Bates{std::move(prefix), digits, start, std::move(suffix)}};
        }
        static Content lineNumbers(int64_t every, bool restartEachPage) { return {LineNumbers{every, restartEachPage}}; }
        static Content picture(std::vector<uint8_t> bytes, double scale) { return {Picture{std::move(bytes), scale}}; }

        std::string_view caseName() const;

        friend bool operator==(const Content&, const Content&) = default;
    };

    enum class Role { header, footer, watermark, lineNumbers, bates, pageNumber };
    enum class Slot { topLeft, topCenter, topRight, middle, bottomLeft, bottomCenter, bottomRight };

    static constexpr std::array<Role, 6> allRoles = {Role::header,      Role::footer, Role::watermark,
                                                     Role::lineNumbers, Role::bates,  Role::pageNumber};
    static constexpr std::array<Slot, 7> allSlots = {Slot::topLeft,    Slot::topCenter,    Slot::topRight,
                                                     Slot::middle,     Slot::bottomLeft,   Slot::bottomCenter,
                                                     Slot::bottomRight};
    static std::string_view storedName(Role role);
    static std::string_view storedName(Slot slot);
    // The role or slot of that stored name; none for any other text.
    static std::optional<Role> roleNamed(std::string_view storedName);
    static std::optional<Slot> slotNamed(std::string_view storedName);

    // Built as PageMark{.content = …, .role = …, .slot = …}, a mark takes the defaults below.
    Content content = Content::text("");
    Role role = Role::header;
    Slot slot = Slot::topCenter;
    double size = 10;           // text size in points
    uint32_t color = 0x333333;  // 0xRRGGBB
    double opacity = 1;         // 0 to 1
    double angle = 0;           // rotation in degrees
    bool behind = false;        // drawn behind the page's content
    double margin = 36;         // distance from the page edges in points
    std::string pages;          // page-range text of the pages it applies to; empty for every page

    // A page number from a template ("Page {page} of {pages}") in the slot.
    static PageMark pageNumber(std::string templateText, Slot slot);
    // Large, faint, turned text across the middle of every page, behind its content.
    static PageMark watermark(std::string text);

    friend bool operator==(const PageMark&, const PageMark&) = default;
};

// {"content":…,"role":…,"slot":…,"size":…,"color":…,"opacity":…,"angle":…,"behind":…,
// "margin":…,"pages":…}, every key required; a role or slot that is not a stored name is a
// data-corrupted DecodingError.
void to_json(Json& out, const PageMark& mark);
void from_json(const Json& in, PageMark& mark);

// {"text":{"_0":…}}, {"bates":{"prefix","digits","start","suffix"}},
// {"lineNumbers":{"every","restartEachPage"}} or {"picture":{"_0":<Base64>,"scale"}}: exactly
// one case member, every inner member required.
void to_json(Json& out, const PageMark::Content& content);
void from_json(const Json& in, PageMark::Content& content);

}  // namespace larkspur
