#pragma once
// The kit gallery: every kit piece in each of its named states, each drawn in a window of
// its own on the kit's offscreen environment. kit-gallery writes them all as images;
// view tests open single states to probe them.
//
// Every page names the pieces it shows in its `pieces` property, a list of items or popups
// (by id) and of the object names of items in its window: the view tests check that each
// of them shows in the picture, so that a picture in which a piece is missing or draws
// nothing fails.
#include <QAnimationDriver>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include <memory>
#include <vector>

namespace larkspur::ui::gallery {

// One state of one piece: its image is "<piece>-<state>.png", or "<piece>.png" for a
// piece with one state of no name. The page learns the state through its `dark` and, when
// it has one, its `galleryState` property.
struct GalleryState {
    QString piece;  // the page of the piece: gallery/pages/GlassCardPage.qml for "glass-card"
    QString state;
    bool dark = false;

    QString fileName() const { return (state.isEmpty() ? piece : piece + "-" + state) + ".png"; }
};

// Every state the gallery draws, piece by piece.
std::vector<GalleryState> allStates();

// A window showing one state, drawn and ready to grab. A page with `holdsTime: true` is
// drawn with Qt Quick's animation clock held at its start while the scene lives, so that
// what it changes shows at its first frame.
class GalleryScene {
public:
    // Loads the piece's page into a new window; throws std::runtime_error with QML's
    // errors when it does not load.
    GalleryScene(QQmlEngine& engine, const GalleryState& state);
    ~GalleryScene();
    GalleryScene(const GalleryScene&) = delete;
    GalleryScene& operator=(const GalleryScene&) = delete;

    QQuickWindow& window() { return window_; }
    QQuickItem& page() { return *page_; }

private:
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> page_;
    std::unique_ptr<QAnimationDriver> clock_;
};

// A QML engine that imports the kit and the gallery's pages.
std::unique_ptr<QQmlEngine> makeEngine();

}  // namespace larkspur::ui::gallery
