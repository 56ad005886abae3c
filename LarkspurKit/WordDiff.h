#pragma once
// Compares two versions of a text word by word and reports the runs of words that were
// added, removed or changed, so that a view can mark them. The words between changes are
// a longest common subsequence of the two lists. Above a size cap the whole text counts as
// one change, which keeps the table's memory bounded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::WordDiff {

// Word indices from `lower` up to, not including, `upper`.
struct Range {
    int64_t lower = 0;
    int64_t upper = 0;

    bool empty() const { return lower == upper; }
    friend bool operator==(const Range&, const Range&) = default;
};

struct Change {
    enum class Kind {
        added,    // old is empty
        removed,  // new is empty
        changed,  // both are not
    };

    Range old;   // into the old words
    Range new_;  // into the new words (`new` is taken by the language)
    Kind kind = Kind::changed;

    friend bool operator==(const Change&, const Change&) = default;
};

// "added", "removed" or "changed".
std::string_view rawValue(Change::Kind kind);
// The kind of a raw text; none for any other text.
std::optional<Change::Kind> changeKind(std::string_view raw);

// The tables above this many cells are not built.
inline constexpr int64_t cap = 4'000'000;

// The maximal runs of characters that are not Unicode white space, in order.
std::vector<std::string> words(std::string_view text);

// The changes that turn `old` into `now`, in text order. Words match when they are
// canonically equivalent; case counts.
std::vector<Change> diff(const std::vector<std::string>& old, const std::vector<std::string>& now);

}  // namespace larkspur::WordDiff
