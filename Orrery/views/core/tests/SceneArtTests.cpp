/*
 * Checks how a sequence of scenes becomes the pieces to draw, and separately the geometry of the
 * cloud and of the stream's path. Small builders make the scenes; shown() passes each neighbouring
 * pair to sceneChanged, and the resulting marks go into scenePieces together with the last scene.
 * The marks carry the history, so an identical Done scene can end in a drawn check or in a still
 * badge. The geometry tests use no scenes and compare with numbers scaled from an 84 by 54
 * drawing.
 */
#include "Orrery/views/core/SceneArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery::views {
namespace {

using Lamp = SteadScene::Lamp;
using Mark = ScenePieces::Mark;
using SceneStep = SteadScene::Step;

// Of the four builders only this one sets running and streams, so it stands for the run in the
// sequences below.
SteadScene copying() {
    return {.step = {SceneStep::Copying{.done = 3, .total = 10, .drive = "Stick"}},
            .streams = true, .lamp = Lamp::on, .running = true};
}
SteadScene done() { return {.step = {SceneStep::Done{.total = 10, .drive = "Stick"}}, .lamp = Lamp::done}; }
// The lamp is a parameter because a run can pass through an idle or a lit resting scene before it
// reaches done, and both ways must keep the memory of the run.
SteadScene resting(Lamp lamp) { return {.step = {SceneStep::BacksUpTo{.drive = "Stick"}}, .lamp = lamp}; }
SteadScene problem() { return {.step = {SceneStep::Stopped{}}, .lamp = Lamp::problem}; }

// The marks of a drawing made on the first scene and shown each later one.
SceneMarks shown(const std::vector<SteadScene>& scenes) {
    // The marks start at their defaults and the loop at 1, so the first scene serves only as the
    // one before. A list with a single scene makes no call and returns default marks, which the
    // case "the first value is done" depends on.
    SceneMarks marks;
    for (std::size_t i = 1; i < scenes.size(); ++i) marks = sceneChanged(marks, scenes[i - 1], scenes[i]);
    return marks;
}

TEST(SceneChanged, TheCheckIsDrawnInOnlyAfterARunThisDrawingSawEnd) {
    struct Case {
        std::string name;
        std::vector<SteadScene> scenes;
        // The marks expected after the whole list. A field that isn't named keeps its default, so
        // {} means that nothing is remembered.
        SceneMarks marks;
        Mark mark;
    };
    // The memory passes in two steps: copying to a resting scene sets finishing, as the last case
    // shows, and the later step to done replaces it with drewDone. A problem in between drops it,
    // and so does leaving done after the check was drawn.
    const std::vector<Case> cases{
        {"a run ends straight into done", {copying(), done()}, {.drewDone = true}, Mark::drawnCheck},
        {"a run ends through an idle lamp, then done", {copying(), resting(Lamp::off), done()}, {.drewDone = true},
         Mark::drawnCheck},
        {"a run ends through a lit lamp, then done", {copying(), resting(Lamp::on), resting(Lamp::off), done()},
         {.drewDone = true}, Mark::drawnCheck},
        {"a run ends with a problem, then done", {copying(), problem(), done()}, {}, Mark::stillBadge},
        {"the first value is done", {done()}, {}, Mark::stillBadge},
        {"done, shown again unchanged", {done(), done()}, {}, Mark::stillBadge},
        {"a run ends and another starts before done", {copying(), resting(Lamp::off), copying(), done()},
         {.drewDone = true}, Mark::drawnCheck},
        {"a drawn check stays while done is shown again", {copying(), done(), done()}, {.drewDone = true},
         Mark::drawnCheck},
        {"leaving done forgets the drawn check", {copying(), done(), resting(Lamp::on), done()}, {},
         Mark::stillBadge},
        {"a run ends, the lamp still off", {copying(), resting(Lamp::off)}, {.finishing = true}, Mark::dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneMarks marks = shown(c.scenes);
        EXPECT_EQ(marks, c.marks);
        // The marks alone don't settle the picture: with finishing set but the lamp still off, the
        // piece is a plain dot. That is why the last scene goes in beside them.
        EXPECT_EQ(scenePieces(c.scenes.back(), marks).mark, c.mark);
    }
}

TEST(SceneCloud, TheOutlineFillsItsFrameExactly) {
    // The second frame has the drawing's own size, moved away from the origin. The third stretches
    // it unevenly, by 100/84 across and 30/54 down, so mixing up the two scales would show.
    for (const SceneRect frame : {SceneRect{0, 6, 72, 42}, SceneRect{10, 20, 84, 54}, SceneRect{0, 0, 100, 30}}) {
        const SceneRect bounds = SceneCloud::in(frame).bounds();
        EXPECT_NEAR(bounds.x, frame.x, 1e-9);
        EXPECT_NEAR(bounds.y, frame.y, 1e-9);
        EXPECT_NEAR(bounds.width, frame.width, 1e-9);
        EXPECT_NEAR(bounds.height, frame.height, 1e-9);
    }
    // The foot's corners follow the smaller of the two scales.
    const SceneCloud wide = SceneCloud::in({0, 0, 168, 54});
    // Across the scale is 168/84 = 2 and down it is 54/54 = 1, so the radius keeps its 11.
    EXPECT_DOUBLE_EQ(wide.baseRadius, 11);
    const SceneCloud art = SceneCloud::in({0, 6, 72, 42});
    // Here the smaller scale is the vertical one, 42/54 against 72/84, which gives a radius of
    // about 8.56.
    EXPECT_DOUBLE_EQ(art.baseRadius, 11 * 42.0 / 54);
    // Positions take the scale of their own axis, unlike the radius. The y of 6 is the frame's own
    // top, so the offset is included.
    EXPECT_DOUBLE_EQ(art.ellipses[1].x, 19 * 72.0 / 84);
    EXPECT_DOUBLE_EQ(art.ellipses[1].y, 6);
}

TEST(StreamPath, RisesFromBesideTheCloudAndComesDownAboveTheDrive) {
    // The frame starts at (5, 7) to show that the offset is added: the start lies 74 across and 28
    // down from that corner, the control point 110 and 0, the end 138 and 32.
    const StreamPath path = StreamPath::in({5, 7, 176, 64});
    EXPECT_EQ(path.start, (ScenePoint{79, 35}));
    EXPECT_EQ(path.control, (ScenePoint{115, 7}));
    EXPECT_EQ(path.end, (ScenePoint{143, 39}));
}

TEST(ScenePieces, EachLampShowsItsOwnPieces) {
    struct Case {
        Lamp lamp;
        bool running;
        bool lit;
        Mark mark;
        ScenePieces::DotColour colour;
        bool glows;
        bool breathes;
    };
    using Colour = ScenePieces::DotColour;
    // Running makes the dot glow for a lit or a problem lamp. For done it works the other way, as
    // the badge breathes only once nothing runs.
    for (const Case& c : std::vector<Case>{
             {Lamp::off, false, false, Mark::dot, Colour::tertiary, false, false},
             {Lamp::on, false, true, Mark::dot, Colour::accent, false, false},
             {Lamp::on, true, true, Mark::dot, Colour::accent, true, false},
             {Lamp::problem, false, false, Mark::dot, Colour::danger, false, false},
             {Lamp::problem, true, false, Mark::dot, Colour::danger, true, false},
             {Lamp::done, false, true, Mark::stillBadge, Colour::tertiary, false, true},
             {Lamp::done, true, true, Mark::stillBadge, Colour::tertiary, false, false},
         }) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.lamp) << " running " << c.running);
        // With empty marks a done lamp gives the still badge, so no row here expects a drawn
        // check.
        const ScenePieces pieces = scenePieces({.lamp = c.lamp, .running = c.running}, {});
        EXPECT_EQ(pieces.lit, c.lit);
        EXPECT_EQ(pieces.streamOpacity, c.lit ? 1 : 0.4);
        EXPECT_EQ(pieces.accentFill, c.lit ? 0.18 : 0.04);
        EXPECT_EQ(pieces.mark, c.mark);
        // A badge has no dot, so the colour in the two done rows is a filler and is not compared.
        if (c.mark == Mark::dot) {
            EXPECT_EQ(pieces.dotColour, c.colour);
        }
        EXPECT_EQ(pieces.dotGlows, c.glows);
        EXPECT_EQ(pieces.breathes, c.breathes);
    }
}

TEST(ScenePieces, StreamsFlowAndDimmingFollowTheScene) {
    SteadScene scene = copying();
    EXPECT_TRUE(scenePieces(scene, {}).streamsFlow);
    EXPECT_EQ(scenePieces(scene, {}).opacity, 1);
    // The scene is still running with its lamp on, so the run by itself is not enough to keep the
    // streams flowing.
    scene.streams = false;
    scene.dimmed = true;
    EXPECT_FALSE(scenePieces(scene, {}).streamsFlow);
    EXPECT_EQ(scenePieces(scene, {}).opacity, 0.6);
    // A drawn check follows the marks.
    EXPECT_EQ(scenePieces(done(), {.drewDone = true}).mark, Mark::drawnCheck);
}

}  // namespace
}  // namespace orrery::views
