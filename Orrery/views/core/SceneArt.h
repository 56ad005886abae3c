#pragma once
// The hero band's drawing decided without a display: how the finished mark is drawn after
// each scene change, the outline of the cloud, the packets' path, and which pieces the
// drawing shows for a scene. The canvas is 176 x 64 points, origin top left, y downwards.
#include "OrreryCore/texts/SteadScene.h"

#include <array>

namespace orrery::views {

// What the drawing remembers of the scenes it was shown: both false when it is made.
struct SceneMarks {
    // The finished lamp came right after a run this drawing saw end: the check is drawn in.
    bool drewDone = false;
    // A run ended and the finished lamp has not come yet.
    bool finishing = false;

    friend bool operator==(const SceneMarks&, const SceneMarks&) = default;
};

// The marks after the scene changed from `old` to `now`. Not for the first scene a drawing
// is given: a window opened on a finished backup shows the still badge.
SceneMarks sceneChanged(SceneMarks marks, const SteadScene& old, const SteadScene& now);

struct ScenePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

struct SceneRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

// The cloud as the union, by the non-zero rule, of three ellipses (each in its rectangle)
// and a rounded rectangle along its foot, drawn in an 84 x 54 design box scaled to the
// frame: its outline fills the frame exactly.
struct SceneCloud {
    std::array<SceneRect, 3> ellipses;
    SceneRect base;
    double baseRadius = 0;

    static SceneCloud in(const SceneRect& frame);
    // The smallest rectangle holding every part.
    SceneRect bounds() const;
};

// The packets' path in a rectangle: a quadratic curve that leaves the cloud's right side,
// rises, and comes down 6 points above the middle of the drive's top edge.
struct StreamPath {
    ScenePoint start;
    ScenePoint control;
    ScenePoint end;

    static StreamPath in(const SceneRect& canvas);
};

// What the drawing shows for a scene.
struct ScenePieces {
    enum class Mark {
        dot,         // the lamp's dot
        drawnCheck,  // the check drawn in
        stillBadge,  // the finished badge, standing still
    };
    enum class DotColour { accent, danger, tertiary };

    bool lit = false;             // the lamp is on or done
    double streamOpacity = 0.4;   // of both packet layers
    bool streamsFlow = false;     // the packets travel
    double accentFill = 0.04;     // the cloud's accent glow from below, as an opacity
    bool breathes = false;        // the cloud's breathing glow shows
    Mark mark = Mark::dot;
    DotColour dotColour = DotColour::tertiary;
    bool dotGlows = false;        // the dot shines while a run goes on
    double opacity = 1;           // of the whole drawing

    friend bool operator==(const ScenePieces&, const ScenePieces&) = default;
};

ScenePieces scenePieces(const SteadScene& scene, SceneMarks marks);

}  // namespace orrery::views
