/*
 * Reads the hero scene from a QML map and keeps the values its drawing binds to. sceneFromQml()
 * accepts a map only as a whole: one missing or unfit part means no scene. setScene() compares the
 * result with the scene it holds, carries the marks forward and derives the pieces anew. The
 * getters for the drawing's state read what is stored there, so they agree with each other once
 * changed() is emitted.
 */
#include "Orrery/views/SceneValue.h"

#include "Orrery/views/SceneCloudPath.h"
#include "Orrery/views/SceneFromQml.h"
#include "Orrery/views/core/SceneArt.h"
#include "OrreryCore/texts/WordsHero.h"

#include <QPointF>

namespace orrery::views {

namespace {

using Step = SteadScene::Step;

// The type must match exactly, so a number is not turned into text. A missing key gives an invalid
// value, which is no string either.
std::optional<std::string> textAt(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString().toStdString();
}

// Converts instead of matching the type, since a number from QML can arrive as an int or a double.
// What cannot be converted clears `ok`.
std::optional<int64_t> countAt(const QVariantMap& map, const char* key) {
    bool ok = false;
    const QVariant value = map.value(QLatin1String(key));
    const qint64 count = value.toLongLong(&ok);
    if (!value.isValid() || !ok) return std::nullopt;
    return count;
}

// A kind counts only together with the fields it needs. One that lacks a field matches none of the
// later names and ends at the final nullopt: "copying" with done 3 and total 10 but no drive gives
// no step, while adding the drive gives Copying.
std::optional<Step> stepFrom(const QVariant& value) {
    const QVariantMap map = value.toMap();
    const QString kind = map.value(QStringLiteral("kind")).toString();
    // Read once for the kinds that name a drive; the others ignore it, present or not.
    const auto drive = textAt(map, "drive");
    if (kind == QLatin1String("plugIn") && drive) return Step{Step::PlugIn{*drive}};
    if (kind == QLatin1String("backsUpTo") && drive) return Step{Step::BacksUpTo{*drive}};
    if (kind == QLatin1String("needsLook"))
        if (const auto count = countAt(map, "count")) return Step{Step::NeedsLook{*count}};
    if (kind == QLatin1String("ready")) {
        const auto photos = countAt(map, "photos");
        const auto videos = countAt(map, "videos");
        if (photos && videos) return Step{Step::Ready{.photos = *photos, .videos = *videos}};
    }
    if (kind == QLatin1String("copying")) {
        const auto done = countAt(map, "done");
        const auto total = countAt(map, "total");
        if (done && total && drive) return Step{Step::Copying{.done = *done, .total = *total, .drive = *drive}};
    }
    if (kind == QLatin1String("done"))
        if (const auto total = countAt(map, "total"); total && drive) return Step{Step::Done{.total = *total, .drive = *drive}};
    if (kind == QLatin1String("allowAccess")) return Step{Step::AllowAccess{}};
    if (kind == QLatin1String("accessOff")) return Step{Step::AccessOff{}};
    if (kind == QLatin1String("chooseDrive")) return Step{Step::ChooseDrive{}};
    if (kind == QLatin1String("anotherDrive")) return Step{Step::AnotherDrive{}};
    if (kind == QLatin1String("accessRestricted")) return Step{Step::AccessRestricted{}};
    if (kind == QLatin1String("stopped")) return Step{Step::Stopped{}};
    if (kind == QLatin1String("empty")) return Step{Step::Empty{}};
    if (kind == QLatin1String("starting")) return Step{Step::Starting{}};
    return std::nullopt;
}

// Names match exactly, case included. An unknown or missing one gives no lamp, not `off`, and so
// rejects the scene.
std::optional<SteadScene::Lamp> lampFrom(const QVariant& value) {
    const QString name = value.toString();
    if (name == QLatin1String("off")) return SteadScene::Lamp::off;
    if (name == QLatin1String("on")) return SteadScene::Lamp::on;
    if (name == QLatin1String("done")) return SteadScene::Lamp::done;
    if (name == QLatin1String("problem")) return SteadScene::Lamp::problem;
    return std::nullopt;
}

// Takes a real bool only: neither 0 nor the text "false" counts as a flag.
std::optional<bool> flagAt(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

QVariantMap pointOf(const ScenePoint& point) { return {{"x", point.x}, {"y", point.y}}; }

}  // namespace

std::optional<SteadScene> sceneFromQml(const QVariant& value) {
    // A value that is no map becomes an empty one here, so the lookups below find nothing and the
    // result is none.
    const QVariantMap map = value.toMap();
    const auto step = stepFrom(map.value(QStringLiteral("step")));
    const auto lamp = lampFrom(map.value(QStringLiteral("lamp")));
    const auto streams = flagAt(map, "streams");
    const auto dimmed = flagAt(map, "dimmed");
    const auto running = flagAt(map, "running");
    if (!step || !lamp || !streams || !dimmed || !running) return std::nullopt;
    return SteadScene{.step = *step, .streams = *streams, .lamp = *lamp, .dimmed = *dimmed, .running = *running};
}

// `pieces` belong to the `scene` and `marks` beside them, and setScene() renews them whenever the
// scene changes. Without a scene they are built from a default SteadScene, so the getters have
// values from the start.
struct SceneValue::State {
    std::optional<SteadScene> scene;
    SceneMarks marks;
    ScenePieces pieces = scenePieces(SteadScene{}, {});
};

SceneValue::SceneValue(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {}

// Defaulted here, where State is complete: the unique_ptr needs the full type to delete it.
SceneValue::~SceneValue() = default;

// The views::sceneChanged called below is the free function; without the qualifier the name would
// mean this class's signal.
void SceneValue::setScene(const QVariant& value) {
    std::optional<SteadScene> now = sceneFromQml(value);
    value_ = value;
    // Sent for each assignment, even of an equal scene. The pieces are still the old ones at this
    // point; changed() tells when they are new.
    emit sceneChanged();
    State& state = *state_;
    // Two values that cannot be read both give none and count as equal, so going from one to the
    // other changes nothing.
    if (now == state.scene) return;
    // Only a change from one scene to another moves the marks: never the first scene.
    if (state.scene && now) state.marks = views::sceneChanged(state.marks, *state.scene, *now);
    // The marks above compare the old scene with the new one, so the old one is replaced only now;
    // the pieces come last, as they are built from both. When the scene goes away the marks stay,
    // and the next scene counts as a first one.
    state.scene = std::move(now);
    state.pieces = scenePieces(state.scene.value_or(SteadScene{}), state.marks);
    emit changed();
}

// Empty without a scene, unlike the pieces, which then fall back to a default scene: no words
// appear that no scene asked for.
QString SceneValue::headline() const {
    return state_->scene ? QString::fromStdString(Words::hero(state_->scene->step)) : QString();
}

bool SceneValue::lit() const { return state_->pieces.lit; }
bool SceneValue::streams() const { return state_->pieces.streamsFlow; }
double SceneValue::streamOpacity() const { return state_->pieces.streamOpacity; }
double SceneValue::accentFill() const { return state_->pieces.accentFill; }
bool SceneValue::breathes() const { return state_->pieces.breathes; }
bool SceneValue::dotGlows() const { return state_->pieces.dotGlows; }
double SceneValue::artOpacity() const { return state_->pieces.opacity; }
bool SceneValue::drewDone() const { return state_->marks.drewDone; }
bool SceneValue::finishing() const { return state_->marks.finishing; }

// QML receives the enumerator as text, so bindings that compare with these strings depend on their
// exact spelling; the same holds for dotColour().
QString SceneValue::mark() const {
    switch (state_->pieces.mark) {
        case ScenePieces::Mark::dot: return QStringLiteral("dot");
        case ScenePieces::Mark::drawnCheck: return QStringLiteral("drawnCheck");
        case ScenePieces::Mark::stillBadge: return QStringLiteral("stillBadge");
    }
    return {};
}

QString SceneValue::dotColour() const {
    switch (state_->pieces.dotColour) {
        case ScenePieces::DotColour::accent: return QStringLiteral("accent");
        case ScenePieces::DotColour::danger: return QStringLiteral("danger");
        case ScenePieces::DotColour::tertiary: return QStringLiteral("tertiary");
    }
    return {};
}

QVariantMap SceneValue::streamPath() const {
    // The points lie in a fixed frame of 176 by 64; drawn at another size, they have to be scaled
    // by the caller.
    const StreamPath path = StreamPath::in({0, 0, 176, 64});
    return {{"start", pointOf(path.start)}, {"control", pointOf(path.control)}, {"end", pointOf(path.end)}};
}

// Uses the function SceneShape paints its cloud with, so the two outlines agree when that item's
// frame is 72 by 42, which means an item of 96 by 66.
QString SceneValue::cloudPathData() const { return svgPathData(sceneCloudPath(QRectF(0, 0, 72, 42))); }

}  // namespace orrery::views
