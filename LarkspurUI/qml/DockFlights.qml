// Dock flights over a view: small faces that fly from one place to another, shrinking to
// 30 % and fading out over the last 40 % of the way, or (`back`) appear small at the
// target and grow back into place. Fill the host view with it; the flights' rectangles
// are in its coordinates:
//   DockFlights { id: flights; anchors.fill: parent
//                 face: Component { Image { property var flight; source: thumbFor(flight.tag) } } }
//   flights.flights = FlowMath.appending(FlowMath.flight(fromRect, toRect, "photo", false),
//                                        flights.flights, Kit.reduceMotion)
// `flights` is the list in the air, later ones on top; the owner adds to it and each
// flight removes only itself when it lands, at the end of its spring (`settle` for a back
// flight, `collapse` for a forward one). A flight whose id stays in the list keeps its
// face and goes on flying whatever else changes. `frozen` (a progress, 0 to 1) shows every
// flight at that place instead, and those never land. A face with a `flight` property is
// given its flight. Takes no clicks; assistive technologies do not see it.
import QtQuick
import Larkspur.UI

Item {
    id: overlay
    property var flights: []
    property var frozen: undefined
    property Component face: null

    // The face of each flight in the air, by id.
    property var views: ({})

    enabled: false
    Accessible.ignored: true

    onFlightsChanged: sync()
    Component.onCompleted: sync()

    function land(id) {
        flights = flights.filter(flight => flight.id !== id)
    }
    function sync() {
        const kept = {}
        for (let index = 0; index < flights.length; ++index) {
            const flight = flights[index]
            const view = views[flight.id] ?? flightView.createObject(overlay, { flight: flight })
            view.z = index
            kept[flight.id] = view
        }
        for (const id in views) {
            if (id in kept) continue
            views[id].visible = false
            views[id].destroy()
        }
        views = kept
    }

    Component {
        id: flightView
        Item {
            id: view
            property var flight
            property real t: 0
            readonly property var place: FlowMath.place(flight, overlay.frozen !== undefined ? overlay.frozen : t)

            objectName: "flight:" + flight.id
            width: flight.from.width
            height: flight.from.height
            x: place.x - width / 2
            y: place.y - height / 2
            scale: place.scale
            opacity: place.opacity
            Accessible.ignored: true

            Loader {
                anchors.fill: parent
                sourceComponent: overlay.face
                onLoaded: if ("flight" in item) item.flight = view.flight
            }
            KitAnimation {
                id: fly
                target: view
                property: "t"
                from: 0
                to: 1
                spec: view.flight.back ? Motion.settle : Motion.collapse
                onFinished: overlay.land(view.flight.id)
            }
            Component.onCompleted: if (overlay.frozen === undefined) fly.start()
        }
    }
}
