#pragma once
// A long list of rows the user can tick and open, whose scrolling, row recycling,
// selection and keys belong to a list view while the caller draws each row. This is its
// logic, free of any view: the coordinator decides whether new rows need a full reload or
// only a redraw of the row views the list holds, keeps the list's selection and the
// caller's chosen row in step, scrolls once to each new target, and maps keys to
// actions. It talks to the list only through TableOps, so it runs against a substitute.
//
// Everything runs on the main thread.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace larkspur::ui {

// ID: the rows' identifiers (equality-comparable and hashable). RowsKey: the rows key, which
// stands for the identity of the whole row list when the caller gives one.
template <class ID, class RowsKey = std::string>
struct TickTable {
    struct Row {
        ID id;
        std::string kind;   // rows of one kind share recycled row views
        double height = 0;  // used only without a fixed row height

        bool operator==(const Row&) const = default;
    };

    // The rows, held by reference so that handing a new value on copies no list.
    struct RowsBox {
        std::vector<Row> rows;
    };

    // What a row view shows: the row's identifier and the caller's revision.
    struct Fill {
        ID id;
        int64_t revision = 0;

        bool operator==(const Fill&) const = default;
    };

    // The chosen row, read and written.
    struct Chosen {
        std::function<std::optional<ID>()> get;
        std::function<void(const std::optional<ID>&)> set;
    };

    // A row view the list holds.
    class Cell {
    public:
        virtual ~Cell() = default;
        virtual void show(const Fill& fill) = 0;
    };

    // What the coordinator asks of the list. Row indexes count from 0; -1 is no row.
    class TableOps {
    public:
        virtual ~TableOps() = default;
        // The row count the list knows, as of its last reload or count note.
        virtual int numberOfRows() const = 0;
        // Forgets every row view and asks again for the count and every row.
        virtual void reloadData() = 0;
        // Asks again for the count only: rows are added or dropped at the end.
        virtual void noteNumberOfRowsChanged() = 0;
        virtual int selectedRow() const = 0;
        // Selects exactly `row`. Reports the selection change back as any selection does.
        virtual void selectRow(int row) = 0;
        virtual void deselectAll() = 0;
        virtual void scrollRowToVisible(int row) = 0;
        // The row of the click being handled (-1 for the empty area below the rows).
        virtual int clickedRow() const = 0;
        // Each row view the list holds, visible or prepared, with its row index; the view
        // is null when it is not one of the table's cells.
        virtual void forEachHeldCell(const std::function<void(int row, Cell* cell)>& visit) = 0;
    };

    // The value the caller hands in at each update.
    std::shared_ptr<RowsBox> box = std::make_shared<RowsBox>();
    std::optional<double> rowHeight;  // one height for every row; none: each row its own
    std::optional<RowsKey> rowsKey;
    int64_t revision = 0;
    Chosen chosen;
    bool selects = true;  // whether the user may select rows by clicking and arrow keys
    std::optional<ID> scrollTo;
    std::function<void(const ID&)> onTick;
    std::function<void(const ID&)> onOpen;

    // The keys the coordinator acts on; any other key is the list's.
    enum class Key { returnKey, enter, space, down, up, other };
    // The modifiers held with a key.
    struct Modifiers {
        bool shift = false;
        bool control = false;
        bool option = false;   // Alt
        bool command = false;  // Meta
    };

    class Coordinator;
};

template <class ID, class RowsKey>
class TickTable<ID, RowsKey>::Coordinator {
public:
    using Value = TickTable<ID, RowsKey>;

    // `varyingHeights`: the coordinator answers each row's height, which the list has
    // no fixed value for (the value it is made for has no row height).
    explicit Coordinator(bool varyingHeights) : varying_(varyingHeights) {}
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Builds on a new list: adopts `value`, reloads and selects its chosen row. Scrolling
    // waits for the next update.
    void attach(TableOps& table, const Value& value) {
        table_ = &table;
        adopt(value);
        table.reloadData();
        syncSelection();
    }
    // The list is gone: every operation does nothing from now on.
    void detach() { table_ = nullptr; }

    bool varyingHeights() const { return varying_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<Value>& spec() const { return spec_; }

    // The index of the first row with `id`, or none.
    std::optional<int> index(const ID& id) {
        if (!placeMade_) {
            placeMade_.emplace();
            for (int i = 0; i < static_cast<int>(rows_.size()); ++i) placeMade_->try_emplace(rows_[i].id, i);
        }
        const auto found = placeMade_->find(id);
        if (found == placeMade_->end()) return std::nullopt;
        return found->second;
    }

    // Whether `value` holds other rows than those adopted: decided by its rows key alone
    // when it has one, else by comparing the rows one by one.
    bool rowsChanged(const Value& value) const {
        if (value.rowsKey) return value.rowsKey != rowsKey_;
        return value.box->rows != rows_;
    }

    void adopt(const Value& value) {
        if (rowsChanged(value)) {
            rows_ = value.box->rows;
            rowsKey_ = value.rowsKey;
            placeMade_.reset();
        }
        spec_ = value;
    }

    // Each new value: reloads only when the rows changed and cannot be changed in place;
    // otherwise redraws the row views the list holds.
    void update(const Value& value) {
        if (!table_) return;
        if (rowsChanged(value)) {
            const bool inPlace = !varying_ || sameShape(value.box->rows);
            adopt(value);
            settingSelection_ = true;
            if (inPlace) {
                if (table_->numberOfRows() != count()) table_->noteNumberOfRowsChanged();
                settingSelection_ = false;
                refreshVisible();
            } else {
                table_->reloadData();
                settingSelection_ = false;
            }
        } else {
            adopt(value);
            refreshVisible();
        }
        syncSelection();
        scroll(value.scrollTo);
    }

    void refreshVisible() {
        if (!table_ || !spec_) return;
        table_->forEachHeldCell([this](int row, Cell* cell) {
            if (row >= 0 && row < count() && cell) cell->show(Fill{.id = rows_[row].id, .revision = spec_->revision});
        });
    }

    // Selects the chosen row in the list (the first of an identifier held twice), or
    // nothing when no row has it. Never writes the choice back.
    void syncSelection() {
        if (!table_) return;
        int target = -1;
        if (spec_) {
            if (const auto id = spec_->chosen.get ? spec_->chosen.get() : std::nullopt)
                target = index(*id).value_or(-1);
        }
        if (target == table_->selectedRow()) return;
        settingSelection_ = true;
        if (target == -1)
            table_->deselectAll();
        else
            table_->selectRow(target);
        settingSelection_ = false;
    }

    std::optional<ID> selectedID() const {
        if (!table_) return std::nullopt;
        const int row = table_->selectedRow();
        if (row < 0 || row >= count()) return std::nullopt;
        return rows_[row].id;
    }

    // The answers to the list.
    int numberOfRows() const { return count(); }
    // What the view of `row` shows; none before the first value.
    std::optional<Fill> fill(int row) const {
        if (!spec_ || row < 0 || row >= count()) return std::nullopt;
        return Fill{.id = rows_[row].id, .revision = spec_->revision};
    }
    double heightOfRow(int row) const { return rows_.at(row).height; }
    bool shouldSelectRow(int /*row*/) const { return spec_ ? spec_->selects : true; }

    // The list's selection changed: a change the user made reaches the chosen row.
    void selectionDidChange() {
        if (settingSelection_ || !spec_) return;
        const std::optional<ID> selected = selectedID();
        const std::optional<ID> chosen = spec_->chosen.get ? spec_->chosen.get() : std::nullopt;
        if (selected != chosen && spec_->chosen.set) spec_->chosen.set(selected);
    }

    void doubleClicked() {
        if (!table_ || !spec_) return;
        const int row = table_->clickedRow();
        if (row >= 0 && row < count() && spec_->onOpen) spec_->onOpen(rows_[row].id);
    }

    // Whether the key was taken; a key with Control, Option or Command held is the
    // list's, and so is every key but Return, Enter, Space and the up and down arrows.
    bool keyDown(typename Value::Key key, typename Value::Modifiers modifiers) {
        if (!table_ || modifiers.control || modifiers.option || modifiers.command) return false;
        switch (key) {
            case Value::Key::returnKey:
            case Value::Key::enter:
                open();
                return true;
            case Value::Key::space:
                tick();
                return true;
            case Value::Key::down:
                move(1);
                return true;
            case Value::Key::up:
                move(-1);
                return true;
            case Value::Key::other:
                return false;
        }
        return false;
    }

    // Moves the selection by `delta` rows within the list; the first row when none is
    // selected.
    void move(int delta) {
        if (!table_ || rows_.empty() || (spec_ && !spec_->selects)) return;
        const int selected = table_->selectedRow();
        const int target = selected < 0 ? 0 : std::max(std::min(selected + delta, count() - 1), 0);
        table_->selectRow(target);
        table_->scrollRowToVisible(target);
    }

    void tick() {
        const auto id = selectedID();
        if (id && spec_ && spec_->onTick) spec_->onTick(*id);
    }

    void open() {
        const auto id = selectedID();
        if (id && spec_ && spec_->onOpen) spec_->onOpen(*id);
    }

private:
    int count() const { return static_cast<int>(rows_.size()); }

    // Whether `rows` has as many rows as those held, each of the same height and kind.
    bool sameShape(const std::vector<Row>& rows) const {
        return std::ranges::equal(rows, rows_, [](const Row& a, const Row& b) {
            return a.height == b.height && a.kind == b.kind;
        });
    }

    // Scrolls once to each new target; a target without a row is tried again later.
    void scroll(const std::optional<ID>& target) {
        if (!target || target == scrolledTo_) return;
        if (const auto row = index(*target)) {
            scrolledTo_ = target;
            table_->scrollRowToVisible(*row);
        }
    }

    TableOps* table_ = nullptr;
    std::vector<Row> rows_;
    std::optional<RowsKey> rowsKey_;
    std::optional<std::unordered_map<ID, int>> placeMade_;
    std::optional<Value> spec_;
    std::optional<ID> scrolledTo_;
    bool settingSelection_ = false;
    const bool varying_;
};

}  // namespace larkspur::ui
