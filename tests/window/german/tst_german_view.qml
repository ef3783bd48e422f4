import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The card under the German translation: the drop zone's words and the title while a file
// is checked come from the catalogue.
TestCase {
    id: testCase

    name: "GermanView"
    width: 440
    height: 404
    when: windowShown
    visible: true

    Component {
        id: viewComponent
        ContentView {
            width: 440
            height: 404
        }
    }

    function test_dropZoneAndTitle() {
        const view = createTemporaryObject(viewComponent, testCase, { batch: Fixture.newBatch() })
        compare(findChild(view, "invitation").text, "PDF-Dateien hier ablegen")
        compare(findChild(view, "chooseButton").text, "PDF-Dateien auswählen …")
        const zone = findChild(view, "dropZone")
        verify(Fixture.drag(zone, [Fixture.source("report.pdf")], Qt.point(120, 90), true))
        tryVerify(() => Fixture.engineCalls() > 0)
        compare(findChild(view, "title").text, "Wird geprüft")
    }
}
