/*
 * Counts a library's items into one box per creation year, then shortens the strip to a given
 * number of boxes. The count walks either the library's rows or the catalog's entries and feeds
 * each accepted item to one tally, which finds the box and decides between copying, done and
 * neither. The folding works on the finished strip and relies on its order, newest year first.
 */
#include "OrreryCore/texts/YearStrip.h"

#include "OrreryCore/catalog/Catalog.h"
#include "LarkspurKit/IdTable.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace orrery::YearStrip {

namespace {

// The assets the plan copies (moves and marks do not count). Views into the plan.
larkspur::IdTable<char> plannedCopies(const Plan* plan) {
    larkspur::IdTable<char> planned;
    if (!plan) return planned;
    for (const Action& action : plan->actions)
        if (const auto* copy = action.as<Action::Copy>()) planned.insert(copy->asset, 1);
    return planned;
}

// The boxes being counted, by year.
class Tally {
public:
    Tally(const Plan* plan, const Calendar& calendar, const std::set<std::string>& queued)
        : planned_(plannedCopies(plan)), calendar_(calendar), queued_(queued) {}

    // Counts one item; `entry` is its catalog entry, null when it has none.
    void add(const std::string& id, const std::optional<Date>& created, const CatalogEntry* entry) {
        YearBox& box = boxOf(created);
        ++box.items;
        // The plan is asked first, so a complete item that is copied again counts as copying and
        // not also as done. An item that passes neither test raises only the total.
        if (planned_.contains(id))
            ++box.copying;
        else if (entry && entry->complete && !entry->gone && !queued_.contains(id))
            ++box.done;
    }

    // Newest year first, the undated box last.
    std::vector<YearBox> strip() && {
        std::vector<YearBox> out;
        out.reserve(dated_.size() + 1);
        for (auto& [year, box] : dated_) out.push_back(std::move(box));
        if (undated_) out.push_back(std::move(*undated_));
        return out;
    }

private:
    YearBox& boxOf(const std::optional<Date>& created) {
        if (!created) {
            if (!undated_) undated_.emplace();
            return *undated_;
        }
        const int64_t year = calendar_.components(*created).year;
        auto [it, fresh] = dated_.try_emplace(year);
        // A new box starts without a year, which would mark it as undated, so the year is set as
        // soon as the box is made.
        if (fresh) it->second.year = year;
        return it->second;
    }

    larkspur::IdTable<char> planned_;
    const Calendar& calendar_;
    const std::set<std::string>& queued_;
    // The descending order puts the newest year first, so strip() needs no sort.
    std::map<int64_t, YearBox, std::greater<>> dated_;
    std::optional<YearBox> undated_;
};

void countLibrary(Tally& tally, const std::vector<AssetRow>& assets,
                  const std::map<std::string, CatalogEntry>& entries, bool includeHidden) {
    larkspur::IdTable<const CatalogEntry*> byId(entries.size());
    for (const auto& [id, entry] : entries) byId.insert(id, &entry);
    larkspur::IdTable<char> seen(assets.size());
    for (const AssetRow& row : assets) {
        if (row.hidden && !includeHidden) continue;
        // Tested after the hidden check, so that a skipped hidden row does not use up its
        // identifier and shut out a later shown row with the same one.
        if (!seen.insert(row.id, 1).second) continue;
        const CatalogEntry* const* entry = byId.find(row.id);
        tally.add(row.id, row.created, entry ? *entry : nullptr);
    }
}

void countCatalog(Tally& tally, const std::map<std::string, CatalogEntry>& entries, bool includeHidden) {
    for (const auto& [id, entry] : entries)
        if (!entry.gone && (includeHidden || !entry.asset.hidden)) tally.add(id, entry.asset.created, &entry);
}

void fold(YearBox& into, const YearBox& box) {
    into.items = Saturating::add(into.items, box.items);
    into.done = Saturating::add(into.done, box.done);
    into.copying = Saturating::add(into.copying, box.copying);
}

}  // namespace

std::vector<YearBox> count(const std::vector<AssetRow>* assets, const std::map<std::string, CatalogEntry>& entries,
                           const Plan* plan, bool includeHidden, const Calendar& calendar,
                           const std::set<std::string>& queued) {
    Tally tally(plan, calendar, queued);
    if (assets)
        countLibrary(tally, *assets, entries, includeHidden);
    else
        countCatalog(tally, entries, includeHidden);
    // strip() moves the boxes out, so the tally is spent after this call.
    return std::move(tally).strip();
}

std::vector<YearBox> boxes(const std::vector<YearBox>& boxes, int64_t limit) {
    if (limit < 2 || std::ssize(boxes) <= limit) return boxes;
    std::vector<YearBox> dated;
    std::vector<YearBox> undated;
    for (const YearBox& box : boxes) (box.year ? dated : undated).push_back(box);
    // One place is kept for the folded box and one for the undated box if present. With a limit of
    // 5 and seven dated boxes plus an undated one, room is 3: three years stay, the other four
    // fold into one, and the undated box makes five.
    const int64_t room = std::max<int64_t>(0, limit - 1 - std::ssize(undated));
    std::vector<YearBox> out;
    out.reserve(boxes.size());
    for (const YearBox& box : dated) {
        // The first box past the room opens the folded box and gives it its year, the newest of
        // those folded; later ones add only their counts.
        if (std::ssize(out) < room) {
            out.push_back(box);
        } else if (std::ssize(out) == room) {
            out.push_back(YearBox{.year = box.year, .items = box.items, .done = box.done, .copying = box.copying,
                                  .earlier = true});
        } else {
            fold(out.back(), box);
        }
    }
    out.insert(out.end(), undated.begin(), undated.end());
    return out;
}

}  // namespace orrery::YearStrip
