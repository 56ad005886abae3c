#include "LarkspurUI/gallery/Gallery.h"

#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/core/Tokens.h"
#include "AccentProbe.h"
#include "Looks.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <functional>

namespace larkspur::ui {
namespace {

using namespace larkspur::ui::test;

QQuickItem& named(QQuickItem& page, const QString& name) {
    auto* item = findItem(page, name);
    if (item == nullptr) throw std::runtime_error("no item " + name.toStdString());
    return *item;
}

// The shown item named `name` at or below `root`: menus that are closed keep theirs too.
QQuickItem* shownItem(QQuickItem& root, const QString& name) {
    if (!root.isVisible()) return nullptr;
    if (root.objectName() == name) return &root;
    for (QQuickItem* child : root.childItems())
        if (QQuickItem* found = shownItem(*child, name)) return found;
    return nullptr;
}

// Passes when the page names its pieces and each of them shows in the picture.
testing::AssertionResult showsItsPieces(gallery::GalleryScene& scene, const QImage& image) {
    const QVariantList pieces = scene.page().property("pieces").toList();
    if (pieces.empty()) return testing::AssertionFailure() << "the page names no piece to look for in its picture";
    for (const QVariant& entry : pieces) {
        QObject* piece = entry.userType() == QMetaType::QString ? findItem(*scene.window().contentItem(), entry.toString())
                                                                : entry.value<QObject*>();
        if (piece == nullptr)
            return testing::AssertionFailure() << "the page names a piece that is not there: "
                                               << entry.toString().toStdString();
        if (auto shown = showsPiece(scene.window(), image, *piece); !shown) return shown;
    }
    return testing::AssertionSuccess();
}

class TokensPage : public testing::TestWithParam<bool> {
protected:
    Appearance appearance() const { return GetParam() ? Appearance::dark : Appearance::light; }
    QColor token(const DynamicColor& color) const { return toQColor(resolve(color, appearance())); }

    QApplication& application = larkspur::test::testApplication();
    std::unique_ptr<QQmlEngine> engine = gallery::makeEngine();
};

TEST_P(TokensPage, ShowsEveryColourTokenAndAShadowedCard) {
    gallery::GalleryScene scene(*engine, {.piece = "tokens", .state = GetParam() ? "dark" : "light", .dark = GetParam()});
    const QImage image = grab(scene.window());
    save(image, "tokens", GetParam() ? "dark" : "light");
    EXPECT_TRUE(showsItsPieces(scene, image));

    const QColor background = token(Surface::windowTop());
    for (const ColorToken& colorToken : colorTokens()) {
        SCOPED_TRACE(std::string(colorToken.name));
        QQuickItem& swatch = named(scene.page(), "swatch:" + QString::fromUtf8(colorToken.name.data(), colorToken.name.size()));
        EXPECT_TRUE(sameColour(probe(image, swatch), composed(token(colorToken.color()), background)));
    }

    // The card's lift shadow shows just below it in the light, and not at all in the dark,
    // where its tint is clear.
    QQuickItem& card = named(scene.page(), "card");
    const QPointF below = card.mapToScene(QPointF(card.width() / 2, card.height() + 2));
    if (GetParam())
        EXPECT_TRUE(sameColour(probe(image, below), background));
    else
        EXPECT_LT(probe(image, below).lightness(), background.lightness());

    // The lit pill's middle is the accent's gradient halfway down; its glow spills above it.
    QQuickItem& pill = named(scene.page(), "pill");
    const QColor halfway = accentHalfway(appearance());
    EXPECT_TRUE(sameColour(probe(image, pill.mapToScene(QPointF(12, pill.height() / 2))), halfway, 6));
    const QColor glow = probe(image, pill.mapToScene(QPointF(pill.width() / 2, -4)));
    EXPECT_GT(glow.green(), glow.red() + 10);
}

// Whether any pixel of the plot above its line of 1 is near `colour`.
bool drawnAboveOne(const QImage& image, QQuickItem& plot, const QColor& colour) {
    const double one = plot.height() * 0.2 / 1.3;
    for (double y = 0; y < one - 1.5; y += 0.5)
        for (double x = 0; x < plot.width(); x += 0.5)
            if (sameColour(probe(image, plot.mapToScene(QPointF(x, y))), colour, 24)) return true;
    return false;
}

TEST(MotionPage, PlotsEveryPresetWithItsReducedForm) {
    QApplication& application = larkspur::test::testApplication();
    (void)application;
    auto engine = gallery::makeEngine();
    gallery::GalleryScene scene(*engine, {.piece = "motion", .state = "curves", .dark = false});
    const QImage image = grab(scene.window());
    save(image, "motion", "curves");
    EXPECT_TRUE(showsItsPieces(scene, image));

    // Springs pass 1 before they settle; timed curves and the reduced forms never do.
    const QColor ink = toQColor(Accent(AccentPair::mint).ink.resolved(Appearance::light));
    const QColor secondary = composed(toQColor(resolve(Ink::secondary(), Appearance::light)),
                                      toQColor(resolve(Surface::windowTop(), Appearance::light)));
    EXPECT_TRUE(drawnAboveOne(image, named(scene.page(), "plot:pop"), ink));
    EXPECT_FALSE(drawnAboveOne(image, named(scene.page(), "plot:pop"), secondary));
    EXPECT_FALSE(drawnAboveOne(image, named(scene.page(), "plot:press"), ink));
}

TEST(KitPages, DrawEveryStateAndShowWhatTheirProbesExpect) {
    larkspur::test::testApplication();
    auto engine = gallery::makeEngine();
    std::optional<int> idleHalo;  // how green the idle slider's halo is beside its knob
    for (const gallery::GalleryState& state : gallery::allStates()) {
        if (state.piece == "tokens" || state.piece == "motion" || state.piece == "tickTable") continue;
        SCOPED_TRACE(state.fileName().toStdString());
        gallery::GalleryScene scene(*engine, state);
        const QImage image = grab(scene.window());
        save(image, state.piece, state.state.isEmpty() ? QStringLiteral("only") : state.state);
        EXPECT_TRUE(showsItsPieces(scene, image));
        const Appearance look = state.dark ? Appearance::dark : Appearance::light;
        EXPECT_TRUE(showsItsLooks(*scene.window().contentItem(), image, scene.page().property("looks").toList(), look));

        if (state.piece == "menu-chip-open" || state.piece == "menu-bar" || state.state.startsWith("more-open")) {
            // The open menu is the kit's: its plate, below its last row, is the window's
            // colour of the page's appearance (not Qt's white on a dark page), and its rows
            // are written in the kit's primary ink.
            QQuickItem* plate = shownItem(*scene.window().contentItem(), "menuBackground");
            ASSERT_NE(plate, nullptr);
            const QColor surface = toQColor(resolve(Surface::windowTop(), look));
            EXPECT_TRUE(sameColour(probe(image, plate->mapToScene(QPointF(plate->width() / 2, plate->height() - 2.5))), surface, 3));
            QQuickItem* text = shownItem(*plate->parentItem(), "text");  // the first row's
            ASSERT_NE(text, nullptr);
            // The menu bar's page holds nothing to edit: its Edit rows are disabled, drawn at 40%.
            QColor primary = toQColor(resolve(Ink::primary(), look));
            if (state.piece == "menu-bar") primary.setAlphaF(primary.alphaF() * 0.4);
            const QColor ink = composed(primary, surface);
            bool inked = false;
            for (double x = 0; x < text->width() && !inked; x += 0.5)
                for (double y = 0; y < text->height() && !inked; y += 0.5)
                    inked = sameColour(probe(image, text->mapToScene(QPointF(x, y))), ink, 40);
            EXPECT_TRUE(inked);
        }
        if (state.piece == "motion-frames") {
            // With the clock held at its start, a bar that grows shows where it starts; settled
            // it shows its end, and under reduced motion it gets there at once. The pixels
            // agree: beyond the start, the settled and reduced fills are lit, the first one not.
            const auto bar = [&](const QString& kind) -> QQuickItem& { return named(scene.page(), "progress:" + kind); };
            EXPECT_NEAR(bar("first frame").property("shown").toDouble(), 0.1, 1e-6);
            EXPECT_NEAR(bar("settled").property("shown").toDouble(), 0.8, 1e-6);
            EXPECT_NEAR(bar("reduced motion").property("shown").toDouble(), 0.8, 1e-6);
            const auto lit = [&](const QString& kind) {
                QQuickItem& item = bar(kind);
                return sameColour(probe(image, item.mapToScene(QPointF(item.width() / 2, item.height() / 2))),
                                  accentHalfway(look), 10);
            };
            EXPECT_FALSE(lit("first frame"));
            EXPECT_TRUE(lit("settled"));
            EXPECT_TRUE(lit("reduced motion"));
            EXPECT_EQ(named(scene.page(), "number:first frame").property("value").toDouble(), 1284);
            // However long the picture takes to draw: the clock stays held.
            QTest::qWait(100);
            EXPECT_NEAR(bar("first frame").property("shown").toDouble(), 0.1, 1e-6);
        }
        if (state.piece == "pills") {
            // Inside the capsule, beside the text, halfway down its gradient.
            QQuickItem& pill = named(scene.page(), "prominent");
            const QColor halfway = accentHalfway(look);
            EXPECT_TRUE(sameColour(probe(image, pill.mapToScene(QPointF(8, pill.height() / 2))), halfway, 6));
        }
        if (state.piece == "pulse-dashes") {
            // The first dash of each line lies at its start, on the line through the middle.
            const QColor ink = toQColor(Accent(AccentPair::mint).ink.resolved(look));
            for (const char* name : {"dashes:live", "dashes:offscreen"}) {
                QQuickItem& dashes = named(scene.page(), name);
                EXPECT_TRUE(sameColour(probe(image, dashes.mapToScene(QPointF(1.5, dashes.height() / 2))), ink, 12)) << name;
                // The middle of the first gap is the background.
                EXPECT_FALSE(sameColour(probe(image, dashes.mapToScene(QPointF(9, dashes.height() / 2))), ink, 40)) << name;
            }
        }
        if (state.piece == "notch-panel") {
            // Centred at the top of the 1440-pt fallback screen: x = 720 - 170, y = 0.
            QQuickItem& pill = named(scene.page(), "pill");
            EXPECT_EQ(QRectF(pill.x(), pill.y(), pill.width(), pill.height()), QRectF(550, 0, 340, 64));
            EXPECT_TRUE(sameColour(probe(image, pill), Qt::black));
            EXPECT_FALSE(sameColour(probe(image, QPointF(540, 32)), Qt::black, 10));
        }
        if (state.piece == "support-sheet") {
            // The report box's padding shows the sheet palette's base colour, which follows
            // the appearance; the copy button shows the check only just after a press.
            QQuickItem& box = named(*scene.window().contentItem(), "reportBox");
            const QColor base = box.property("color").value<QColor>();
            EXPECT_EQ(base, state.dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white));
            EXPECT_TRUE(sameColour(probe(image, box.mapToScene(QPointF(5, box.height() / 2))), base));
            EXPECT_EQ(named(*scene.window().contentItem(), "copySymbol").property("name").toString(),
                      state.state == "copied" ? "checkmark" : "doc.on.doc");
        }
        if (state.piece == "slider") {
            QQuickItem& slider = named(scene.page(), "valued");
            QQuickItem& fill = named(slider, "fill");
            EXPECT_TRUE(sameColour(probe(image, fill.mapToScene(QPointF(4, fill.height() / 2))), accentHalfway(look), 6));
            // Just above the knob the accent's halo shows, stronger while focused, against
            // the backdrop well above it.
            QQuickItem& knob = named(slider, "knob");
            const auto green = [](const QColor& colour) { return colour.green() - colour.red(); };
            const int halo = green(probe(image, knob.mapToScene(QPointF(8, -2)))) -
                             green(probe(image, knob.mapToScene(QPointF(8, -18))));
            EXPECT_GT(halo, 2);
            if (state.state == "idle") {
                idleHalo = halo;
            } else if (idleHalo) {
                EXPECT_GT(halo, *idleHalo + 5);
            }
        }
        if (state.piece == "step-dots") {
            const auto dot = [&](const char* row, const char* name) {
                return probe(image, named(named(scene.page(), row), name));
            };
            QQuickItem& middle = named(scene.page(), "middle");
            const QColor back = probe(image, middle.mapToScene(QPointF(middle.width() + 6, middle.height() / 2)));
            EXPECT_TRUE(sameColour(dot("middle", "dot:2"), accentHalfway(look), 8));
            EXPECT_TRUE(sameColour(dot("middle", "dot:0"), composed(toQColor(resolve(Ink::secondary(), look)), back), 8));
            EXPECT_TRUE(sameColour(dot("middle", "dot:4"), composed(toQColor(resolve(Surface::washHover(), look)), back), 8));
            // Past the last step there is no pill: the last dot is a past one.
            EXPECT_EQ(named(named(scene.page(), "done"), "dot:4").width(), 7);
            EXPECT_TRUE(sameColour(dot("done", "dot:4"), dot("middle", "dot:0"), 2));
        }
        if (state.piece == "menu-bar") {
            // The Edit menu lies open below the bar, its items drawn over the backdrop.
            QQuickItem* copy = findItem(*scene.window().contentItem(), "item:Copy");
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(copy->isVisible());
            const QPointF middle = copy->mapToScene(QPointF(copy->width() - 4, copy->height() / 2));
            EXPECT_GT(middle.y(), named(scene.page(), "bar").height());
            EXPECT_FALSE(sameColour(probe(image, middle), probe(image, QPointF(scene.page().width() - 2, middle.y())), 4));
        }
        if (state.piece == "settings-shell") {
            // A short tab fits without a fade; a 1500-pt one stops at the limit, and the last
            // row of its fade band is the backdrop that shows just below the area.
            QQuickItem& area = named(scene.page(), "shellTabArea");
            const bool scrolling = state.state.startsWith("scrolling");
            EXPECT_EQ(area.property("scrolling").toBool(), scrolling);
            EXPECT_EQ(named(scene.page(), "tabFade").isVisible(), scrolling);
            EXPECT_EQ(area.height() < area.property("maxHeight").toDouble(), !scrolling);
            if (scrolling) {
                const double bottom = area.mapToScene(QPointF(0, area.height())).y();
                const QColor backdrop = probe(image, QPointF(60, bottom + 1.5));
                EXPECT_TRUE(sameColour(probe(image, QPointF(60, bottom - 0.5)), backdrop, 3));
            }
        }
        if (state.piece == "notice" && state.state.startsWith(QLatin1String("done"))) {
            // Inside the done icon's disc, clear of its symbol or check, halfway down: the
            // accent's gradient there.
            QQuickItem& icon = named(scene.page(), "icon");
            EXPECT_TRUE(sameColour(probe(image, icon.mapToScene(QPointF(5, 16))), accentHalfway(look), 8));
        }
        if (state.piece == "undo-line") {
            // Drawn offscreen the line is there at once, not fading in: its text is drawn.
            QQuickItem& line = named(scene.page(), "line");
            EXPECT_EQ(line.opacity(), 1);
            const QColor ink = toQColor(resolve(Ink::primary(), look));
            QQuickItem& text = named(scene.page(), "text");
            bool inked = false;
            for (double x = 0; x < 40 && !inked; x += 0.5)
                for (double y = 0; y < text.height() && !inked; y += 0.5)
                    inked = sameColour(probe(image, text.mapToScene(QPointF(x, y))), ink, 40);
            EXPECT_TRUE(inked);
        }
        if (state.piece == "file-drop") {
            // The middle of the first dash along the top edge: the accent while targeted.
            QQuickItem& surface = named(scene.page(), "surface");
            const QColor accent = toQColor(Accent(AccentPair::mint).top.resolved(look));
            const QColor dash = probe(image, surface.mapToScene(QPointF(27, 1)));
            EXPECT_EQ(sameColour(dash, accent, 30), state.state == "targeted") << dash.name().toStdString();
            EXPECT_EQ(named(scene.page(), "line").property("text").toString() == "Those files are no JPEG photos.",
                      state.state == "refused");
        }
        if (state.piece == "done-card") {
            EXPECT_EQ(named(scene.page(), "number").property("text").toString(), "1,284");
            EXPECT_TRUE(named(scene.page(), "skipped").isVisible());
        }
        if (state.piece == "confirm") {
            // In place, the scrim darkens the content around the card; as a dialog the card
            // lies in the window's overlay.
            EXPECT_EQ(named(scene.page(), "inPlace").isVisible(), state.state == "in-place");
            EXPECT_NE(findItem(*scene.window().contentItem(), "confirm"), nullptr);
        }
        if (state.piece == "danger-buttons") {
            const QColor danger = toQColor(resolve(Ink::danger(), look));
            QQuickItem& rest = named(scene.page(), "rest");
            EXPECT_TRUE(sameColour(probe(image, rest.mapToScene(QPointF(6, rest.height() / 2))), danger, 8));
        }
        if (state.piece == "tool-rows") {
            // Every tool shows when wide, the last ones go into More when narrow, all of them
            // when narrowest; the pinned tool always shows.
            QQuickItem& row = named(scene.page(), "row");
            const int shown = state.state == "wide" ? 3 : state.state == "narrow" ? 1 : 0;
            EXPECT_EQ(row.property("shown").toInt(), shown);
            EXPECT_EQ(named(row, "more").isVisible(), shown < 3);
            EXPECT_TRUE(named(row, "tool:Undo").isVisible());
        }
        if (state.piece == "status-glyphs") {
            // Inside the hole, between the pause bars, the backdrop shows through.
            QQuickItem& plain = named(scene.page(), "glyph:none");
            QQuickItem& paused = named(scene.page(), "glyph:paused");
            const QPointF between(13.9 * 3, 14.25 * 3);
            EXPECT_FALSE(sameColour(probe(image, plain.mapToScene(between)), probe(image, paused.mapToScene(between)), 20));
        }
        if (state.piece == "menu-bar-icon-card") {
            EXPECT_EQ(named(scene.page(), "quitRow").isVisible(), state.state == "off");
        }
        if (state.piece == "backdrop") {
            const double width = scene.page().width();
            const QColor middle = probe(image, QPointF(width / 2, 1));
            // Tinted toward the accent's green there (and brighter on dark); the corners,
            // beyond the glow's reach, are the plain window colour.
            const auto tint = [](const QColor& colour) { return colour.green() - colour.red(); };
            for (const double x : {1.0, width - 1}) {
                const QColor corner = probe(image, QPointF(x, 1));
                EXPECT_GT(tint(middle), tint(corner) + 8);
                if (state.dark) {
                    EXPECT_GT(middle.lightness(), corner.lightness() + 8);
                }
                EXPECT_TRUE(sameColour(corner, toQColor(resolve(Surface::windowTop(), look)), 3));
            }
        }
        if (state.piece == "stream-breath") {
            const QColor ink = toQColor(Accent(AccentPair::mint).ink.resolved(look));
            for (const char* name : {"stream:live", "stream:offscreen"}) {
                QQuickItem& stream = named(scene.page(), name);
                // The first dash starts at the path's start, where the fade leaves only the
                // backdrop (as it is just below the line).
                const QColor end = probe(image, stream.mapToScene(QPointF(0.5, 80)));
                EXPECT_TRUE(sameColour(end, probe(image, stream.mapToScene(QPointF(0.5, 88))), 3)) << name;
                // Across the middle some point of the line is a dash, fully drawn.
                bool dashed = false;
                for (double x = stream.width() / 2 - 12; x <= stream.width() / 2 + 12 && !dashed; x += 1)
                    for (double y = 0; y < stream.height() && !dashed; y += 1)
                        dashed = sameColour(probe(image, stream.mapToScene(QPointF(x, y))), ink, 12);
                EXPECT_TRUE(dashed) << name;
            }
        }
        if (state.piece == "flights") {
            // A face keeps its colour until 0.6 of the way, then fades: at 0.8 it is half there.
            const QColor top = toQColor(Accent(AccentPair::mint).top.resolved(look));
            for (const char* name : {"flights:0.25", "flights:0.5", "flights:0.8"}) {
                QQuickItem& face = named(named(scene.page(), name), "face");
                const QColor centre = probe(image, face.mapToScene(QPointF(face.width() / 2, face.height() / 2)));
                if (QString::fromLatin1(name).endsWith("0.8")) {
                    const QColor behind = probe(image, face.mapToScene(QPointF(face.width() / 2, -24)));
                    QColor half = top;
                    half.setAlphaF(0.5);
                    EXPECT_TRUE(sameColour(centre, composed(half, behind), 6)) << name;
                } else {
                    EXPECT_TRUE(sameColour(centre, top, 4)) << name;
                }
            }
        }
        if (state.piece == "general-tab") {
            auto* shown = qvariant_cast<QQuickItem*>(scene.page().property("shownTab"));
            ASSERT_NE(shown, nullptr);
            QQuickItem& tab = *shown;
            // A service waiting for approval after a refused change: the switch on, the
            // approval row and the failure.
            EXPECT_TRUE(named(tab, "loginSwitch").property("checked").toBool());
            EXPECT_TRUE(named(tab, "approval").isVisible());
            EXPECT_FALSE(named(tab, "checkForUpdates").isEnabled());
        }
        if (state.piece == "about-tab") {
            auto* shown = qvariant_cast<QQuickItem*>(scene.page().property("shownTab"));
            ASSERT_NE(shown, nullptr);
            QQuickItem& tab = *shown;
            const bool full = state.state != "minimal";
            EXPECT_EQ(named(tab, "support").isVisible(), full);
            EXPECT_EQ(named(tab, "otherApps").isVisible(), full);
            EXPECT_EQ(named(tab, "siteLink").isVisible(), full);
            if (full) {
                // The site link draws in the accent's ink.
                const QColor ink = toQColor(Accent(AccentPair::mint).ink.resolved(look));
                QQuickItem& link = named(tab, "siteLink");
                bool inked = false;
                for (double x = 0; x < link.width() && !inked; x += 0.5)
                    for (double y = 0; y < link.height() && !inked; y += 0.5)
                        inked = sameColour(probe(image, link.mapToScene(QPointF(x, y))), ink, 40);
                EXPECT_TRUE(inked);
            }
        }
        if (state.piece == "steppers" || state.piece == "glass-fields") {
            // The focused piece's border is the accent's green, the others' a neutral wash:
            // probed on the frame's line at the middle of its left edge.
            const auto tint = [](const QColor& colour) { return colour.green() - colour.red(); };
            const auto edge = [&](const char* name) {
                QQuickItem& item = named(scene.page(), name);
                return tint(probe(image, item.mapToScene(QPointF(0.6, item.height() / 2))));
            };
            const char* other = state.piece == "steppers" ? "plain" : "empty";
            EXPECT_GT(edge("focused"), edge(other) + 20);
        }
        if (state.piece == "shortcut-fields") {
            // On the capsule's line at the middle of its left edge: the danger colour for a
            // clash (redder than the idle field), the accent's green while recording.
            const auto edge = [&](const char* name) {
                QQuickItem& item = named(scene.page(), name);
                return probe(image, item.mapToScene(QPointF(0.6, item.height() / 2)));
            };
            const auto red = [](const QColor& colour) { return colour.red() - colour.green(); };
            const auto green = [](const QColor& colour) { return colour.green() - colour.red(); };
            EXPECT_GT(red(edge("clashing")), red(edge("set")) + 20);
            EXPECT_GT(green(edge("recording")), green(edge("set")) + 20);
        }
        if (state.piece == "sidebar") {
            // The selected tile's plate shows the accent's gradient beside its symbol, an
            // unselected one does not; the 0.42 fill starts in the accent's ink; the long
            // title's count sits under it.
            QQuickItem& sidebar = named(scene.page(), "sidebar");
            std::vector<QQuickItem*> tiles;
            for (const QVariant& tile : sidebar.property("order").toList())
                tiles.push_back(qobject_cast<QQuickItem*>(tile.value<QObject*>()));
            ASSERT_EQ(tiles.size(), 5u);
            const auto plateSide = [&](QQuickItem* tile) {
                auto* plate = tile->findChild<QQuickItem*>(QStringLiteral("plateFrame"));
                return probe(image, plate->mapToScene(QPointF(6, plate->height() / 2)));
            };
            EXPECT_TRUE(sameColour(plateSide(tiles[0]), accentHalfway(look), 8));
            EXPECT_FALSE(sameColour(plateSide(tiles[3]), accentHalfway(look), 30));
            auto* fill = tiles[1]->findChild<QQuickItem*>(QStringLiteral("fill"));
            const QColor ink = toQColor(Accent(AccentPair::mint).ink.resolved(look));
            EXPECT_TRUE(sameColour(probe(image, fill->mapToScene(QPointF(fill->width() / 2, 1.5))), ink, 30));
            auto* title = tiles[4]->findChild<QQuickItem*>(QStringLiteral("title"));
            auto* count = tiles[4]->findChild<QQuickItem*>(QStringLiteral("count"));
            EXPECT_GE(count->y(), title->height());
        }
        if (state.piece == "suggestion-cards") {
            // The lit tick box is filled with the accent; the last card's button shows its
            // chevron, and its size reads in gigabytes.
            QQuickItem& tickCard = named(scene.page(), "tickCard");
            QQuickItem& box = named(tickCard, "tickBox");
            EXPECT_TRUE(sameColour(probe(image, box.mapToScene(QPointF(3, box.height() / 2))), accentHalfway(look), 30));
            QQuickItem& openCard = named(scene.page(), "openCard");
            EXPECT_TRUE(named(openCard, "chevron").isVisible());
            EXPECT_EQ(named(openCard, "size").property("text").toString(), "5.4 GB");
            EXPECT_FALSE(named(named(scene.page(), "symbolCard"), "open").isVisible());
        }
        if (state.piece == "permission-step") {
            // The disc is the accent's gradient halfway down; the open button is lit only
            // while waiting, when the stuck hint shows too.
            const bool waiting = state.state.startsWith(QLatin1String("waiting"));
            QQuickItem& disc = named(scene.page(), "disc");
            EXPECT_TRUE(sameColour(probe(image, disc.mapToScene(QPointF(6, 30))), accentHalfway(look), 8));
            QQuickItem& open = named(scene.page(), "open");
            EXPECT_EQ(sameColour(probe(image, open.mapToScene(QPointF(10, open.height() / 2))), accentHalfway(look), 8),
                      waiting);
            EXPECT_EQ(named(scene.page(), "stuckSlot").isVisible(), waiting);
            EXPECT_EQ(named(scene.page(), "quitSlot").isVisible(), waiting);
        }
        if (state.piece == "find-fields") {
            const auto tint = [](const QColor& colour) { return colour.green() - colour.red(); };
            const auto edge = [&](const char* name) {
                QQuickItem& item = named(scene.page(), name);
                return tint(probe(image, item.mapToScene(QPointF(0.6, item.height() / 2))));
            };
            EXPECT_GT(edge("focused"), edge("empty") + 20);
            EXPECT_TRUE(named(named(scene.page(), "searching"), "clear").isVisible());
        }
        if (state.piece == "nothing-matches") {
            QQuickItem& action = named(scene.page(), "action");
            EXPECT_TRUE(sameColour(probe(image, action.mapToScene(QPointF(8, action.height() / 2))), accentHalfway(look), 8));
        }
        if (state.piece == "date-fields") {
            // The focused field's selected segment is lit with the accent; the same place
            // in an unfocused field is its wash.
            const auto tint = [](const QColor& colour) { return colour.green() - colour.red(); };
            const auto segmentEdge = [&](const char* name) {
                QQuickItem& segment = named(named(scene.page(), name), "segment:0");
                return tint(probe(image, segment.mapToScene(QPointF(0.6, segment.height() / 2))));
            };
            EXPECT_GT(segmentEdge("focused"), segmentEdge("date") + 40);
        }
        if (state.piece == "colour-wells") {
            // The middle of each swatch is its colour.
            for (const char* name : {"red", "blue", "black"}) {
                QQuickItem& swatch = named(named(scene.page(), name), "swatch");
                EXPECT_TRUE(sameColour(probe(image, swatch), swatch.property("color").value<QColor>(), 3)) << name;
            }
        }
    }
}

// A piece that shows but is drawn wrong fails its page's looks: a switch that is on with
// its knob at the off end, or in its off colours, a label in another ink, and a piece moved
// out of its place beside another.
TEST(KitPages, APieceBrokenOnPurposeFailsItsLooks) {
    larkspur::test::testApplication();
    auto engine = gallery::makeEngine();
    const auto looksOf = [&](gallery::GalleryScene& scene) {
        return showsItsLooks(*scene.window().contentItem(), grab(scene.window()),
                             scene.page().property("looks").toList(), Appearance::light);
    };
    const gallery::GalleryState on{.piece = "switch", .state = "on", .dark = false};
    {
        gallery::GalleryScene scene(*engine, on);
        ASSERT_TRUE(looksOf(scene)) << "as drawn";
    }
    struct Break {
        const char* what;
        std::function<void(QQuickItem&)> breakIt;
        std::string failingLook;
    };
    const std::vector<Break> breaks{
        {"the knob at the off end", [](QQuickItem& page) { named(named(page, "labelled"), "knob").setX(2.5); },
         "(the look of labelled/track)"},
        {"the off colours", [](QQuickItem& page) { named(page, "bare").setProperty("checked", false); },
         "(the look of bare/track)"},
        {"another ink",
         [](QQuickItem& page) { named(named(page, "labelled"), "label").setProperty("color", QColor(Qt::red)); },
         "(the look of labelled/label)"},
        {"moved below the other", [](QQuickItem& page) { named(page, "labelled").setY(named(page, "bare").y() + 40); },
         "does not lie above (the look of labelled)"},
    };
    for (const Break& broken : breaks) {
        SCOPED_TRACE(broken.what);
        gallery::GalleryScene scene(*engine, on);
        broken.breakIt(scene.page());
        const testing::AssertionResult looks = looksOf(scene);
        EXPECT_FALSE(looks);
        EXPECT_NE(std::string(looks.message()).find(broken.failingLook), std::string::npos) << looks.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, TokensPage, testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST(TickTablePage, DrawsBothKindsOfRowWithTheChosenOneFilled) {
    QApplication& application = larkspur::test::testApplication();
    (void)application;
    auto engine = gallery::makeEngine();
    gallery::GalleryScene scene(*engine, {.piece = "tickTable", .state = "chosen"});
    const QImage image = grab(scene.window());
    save(image, "tickTable", "chosen");
    EXPECT_TRUE(showsItsPieces(scene, image));

    // Left of the text: the accent's gradient halfway down on the chosen row, the window
    // behind the others.
    const QColor halfway = accentHalfway(Appearance::light);
    const auto leftOf = [&](const char* row) {
        QQuickItem& item = named(scene.page(), row);
        return probe(image, item.mapToScene(QPointF(4, item.height() / 2)));
    };
    EXPECT_TRUE(sameColour(leftOf("row:Dunes.jpg"), halfway, 8));
    EXPECT_TRUE(sameColour(leftOf("row:Beach.jpg"), toQColor(resolve(Surface::windowTop(), Appearance::light)), 8));
}

}  // namespace
}  // namespace larkspur::ui
