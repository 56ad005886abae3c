#pragma once
// Values computed from a model's state, published to views. A value is computed again only
// when a field it reads was assigned (reading a value computes it first when it is stale,
// so that a read never sees an old one), and is announced at most once per `announce()`, and
// only when it differs from what it was. The owner calls `touch` with each assignment and
// `announce` once per turn of its event loop after one. Main thread only.
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orrery {

class DerivedValues {
public:
    // A set of the model's fields, one bit each.
    using Fields = uint64_t;
    static constexpr Fields allFields = ~Fields{0};

    // How a value of type T becomes one QML reads.
    template <class T>
    using Show = QVariant (*)(const T&);

    // Adds a value: `rule` computes it from the state, `reads` names the fields it depends
    // on, `show` makes it a value QML reads, and `changed` tells views. Its index.
    // `atOnce` values are computed again as soon as a field they read is assigned, and told
    // then when they differ, rather than with the turn's announcement.
    template <class T>
    std::size_t add(std::function<T()> rule, Fields reads, Show<T> show, std::function<void()> changed,
                    bool atOnce = false) {
        auto value = std::make_unique<Value<T>>(std::move(rule), std::move(show));
        value->reads = reads;
        value->changed = std::move(changed);
        value->atOnce = atOnce;
        return place(std::move(value));
    }

    // Drops the value at `index`: it is computed and announced no more. Its index may be
    // given to a value added later, so that windows opened and closed many times leave no
    // trail of empty places behind them.
    void remove(std::size_t index) {
        if (!values_[index]) return;
        values_[index].reset();
        free_.push_back(index);
    }

    // The fields were assigned: the values that read them are stale.
    void touch(Fields fields) {
        for (auto& value : values_)
            if (value && (value->reads & fields)) value->stale = true;
        for (std::size_t at = 0; at < values_.size(); ++at) {
            Entry* value = values_[at].get();
            if (!value || !value->atOnce || !value->stale) continue;
            value->refresh();
            tell(*value);
        }
    }
    // The value at `index` as QML reads it, computed first when stale.
    QVariant read(std::size_t index) {
        Entry& value = *values_[index];
        value.refresh();
        if (!value.shown.isValid() && !value.shownAbsent) {
            value.shown = value.show();
            value.shownAbsent = !value.shown.isValid();
        }
        return value.shown;
    }
    // The value at `index` as C++ reads it, computed first when stale.
    template <class T>
    const T& value(std::size_t index) {
        auto& entry = static_cast<Value<T>&>(*values_[index]);
        entry.refresh();
        return entry.value;
    }
    // Computes what is stale and tells the views of each value that differs from the last
    // one announced. A view told may add or drop values meanwhile: those added are announced
    // from their next change, those dropped are not told.
    void announce() {
        for (auto& value : values_)
            if (value) value->refresh();
        for (std::size_t at = 0; at < values_.size(); ++at)
            if (Entry* value = values_[at].get()) tell(*value);
    }
    // How many times the value at `index` was computed.
    int64_t evaluations(std::size_t index) const { return values_[index]->evaluations; }

private:
    struct Entry {
        virtual ~Entry() = default;
        // Computes the value; whether it differs from the one before.
        virtual bool compute() = 0;
        virtual QVariant show() const = 0;
        void refresh() {
            if (!stale) return;
            stale = false;
            ++evaluations;
            if (compute()) {
                unannounced = true;
                shown = QVariant();
                shownAbsent = false;
            }
        }
        Fields reads = 0;
        std::function<void()> changed;
        bool atOnce = false;
        bool stale = true;
        bool unannounced = false;
        QVariant shown;
        bool shownAbsent = false;
        int64_t evaluations = 0;
    };
    template <class T>
    struct Value final : Entry {
        Value(std::function<T()> rule, Show<T> show) : rule(std::move(rule)), shower(show) {}
        bool compute() override {
            T next = rule();
            if (has && next == value) return false;
            value = std::move(next);
            has = true;
            return true;
        }
        QVariant show() const override { return shower(value); }
        std::function<T()> rule;
        Show<T> shower;
        T value{};
        bool has = false;
    };

    // Tells the views of the value when it changed since it was last announced.
    static void tell(Entry& value) {
        if (!value.unannounced) return;
        value.unannounced = false;
        // A copy: the listener may drop this very value while it is told.
        if (const std::function<void()> changed = value.changed) changed();
    }

    // Puts a new value in a place a dropped one left, or at the end; its index.
    std::size_t place(std::unique_ptr<Entry> value) {
        if (free_.empty()) {
            values_.push_back(std::move(value));
            return values_.size() - 1;
        }
        const std::size_t index = free_.back();
        free_.pop_back();
        values_[index] = std::move(value);
        return index;
    }

    std::vector<std::unique_ptr<Entry>> values_;
    // The places of dropped values, to be given again.
    std::vector<std::size_t> free_;
};

}  // namespace orrery
