// Every face of the state symbol at sizes 12, 16 and 24, one size a row, as drawn
// offscreen: the working ring shows its ten still dashes and done its still disc.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: [12, 16, 24].reduce((all, size) => all.concat(faces.map(face => "symbol:" + face.name + ":" + size)), [])
    // What it must look like (see Looks.h in the kit's tests): the faces in their order in
    // each row, the rows from the smallest size down.
    readonly property var looks: [
        {piece: "symbol:found 3:12", leftOf: "symbol:waiting:12"}, {piece: "symbol:waiting:16", leftOf: "symbol:done:16"},
        {piece: "symbol:done:12", above: "symbol:done:16"}, {piece: "symbol:done:16", above: "symbol:done:24"}
    ]
    readonly property var faces: [
        { name: "found 3", face: StateFaces.found(3) },
        { name: "found 12", face: StateFaces.found(12) },
        { name: "waiting", face: StateFaces.waiting },
        { name: "working", face: StateFaces.working },
        { name: "done", face: StateFaces.done },
        { name: "needsAction", face: StateFaces.needsAction },
        { name: "off", face: StateFaces.off }
    ]

    width: 2 * Space.xxl + 60 + faces.length * 84
    height: 2 * Space.xxl + 24 + 3 * 48
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Repeater {
        model: page.faces
        delegate: Text {
            required property var modelData
            required property int index
            x: Space.xxl + 60 + index * 84
            y: Space.xxl
            text: modelData.name
            font: Fonts.caption11_5
            color: page.Kit.ink.secondary
        }
    }
    Repeater {
        model: [12, 16, 24]
        delegate: Item {
            id: sizeRow
            required property int modelData
            required property int index
            x: Space.xxl
            y: Space.xxl + 24 + index * 48
            width: page.width - 2 * Space.xxl
            height: 48

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sizeRow.modelData + " pt"
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            Repeater {
                model: page.faces
                delegate: StateSymbol {
                    required property var modelData
                    required property int index
                    objectName: "symbol:" + modelData.name + ":" + sizeRow.modelData
                    x: 60 + index * 84
                    anchors.verticalCenter: parent.verticalCenter
                    face: modelData.face
                    size: sizeRow.modelData
                    turnsFor: 20
                }
            }
        }
    }
}
