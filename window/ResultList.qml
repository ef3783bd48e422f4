import QtQuick

// Stand-in until the real view lands; keeps the window's column building.
Item {
    required property var batch
    property var content: null
    implicitHeight: 0
}
