#pragma once
// What a gallery page says each of its states must look like, in its `looks` property, and
// the check of a picture against it. A piece that shows but is drawn wrong (moved, in its
// other state's colours, in another ink) fails here, where the check that each piece shows
// at all passes it. Each look is an object of one of these forms:
//   {piece: "a/b", at: [0.25, 0.5], colour: "accent"}  the pixel at that fraction of the
//                                                      piece's rectangle has that colour
//   {piece: "a/b", at: [0.25, 0.5], notColour: "accent"}  ... has not
//   {piece: "a/b", inked: "ink"}                        some pixel of the piece's rectangle has it
//   {piece: "a", above: "b"}  (also below, leftOf, rightOf)  where the piece lies beside another
// A piece is named by object names, a path of them ("labelled/knob": the item "knob" inside
// the item "labelled"). A colour is "accent" (the accent's gradient halfway down, where a
// probe through a lit fill lands), "window" (the window's colour), "ink" (the primary ink on
// the window), "secondary" (the secondary ink on the window), "danger" (the danger ink on the window), "white", "black" or "#rrggbb"; a
// look may give its own "tolerance" (8 by default, 40 for `inked`, which meets the edges of
// glyphs).
#include "LarkspurUI/AppearanceTokens.h"

#include <QImage>
#include <QQuickItem>
#include <QVariantList>

#include <gtest/gtest.h>

namespace larkspur::ui::test {

testing::AssertionResult showsItsLooks(QQuickItem& root, const QImage& image, const QVariantList& looks,
                                       Appearance appearance);

}  // namespace larkspur::ui::test
