/*
 * Builds the gallery's scenes: a fixed list of pieces and states is flattened by allStates(), and
 * each entry can be opened as a GalleryScene that loads the matching QML page into its own window.
 * The engine from makeEngine() must outlive the scenes made with it, as it provides the imports
 * and sample icons that pages use. A scene sets the page's properties between the two halves of
 * QML creation, so that the page completes already in its state. While a scene with held time
 * lives, it replaces Qt Quick's animation driver.
 */
#include "LarkspurUI/gallery/Gallery.h"

#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/StatusGlyph.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QPainter>
#include <QQuickImageProvider>
#include <QQuickItem>

#include <stdexcept>

namespace larkspur::ui::gallery {
namespace {

// The pieces in gallery order, each with its states.
struct Piece {
    // Also decides which page is loaded, through pageUrl(), so it must match the page's file name.
    const char* name;
    // The flag alone sets the page's look; a "-dark" or "-light" in the name is only text and has
    // to be kept in agreement by hand.
    std::vector<std::pair<const char*, bool>> states;  // name, dark
};

const std::vector<Piece>& pieces() {
    static const std::vector<Piece> list{
        {"tokens", {{"dark", true}, {"light", false}}},
        {"tickTable", {{"chosen", false}}},
        {"motion", {{"curves", false}}},
        {"motion-frames", {{"dark", true}, {"light", false}}},
        {"backdrop", {{"dark", true}, {"light", false}}},
        {"pills", {{"dark", true}, {"light", false}}},
        {"switch", {{"on", false}, {"off", false}}},
        {"chips", {{"", false}}},
        {"glass-card", {{"dark", true}, {"light", false}}},
        {"pulse-dashes", {{"dark", true}, {"light", false}}},
        {"state-symbols", {{"dark", true}, {"light", false}}},
        {"check-draw", {{"frames", false}}},
        {"shimmer", {{"mid", false}}},
        {"progress-values", {{"dark", true}, {"light", false}}},
        {"menu-chip-open", {{"dark", true}, {"light", false}}},
        {"action-bar",
         {{"idle-dark", true}, {"idle-light", false}, {"note-link-dark", true}, {"note-link-light", false},
          {"disabled-dark", true}, {"disabled-light", false}, {"busy-determinate-dark", true},
          {"busy-determinate-light", false}, {"busy-dashes-dark", true}, {"busy-dashes-light", false}}},
        {"tick-boxes", {{"dark", true}, {"light", false}}},
        {"support-sheet", {{"dark", true}, {"light", false}, {"copied", false}}},
        {"slider", {{"idle", false}, {"focused", false}}},
        {"step-dots", {{"", false}}},
        {"menu-bar", {{"open-dark", true}, {"open-light", false}}},
        {"settings-shell", {{"short-dark", true}, {"short-light", false}, {"scrolling-dark", true}, {"scrolling-light", false}}},
        {"undo-line", {{"dark", true}, {"light", false}}},
        {"notice",
         {{"done-symbol-dark", true}, {"done-symbol-light", false}, {"done-check-dark", true}, {"done-check-light", false},
          {"failed-dark", true}, {"failed-light", false}, {"locked-dark", true}, {"locked-light", false}}},
        {"empty-state", {{"with-action", false}, {"without-action", false}}},
        {"stream-breath", {{"dark", true}, {"light", false}}},
        {"flights", {{"frozen", false}}},
        {"general-tab", {{"glass-dark", true}, {"glass-light", false}, {"plain-dark", true}, {"plain-light", false}}},
        {"about-tab",
         {{"glass-dark", true}, {"glass-light", false}, {"plain-dark", true}, {"plain-light", false}, {"minimal", false}}},
        {"file-drop", {{"idle", false}, {"targeted", false}, {"refused", false}}},
        {"done-card", {{"dark", true}, {"light", false}}},
        {"confirm", {{"sheet", false}, {"in-place", false}}},
        {"danger-buttons", {{"", false}}},
        {"tool-rows", {{"wide", false}, {"narrow", false}, {"narrowest", false}, {"more-open-dark", true}, {"more-open-light", false}}},
        {"status-glyphs", {{"", false}}},
        {"menu-bar-icon-card", {{"on", false}, {"off", false}}},
        {"row-icon-buttons", {{"", false}}},
        {"notch-panel", {{"fallback", true}}},
        {"bulk-bars", {{"", false}}},
        {"steppers", {{"", false}}},
        {"key-caps", {{"", false}}},
        {"glass-fields", {{"", false}}},
        {"shortcut-fields", {{"", false}}},
        {"sidebar", {{"dark", true}, {"light", false}}},
        {"suggestion-cards", {{"", false}}},
        {"permission-step", {{"waiting-dark", true}, {"waiting-light", false}, {"granted-dark", true}, {"granted-light", false}}},
        {"find-fields", {{"", false}}},
        {"nothing-matches", {{"", false}}},
        {"date-fields", {{"", false}}},
        {"colour-wells", {{"", false}}},
    };
    return list;
}

// "image://status-glyph/<mark>": a sample tray icon (a ring with a bar, 18 pt at four
// pixels a point) badged with the mark "paused", "attention" or "none".
class StatusGlyphSamples : public QQuickImageProvider {
public:
    StatusGlyphSamples() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // The requested size is ignored: the sample is always drawn at 72 x 72 pixels before it is
    // badged.
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        QImage icon(72, 72, QImage::Format_ARGB32_Premultiplied);
        // With this ratio the painter works in points: 72 pixels / 4 = 18, so the ring from 2 to
        // 16 leaves a margin of 2 on each side.
        icon.setDevicePixelRatio(4);
        // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        painter.fillRect(QRectF(8, 4, 2, 7), Qt::black);
        // Painting has to end before the icon is handed on as a finished image.
        painter.end();
        // Stays empty for "none" and for any other unknown id, which asks for the icon without a
        // mark.
        std::optional<StatusGlyph::Mark> mark;
        if (id == QLatin1String("paused")) mark = StatusGlyph::Mark::paused;
        if (id == QLatin1String("attention")) mark = StatusGlyph::Mark::attention;
        QImage badged = StatusGlyph::image(icon, QStringLiteral("Orrery"), mark).image;
        // Makes the image's logical size equal to the pixel size reported below.
        badged.setDevicePixelRatio(1);
        *size = badged.size();
        return badged;
    }
};

// Turns "glass-card" into "GlassCardPage.qml". Only the first letter of each word is raised, so
// "tickTable" becomes "TickTablePage.qml". No word may be empty, as its first character is read
// unchecked.
QString pageUrl(const QString& piece) {
    QString name;
    for (const QString& word : piece.split(QLatin1Char('-'))) name += word.at(0).toUpper() + word.mid(1);
    return QStringLiteral("qrc:/gallery/pages/") + name + QStringLiteral("Page.qml");
}

}  // namespace

std::vector<GalleryState> allStates() {
    std::vector<GalleryState> states;
    for (const Piece& piece : pieces())
        for (const auto& [state, dark] : piece.states)
            states.push_back({.piece = piece.name, .state = state, .dark = dark});
    return states;
}

std::unique_ptr<QQmlEngine> makeEngine() {
    auto engine = std::make_unique<QQmlEngine>();
    addKitImports(*engine);
    // The engine takes ownership of the provider, so it is not deleted here.
    engine->addImageProvider(QStringLiteral("status-glyph"), new StatusGlyphSamples);
    return engine;
}

namespace {

// Qt Quick's animation clock held at its start: every animation that starts stays at its
// first frame.
class HeldClock : public QAnimationDriver {
public:
    // Installing puts this driver in place of the current one, so its lifetime is the span in
    // which animations are held.
    HeldClock() { install(); }
    ~HeldClock() override { uninstall(); }
    qint64 elapsed() const override { return 0; }
};

}  // namespace

// Creation is split into beginCreate() and completeCreate() so that bindings and completion
// handlers see the state from the start, not a default that changes afterwards.
GalleryScene::GalleryScene(QQmlEngine& engine, const GalleryState& state) {
    QQmlComponent component(&engine, QUrl(pageUrl(state.piece)));
    QObject* made = component.beginCreate(engine.rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    // Covers both a page that failed to load, where made is null and deleting it does nothing, and
    // a root object that is not an item, which must be freed here.
    if (item == nullptr) {
        delete made;
        throw std::runtime_error("the gallery page of " + state.piece.toStdString() +
                                 " does not load: " + component.errorString().toStdString());
    }
    page_.reset(item);
    item->setProperty("dark", state.dark);
    // Asked first because setProperty() on an undeclared name would quietly add a dynamic property
    // to the page.
    if (item->property("galleryState").isValid()) item->setProperty("galleryState", state.state);
    // Sets only the visual parent; page_ remains the owner.
    item->setParentItem(window_.contentItem());
    // Must come before completeCreate(), since animations can start there and would otherwise run
    // on the normal clock. A page without the property reads as false.
    if (item->property("holdsTime").toBool()) clock_ = std::make_unique<HeldClock>();
    component.completeCreate();
    // Read after completion, when the page's size bindings have been evaluated; fractions of a
    // point are cut off.
    window_.resize(int(item->width()), int(item->height()));
    window_.show();
    // The window is activated by an event: let it arrive, so that a focused item of the
    // page has the keyboard focus in the image.
    QCoreApplication::processEvents();
}

// The page goes first, so that its animations end while the held clock is still installed. Left to
// the members' reverse order, clock_ would go before page_.
GalleryScene::~GalleryScene() {
    page_.reset();
    clock_.reset();
}

}  // namespace larkspur::ui::gallery
