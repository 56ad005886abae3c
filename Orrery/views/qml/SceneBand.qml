// The first row of the main window's cards column: the hero drawing (176 x 64) and, 16
// points to its right, the headline of the scene's step, the rest of the row left empty;
// 12 points of margin below. The cards column gives it the model's scene, window shows and
// resting time:
//   SceneBand { width: parent.width; scene: model.status.scene; play: model.windowShows; restFor: model.restingFor }
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: band
    property var scene
    property int play: 0
    property real restFor: 12

    implicitWidth: art.width + 16 + headline.implicitWidth
    implicitHeight: Math.max(art.height, headline.implicitHeight) + 12

    SceneValue {
        id: value
        scene: band.scene
    }
    SceneArt {
        id: art
        objectName: "art"
        anchors.verticalCenter: row.verticalCenter
        scene: band.scene
        play: band.play
        restFor: band.restFor
    }
    // The row's height, above the margin.
    Item {
        id: row
        width: band.width
        height: band.height - 12
    }
    SceneHeadline {
        id: headline
        objectName: "headline"
        x: art.width + 16
        width: Math.max(band.width - x, 0)
        anchors.verticalCenter: row.verticalCenter
        text: value.headline
    }
}
