#pragma once
// The selection state of a list worked with the keyboard and the mouse: a current row
// (the keyboard cursor), the selected rows and the anchor shift-extended ranges start
// from. In a highlight list moving the cursor selects the row it lands on; in a ticks
// list every row has a tick box, ticks are independent of the cursor, moving never
// unticks and ranges add to the ticks. Ticks may stand on rows that are not shown (a
// filter hid them).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace larkspur {

template <class Row>
struct ListSelection {
    enum class Kind { highlight, ticks };

    Kind kind = Kind::highlight;
    std::vector<Row> rows;        // as the list shows them now
    std::optional<Row> current;   // the cursor
    std::unordered_set<Row> selected;
    std::optional<Row> anchor;    // where a shift-extended range starts

    explicit ListSelection(Kind kind) : kind(kind) {}

    // The position of the current row among the rows.
    std::optional<size_t> index() const { return current ? position(*current) : std::nullopt; }

    // The selected rows among the rows, in row order.
    std::vector<Row> ordered() const {
        std::vector<Row> out;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), [&](const Row& row) { return isSelected(row); });
        return out;
    }

    // Takes new rows and repairs the cursor, the anchor and (in a highlight list) the
    // selection; ticks are never touched.
    void update(std::vector<Row> newRows) {
        rows = std::move(newRows);
        const bool keepsCurrent = current && position(*current);
        if (kind == Kind::ticks) {
            if (!keepsCurrent) restart();
            return;
        }
        std::erase_if(selected, [&](const Row& row) { return !position(row); });
        if (!keepsCurrent) {
            restart();
            selected.clear();
            if (current) selected.insert(*current);
        } else if (selected.empty()) {
            selected.insert(*current);
        }
    }

    // Makes `row` current; `extending`, selects from the anchor to it (a highlight list
    // then selects exactly that range, a ticks list adds it) and keeps the anchor.
    void moveTo(const Row& row, bool extending) {
        current = row;
        if (extending) {
            const Row from = anchor.value_or(row);
            const auto i = position(from), j = position(row);
            if (i && j) {
                if (kind == Kind::highlight) selected.clear();
                for (size_t k = std::min(*i, *j); k <= std::max(*i, *j); ++k) selected.insert(rows[k]);
                return;
            }
        }
        anchor = row;
        if (kind == Kind::highlight) selected = {row};
    }

    // Moves the cursor by `offset` rows, kept within the rows; from the first row when
    // there is no cursor.
    void move(int64_t offset, bool extend) {
        if (rows.empty()) return;
        const int64_t last = static_cast<int64_t>(rows.size()) - 1;
        const int64_t target = std::clamp(static_cast<int64_t>(index().value_or(0)) + offset, int64_t{0}, last);
        moveTo(rows[static_cast<size_t>(target)], extend);
    }

    // To the first row (`top`) or the last.
    void moveToEnd(bool top, bool extend) {
        if (rows.empty()) return;
        moveTo(top ? rows.front() : rows.back(), extend);
    }

    // A click on `row`: shift extends (before command); command toggles; neither moves.
    void click(const Row& row, bool shift, bool command) {
        if (!position(row)) return;
        if (shift) return moveTo(row, true);
        if (!command) return moveTo(row, false);
        if (kind == Kind::ticks) {
            if (!selected.erase(row)) selected.insert(row);
        } else if (isSelected(row) && selected.size() >= 2) {
            selected.erase(row);
            current = nearestSelected(*position(row));
            anchor = current;
            return;
        } else {
            selected.insert(row);  // the last selected row cannot be toggled off
        }
        current = row;
        anchor = row;
    }

    void toggle(const Row& row) { click(row, false, true); }

    // Moves to `row` when it is shown.
    void set(const Row& row) {
        if (position(row)) moveTo(row, false);
    }

    // Selects the rows `accepts` takes (a highlight list exactly those, a ticks list adds
    // them); without a cursor, the first row becomes current.
    void selectAll(const std::function<bool(const Row&)>& accepts) {
        if (kind == Kind::highlight) selected.clear();
        for (const Row& row : rows) {
            if (accepts(row)) selected.insert(row);
        }
        if (!current && !rows.empty()) current = rows.front();
    }

    // A highlight list keeps just the current row; a ticks list loses every tick.
    void selectNone() {
        selected.clear();
        if (kind == Kind::highlight && current) selected.insert(*current);
        anchor = current;
    }

    // Flips every shown row; entries for rows not shown stay.
    void invert() {
        std::unordered_set<Row> flipped;
        for (const Row& row : selected) {
            if (!position(row)) flipped.insert(row);
        }
        for (const Row& row : rows) {
            if (!isSelected(row)) flipped.insert(row);
        }
        selected = std::move(flipped);
        if (kind == Kind::highlight && (!current || !isSelected(*current))) {
            const auto now = ordered();
            current = now.empty() ? std::nullopt : std::optional<Row>(now.front());
        }
        anchor = current;
    }

    friend bool operator==(const ListSelection&, const ListSelection&) = default;

private:
    std::optional<size_t> position(const Row& row) const {
        const auto found = std::find(rows.begin(), rows.end(), row);
        if (found == rows.end()) return std::nullopt;
        return static_cast<size_t>(found - rows.begin());
    }

    bool isSelected(const Row& row) const { return selected.contains(row); }

    // The cursor on the first row, or none, and the anchor with it.
    void restart() {
        current = rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
        anchor = current;
    }

    // The selected row nearest to position `from`; on a tie the earlier one.
    std::optional<Row> nearestSelected(size_t from) const {
        std::optional<Row> best;
        size_t bestDistance = 0;
        for (size_t k = 0; k < rows.size(); ++k) {
            if (!isSelected(rows[k])) continue;
            const size_t distance = k > from ? k - from : from - k;
            if (!best || distance < bestDistance) {
                best = rows[k];
                bestDistance = distance;
            }
        }
        return best;
    }
};

}  // namespace larkspur
