// The hero band as the cards column shows it, over the model's scene, on the window's
// backdrop, in the gallery's appearance.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    property bool dark: false
    property string galleryState

    width: 600
    height: 100
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop {
        anchors.fill: parent
    }
    SceneBand {
        objectName: "sceneBand"
        x: 12
        y: 12
        width: parent.width - 24
        scene: model.status.scene
        play: model.windowShows
        restFor: model.restingFor
    }
}
