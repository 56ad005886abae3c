/*
 * Folds scene changes into two marks, and turns a scene plus those marks into the pieces to draw.
 * sceneChanged takes its previous result back in, and scenePieces uses the marks to pick between
 * the drawn check and the still badge. The cloud and stream geometry depends only on the rectangle
 * passed in.
 */
#include "Orrery/views/core/SceneArt.h"

#include <algorithm>

namespace orrery::views {

using Lamp = SteadScene::Lamp;

SceneMarks sceneChanged(SceneMarks marks, const SteadScene& old, const SteadScene& now) {
    if (old.running && !now.running) marks.finishing = true;
    if (now.lamp == Lamp::done) {
        // A run that ends straight into done sets and uses up finishing within this one call. The
        // or keeps drewDone through further done scenes, when finishing is already false.
        marks.drewDone = marks.drewDone || marks.finishing;
        marks.finishing = false;
    } else {
        marks.drewDone = false;
        // A new run, or a run that ended badly, is no longer on its way to a finish.
        if (now.running || now.lamp == Lamp::problem) marks.finishing = false;
    }
    return marks;
}

SceneCloud SceneCloud::in(const SceneRect& frame) {
    const double sx = frame.width / 84;
    const double sy = frame.height / 54;
    const auto at = [&](double x, double y, double w, double h) {
        return SceneRect{.x = frame.x + x * sx, .y = frame.y + y * sy, .width = w * sx, .height = h * sy};
    };
    // Taking the smaller scale keeps the corner radius within half the base's height, 11 of 22,
    // when the frame is stretched unevenly.
    return SceneCloud{.ellipses = {at(0, 14, 38, 38), at(19, 0, 48, 48), at(48, 18, 36, 36)},
                      .base = at(0, 32, 84, 22),
                      .baseRadius = 11 * std::min(sx, sy)};
}

SceneRect SceneCloud::bounds() const {
    double left = base.x;
    double top = base.y;
    double right = base.x + base.width;
    double bottom = base.y + base.height;
    for (const SceneRect& e : ellipses) {
        left = std::min(left, e.x);
        top = std::min(top, e.y);
        right = std::max(right, e.x + e.width);
        bottom = std::max(bottom, e.y + e.height);
    }
    return {.x = left, .y = top, .width = right - left, .height = bottom - top};
}

StreamPath StreamPath::in(const SceneRect& canvas) {
    // Only the canvas's origin counts; the offsets are not scaled to its width or height.
    return StreamPath{.start = {.x = canvas.x + 74, .y = canvas.y + 28},
                      .control = {.x = canvas.x + 110, .y = canvas.y + 0},
                      .end = {.x = canvas.x + 138, .y = canvas.y + 32}};
}

ScenePieces scenePieces(const SteadScene& scene, SceneMarks marks) {
    ScenePieces pieces;
    pieces.lit = scene.lamp == Lamp::on || scene.lamp == Lamp::done;
    pieces.streamOpacity = pieces.lit ? 1 : 0.4;
    pieces.streamsFlow = scene.streams;
    pieces.accentFill = pieces.lit ? 0.18 : 0.04;
    pieces.breathes = scene.lamp == Lamp::done && !scene.running;
    switch (scene.lamp) {
        case Lamp::done:
            pieces.mark = marks.drewDone ? ScenePieces::Mark::drawnCheck : ScenePieces::Mark::stillBadge;
            break;
        case Lamp::on: pieces.dotColour = ScenePieces::DotColour::accent; break;
        case Lamp::problem: pieces.dotColour = ScenePieces::DotColour::danger; break;
        case Lamp::off: pieces.dotColour = ScenePieces::DotColour::tertiary; break;
    }
    // Has to follow the switch, which settles the mark: a done lamp leaves no dot, so nothing
    // glows even while running.
    pieces.dotGlows = pieces.mark == ScenePieces::Mark::dot && scene.running;
    pieces.opacity = scene.dimmed ? 0.6 : 1;
    return pieces;
}

}  // namespace orrery::views
