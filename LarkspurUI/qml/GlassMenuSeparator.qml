// A GlassMenu's divider: a hairline across the menu, with a little room above and below.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.MenuSeparator {
    id: separator
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topPadding: 4
    bottomPadding: 4
    leftPadding: 8
    rightPadding: 8
    contentItem: Rectangle {
        implicitWidth: 160
        implicitHeight: 1
        color: separator.Kit.surface.hairline
    }
}
