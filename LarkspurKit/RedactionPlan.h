#pragma once
// What to black out in a document before it is shared: boxes the user marked on pages,
// and search terms whose occurrences are to go. Terms are matched ignoring case,
// diacritics and widths ("CAFE" finds "Café"). A plain value; no stored form.
#include "LarkspurKit/PageRect.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

class RedactionPlan {
public:
    struct Mark {
        int64_t page = 0;  // in the caller's own numbering
        PageRect box;      // as given, negative sizes included
        // Boxes are equal when they cover the same area: compared standardised.
        friend bool operator==(const Mark& a, const Mark& b);
    };

    // In the order added. Terms are kept as added, trimmed and composed (NFC).
    const std::vector<Mark>& marks() const { return marks_; }
    const std::vector<std::string>& terms() const { return terms_; }

    bool isEmpty() const { return marks_.empty() && terms_.empty(); }

    // Adds the mark unless the box is the null rectangle or, standardised, less than 1 point
    // wide or high (or not a number). Equal marks may be added more than once.
    void add(int64_t page, const PageRect& box);
    // Removes the mark at `index`; an index outside the marks does nothing.
    void removeMark(int64_t index);
    // Removes every mark and every term.
    void clear();

    // Adds the term without blanks and line breaks at its ends, unless it is then empty,
    // folds to nothing or folds to the same text as a term already there.
    void add(std::string_view term);
    // Removes every term equal to `term` as given (canonically equivalent; no trimming and
    // no folding).
    void remove(std::string_view term);

    // The text folded as terms and texts are compared: case, diacritics and widths ignored.
    static std::string folded(std::string_view text);

    // The pages with at least one mark, ascending, each once.
    std::vector<int64_t> markedPages() const;
    // The boxes marked on the page, in the order added.
    std::vector<PageRect> boxes(int64_t onPage) const;

    // Whether a term occurs in the text (folded, as a substring); false without terms.
    bool matches(std::string_view text) const;
    // The texts in which no term occurs; all of them without terms.
    std::set<std::string> unmatched(const std::set<std::string>& texts) const;

    friend bool operator==(const RedactionPlan&, const RedactionPlan&) = default;

private:
    std::vector<Mark> marks_;
    std::vector<std::string> terms_;

    std::vector<std::string> foldedTerms() const;
};

}  // namespace larkspur
