import QtQuick
import QtQuick.Window

// Opens the settings window on demand and lets it go when it closes, so that a closed settings
// window leaves nothing behind: no window for assistive technology to list, no controls to
// reach. Each opening starts a fresh window over the store as it is then.
QtObject {
    id: host

    // The window the settings window belongs to (any kind of Qt Quick window).
    property var owner: null
    // The settings window while it is open.
    property SettingsWindow window: null

    // A new settings window, for whoever paints it in the desktop's colours.
    signal opened(SettingsWindow window)
    // Ctrl+Q in the settings window.
    signal quitRequested()

    function show() {
        if (!host.window) {
            host.window = settingsComponent.createObject(host.owner, { transientParent: host.owner })
            host.opened(host.window)
        }
        host.window.show()
        host.window.raise()
        host.window.requestActivate()
    }

    function close() {
        if (host.window)
            host.window.close()
    }

    // The settings window does not outlive whoever opened it.
    Component.onDestruction: {
        const shown = host.window
        host.window = null
        if (shown)
            shown.destroy()
    }

    // The component uses this file's ids, which QML resolves there but Qt 6.4's qmllint
    // looks for only inside it.
    // qmllint disable unqualified
    readonly property Component settingsComponent: Component {
        SettingsWindow {
            id: settingsWindow
            onQuitRequested: host.quitRequested()
            onVisibleChanged: {
                if (visible || host.window !== settingsWindow)
                    return
                host.window = null
                settingsWindow.destroy()
            }
        }
    }
    // qmllint enable unqualified
}
