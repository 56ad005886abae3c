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

    // Adds a value: `rule` computes it from the state, `reads` names the fields it depends
    // on, `show` makes it a value QML reads, and `changed` tells views. Its index.
    template <class T>
    std::size_t add(std::function<T()> rule, Fields reads, std::function<QVariant(const T&)> show,
                    std::function<void()> changed) {
        values_.push_back(std::make_unique<Value<T>>(std::move(rule), std::move(show)));
        values_.back()->reads = reads;
        values_.back()->changed = std::move(changed);
        return values_.size() - 1;
    }

    // The fields were assigned: the values that read them are stale.
    void touch(Fields fields) {
        for (auto& value : values_)
            if (value->reads & fields) value->stale = true;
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
    // Computes what is stale and tells the views of each value that differs from the last
    // one announced.
    void announce() {
        for (auto& value : values_) value->refresh();
        for (auto& value : values_) {
            if (!value->unannounced) continue;
            value->unannounced = false;
            if (value->changed) value->changed();
        }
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
        bool stale = true;
        bool unannounced = false;
        QVariant shown;
        bool shownAbsent = false;
        int64_t evaluations = 0;
    };
    template <class T>
    struct Value final : Entry {
        Value(std::function<T()> rule, std::function<QVariant(const T&)> show)
            : rule(std::move(rule)), shower(std::move(show)) {}
        bool compute() override {
            T next = rule();
            if (has && next == value) return false;
            value = std::move(next);
            has = true;
            return true;
        }
        QVariant show() const override { return shower(value); }
        std::function<T()> rule;
        std::function<QVariant(const T&)> shower;
        T value{};
        bool has = false;
    };

    std::vector<std::unique_ptr<Entry>> values_;
};

}  // namespace orrery
