/*
 * Converts rule results into types QML can read and gathers a turn's assignments into one
 * announcement. A concern's assignment arrives through StatusField::tell, touch marks the affected
 * values, and a queued call announces them once control returns to the event loop.
 */
#include "Orrery/model/Status.h"
#include "Orrery/model/Published.h"

#include <QMetaObject>

#include <algorithm>

namespace orrery::hub {

namespace {

template <class Texts>
QStringList textList(const Texts& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& line : texts) list.append(QString::fromStdString(line));
    return list;
}

QString textOr(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

}  // namespace

FootLine FootLine::of(const Foot& foot) {
    return {.line = QString::fromStdString(foot.line),
            .busy = foot.busy,
            .measured = foot.value.has_value(),
            .value = foot.value.value_or(0),
            .pause = textOr(foot.pause),
            .note = textOr(foot.note),
            .enabled = foot.enabled,
            .label = textOr(foot.label)};
}

QVariant Status::shown(const std::vector<std::string>& texts) { return textList(texts); }
QVariant Status::shown(const std::set<std::string>& texts) { return textList(texts); }

// tell() hands its bits to touch, so a narrower type there could lose fields.
static_assert(std::is_same_v<decltype(StatusField::field), Status::Fields>);

void StatusField::tell() const { status->touch(field); }

void Status::touch(Fields fields) {
    values_.touch(fields);
    // Three touches in one turn mark values three times but queue one call.
    if (announcing_) return;
    announcing_ = true;
    // Once per turn: every assignment of this turn is announced together, after them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before announcing, so a touch made by a change handler queues another
            // announcement instead of being lost.
            announcing_ = false;
            values_.announce();
        },
        Qt::QueuedConnection);
}

int64_t Status::evaluations(std::string_view name) const {
    const auto found = std::ranges::find(named_, name, &std::pair<std::string_view, std::size_t>::first);
    if (found == named_.end()) return -1;
    return values_.evaluations(found->second);
}

}  // namespace orrery::hub
