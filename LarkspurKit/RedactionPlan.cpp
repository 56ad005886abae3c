/*
 * Keeps the marks and search terms of a plan and answers which pages, boxes and texts they
 * concern. Terms are stored in the user's spelling and folded afresh for each comparison, while
 * texts are folded the same way before the substring search. The checks made on adding keep out
 * terms that fold to nothing, and the matching relies on that.
 */
#include "LarkspurKit/RedactionPlan.h"

#include "LarkspurKit/Blanks.h"
#include "LarkspurKit/Unicode.h"

#include <algorithm>

namespace larkspur {

namespace {

bool occursIn(const std::string& foldedText, const std::vector<std::string>& foldedTerms) {
    return std::ranges::any_of(foldedTerms,
                               [&](const std::string& term) { return foldedText.find(term) != std::string::npos; });
}

}  // namespace

bool operator==(const RedactionPlan::Mark& a, const RedactionPlan::Mark& b) {
    // A box drawn from the opposite corner, with negative sizes, equals the same area drawn
    // forwards.
    return a.page == b.page && a.box.standardised() == b.box.standardised();
}

void RedactionPlan::add(int64_t page, const PageRect& box) {
    if (box.isNull()) return;
    const PageRect area = box.standardised();
    // Written so that a size that is not a number fails too.
    if (!(area.width >= 1) || !(area.height >= 1)) return;
    // The standardised copy serves only the size check; the box is stored as it was given.
    marks_.push_back({.page = page, .box = box});
}

void RedactionPlan::removeMark(int64_t index) {
    // The index is signed, so a negative one is rejected before the comparison with the size.
    if (index < 0 || index >= static_cast<int64_t>(marks_.size())) return;
    marks_.erase(marks_.begin() + index);
}

void RedactionPlan::clear() {
    marks_.clear();
    terms_.clear();
}

void RedactionPlan::add(std::string_view term) {
    std::string trimmed = Unicode::nfc(Blanks::trimmedWithLineBreaks(term));
    if (trimmed.empty()) return;
    const std::string key = folded(trimmed);
    // A term of combining marks alone folds to nothing, which every text would "contain".
    if (key.empty()) return;
    // After "Café", adding "CAFE" changes nothing and the first spelling stays.
    if (std::ranges::any_of(terms_, [&](const std::string& present) { return folded(present) == key; })) return;
    terms_.push_back(std::move(trimmed));
}

// Stored terms are already composed, so composing the argument is enough for canonically
// equivalent spellings to match. Case still counts here: "cafe" does not remove "Café".
void RedactionPlan::remove(std::string_view term) { std::erase(terms_, Unicode::nfc(term)); }

std::string RedactionPlan::folded(std::string_view text) { return Unicode::searchFolded(text); }

std::vector<int64_t> RedactionPlan::markedPages() const {
    // The set both sorts the pages and drops repeats.
    std::set<int64_t> pages;
    for (const Mark& mark : marks_) pages.insert(mark.page);
    return {pages.begin(), pages.end()};
}

std::vector<PageRect> RedactionPlan::boxes(int64_t onPage) const {
    std::vector<PageRect> out;
    for (const Mark& mark : marks_)
        if (mark.page == onPage) out.push_back(mark.box);
    return out;
}

bool RedactionPlan::matches(std::string_view text) const { return occursIn(folded(text), foldedTerms()); }

std::set<std::string> RedactionPlan::unmatched(const std::set<std::string>& texts) const {
    // Folded once here and reused for every text, which calling matches() for each text would not
    // do.
    const std::vector<std::string> terms = foldedTerms();
    std::set<std::string> out;
    for (const std::string& text : texts)
        if (!occursIn(folded(text), terms)) out.insert(text);
    return out;
}

std::vector<std::string> RedactionPlan::foldedTerms() const {
    std::vector<std::string> out;
    for (const std::string& term : terms_) out.push_back(folded(term));
    return out;
}

}  // namespace larkspur
