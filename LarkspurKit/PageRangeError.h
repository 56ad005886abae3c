#pragma once
// What is wrong with a page-range text.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace larkspur {

struct PageRangeError {
    // An item that cannot be read: the whole item, dashes made "-" and blanks trimmed.
    struct Unreadable {
        std::string item;
        friend bool operator==(const Unreadable&, const Unreadable&) = default;
    };
    // A number outside 1...count; `count` is the page count the reader was given.
    struct OutOfRange {
        int64_t page = 0;
        int64_t count = 0;
        friend bool operator==(const OutOfRange&, const OutOfRange&) = default;
    };
    // An item "a-b" with b < a, the numbers in the order written.
    struct Backwards {
        int64_t first = 0;
        int64_t second = 0;
        friend bool operator==(const Backwards&, const Backwards&) = default;
    };
    // The text holds no item.
    struct Empty {
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    using Case = std::variant<Unreadable, OutOfRange, Backwards, Empty>;

    Case value;

    static PageRangeError unreadable(std::string item) { return {Unreadable{std::move(item)}}; }
    static PageRangeError outOfRange(int64_t page, int64_t count) { return {OutOfRange{page, count}}; }
    static PageRangeError backwards(int64_t first, int64_t second) { return {Backwards{first, second}}; }
    static PageRangeError empty() { return {Empty{}}; }

    std::string_view caseName() const;

    friend bool operator==(const PageRangeError&, const PageRangeError&) = default;
};

}  // namespace larkspur
