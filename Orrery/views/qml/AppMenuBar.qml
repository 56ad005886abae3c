// The main window's menu bar: the kit's standard menus with the application's commands in
// their places. The settings row replaces the application menu's Settings item; the rows
// that go after New make a File menu after the application menu, and those that go after
// Help end the Help menu, which the bar adds when the standard menus have none. Each item
// keeps its title and state live, and a disabled one can be chosen neither from its menu
// nor by its keys.
import QtQuick
import Larkspur.UI

StandardMenuBar {
    id: bar
    // The command groups, as Menus gives them; none leaves the standard menus alone.
    property var groups: []

    shownMenus: {
        const standard = bar.spec.menus
        const placed = placement => bar.groups.find(group => group.placement === placement)
        const settings = placed("replacingSettings")
        const file = placed("afterNew")
        const help = placed("afterHelp")
        // The standard application menu opens with its Settings item.
        const application = standard[0]
        const all = [{ title: application.title,
                       items: settings ? settings.items.concat(application.items.slice(1)) : application.items }]
        if (file)
            all.push({ title: file.title, items: file.items })
        for (const menu of standard.slice(1))
            all.push(menu)
        if (help) {
            const last = all[all.length - 1]
            if (last.title === help.title)
                all[all.length - 1] = { title: last.title, items: last.items.concat(help.items) }
            else
                all.push({ title: help.title, items: help.items })
        }
        return all
    }
}
