/*
 * Splits text into words at Unicode white space and finds the runs that differ between two word
 * lists. The diff first turns words into numbers, then fills a table of common-subsequence lengths
 * from the ends of both lists, and finally walks it from the start, closing a change whenever a
 * matching pair or the end is reached. Lists too large for the table get at most one change that
 * spans them both.
 */
#include "LarkspurKit/WordDiff.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <unordered_map>

namespace larkspur::WordDiff {
namespace {

using Ids = std::vector<int32_t>;

// Both lists as numbers, one per distinct word after composition, so that the table's
// comparisons are integer ones and canonically equivalent spellings meet.
std::pair<Ids, Ids> numbered(const std::vector<std::string>& old, const std::vector<std::string>& now) {
    std::unordered_map<std::string, int32_t> ids;
    auto number = [&](const std::vector<std::string>& words) {
        Ids out;
        out.reserve(words.size());
        for (const auto& word : words) {
            // The size is read before the insertion, so new words get 0, 1, 2 and so on, while a
            // repeated word keeps its first number.
            const auto [at, added] = ids.try_emplace(Unicode::nfc(word), static_cast<int32_t>(ids.size()));
            out.push_back(at->second);
        }
        return out;
    };
    Ids first = number(old);
    return {std::move(first), number(now)};
}

// L[i][j]: the length of a longest common subsequence of a[i...] and b[j...], row by row
// with m + 1 columns.
class Table {
public:
    // The extra last row and column stay 0, the length for an empty tail, so the fill can read i +
    // 1 and j + 1 without a bounds test.
    Table(const Ids& a, const Ids& b) : columns_(b.size() + 1), cells_((a.size() + 1) * columns_, 0) {
        // Runs backwards because each cell depends on the ones below and to the right.
        for (size_t i = a.size(); i-- > 0;) {
            for (size_t j = b.size(); j-- > 0;) {
                at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
    }
    int32_t operator()(size_t i, size_t j) const { return cells_[i * columns_ + j]; }

private:
    int32_t& at(size_t i, size_t j) { return cells_[i * columns_ + j]; }
    // Must stay declared before cells_, whose initializer reads it.
    size_t columns_;
    std::vector<int32_t> cells_;
};

// Callers pass at least one non-empty side; with both empty this would report an addition of
// nothing.
Change gap(size_t gi, size_t i, size_t gj, size_t j) {
    const Change::Kind kind = gi == i ? Change::Kind::added : gj == j ? Change::Kind::removed : Change::Kind::changed;
    return {.old = {static_cast<int64_t>(gi), static_cast<int64_t>(i)},
            .new_ = {static_cast<int64_t>(gj), static_cast<int64_t>(j)},
            .kind = kind};
}

// Divides instead of multiplying so that huge sizes cannot overflow: with m = 2000 the limit is
// 2000, so n = 2001 is over.
bool overCap(size_t n, size_t m) { return m != 0 && n > static_cast<size_t>(cap) / m; }

}  // namespace

std::string_view rawValue(Change::Kind kind) {
    switch (kind) {
        case Change::Kind::added: return "added";
        case Change::Kind::removed: return "removed";
        case Change::Kind::changed: return "changed";
    }
    return "changed";
}

std::optional<Change::Kind> changeKind(std::string_view raw) {
    for (auto kind : {Change::Kind::added, Change::Kind::removed, Change::Kind::changed}) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::u32string word;
    // Skips empty words, so leading or repeated white space adds nothing.
    auto close = [&] {
        if (!word.empty()) out.push_back(Unicode::utf8(word));
        word.clear();
    };
    for (char32_t scalar : Unicode::scalars(text)) {
        if (Unicode::isWhiteSpace(scalar)) {
            close();
        } else {
            word.push_back(scalar);
        }
    }
    // The last word may have no white space after it to close it.
    close();
    return out;
}

std::vector<Change> diff(const std::vector<std::string>& old, const std::vector<std::string>& now) {
    const size_t n = old.size(), m = now.size();
    const auto [a, b] = numbered(old, now);
    if (overCap(n, m)) {
        if (a == b) return {};
        return {gap(0, n, 0, m)};
    }
    const Table lcs(a, b);
    std::vector<Change> changes;
    // gi and gj mark where the open gap starts, just past the last match. For "a b c" against "a x
    // c", the walk passes x, then b, and the match on c closes one changed gap, [1, 2) on both
    // sides.
    size_t i = 0, j = 0, gi = 0, gj = 0;
    for (;;) {
        if (i < n && j < m && a[i] == b[j]) {
            if (gi < i || gj < j) changes.push_back(gap(gi, i, gj, j));
            gi = ++i;
            gj = ++j;
        } else if (i == n && j == m) {
            if (gi < i || gj < j) changes.push_back(gap(gi, i, gj, j));
            return changes;
        } else if (j == m) {
            ++i;
        } else if (i == n) {
            ++j;
        } else if (lcs(i, j + 1) < lcs(i + 1, j)) {
            ++i;  // on a tie the new word goes first
        } else {
            ++j;
        }
    }
}

}  // namespace larkspur::WordDiff
