// The open panel where the desktop has no file chooser of its own: Qt Widgets' file dialog,
// driven as a user does. It opens in the folder remembered from the last choice, takes several
// PDFs with Ctrl- and Shift-click, reaches its file list with Tab, shows PDFs only, and hands
// the chosen files back. The output folder's chooser, the same dialog, chooses an empty folder.

#include "tests/support/TestHome.h"
#include "tests/window/QuickTestModules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTest>
#include <QUrl>

#include <memory>

// Pulls the statically linked plugin into the program, so that the import of Quillmote.Settings in
// the QML below can be resolved.
Q_IMPORT_QML_PLUGIN(Quillmote_SettingsPlugin)

namespace {

// The property starts as null and is set by the chooser's callback, so a value other than null
// tells the test that the dialog has answered. C++ opens the chooser by calling choose() by name.
const QByteArray window = R"(
import QtQuick
import Quillmote.Window
Window {
    property var chosen: null
    visible: true
    width: 200
    height: 200
    PDFChooser { id: chooser }
    function choose() { chooser.choosePDFs(true, files => chosen = files) }
}
)";

// The test works on the real settings view and finds its parts by object name: the button
// "chooseFolder" and the text "folderName".
const QByteArray settingsWindow = R"(
import QtQuick
import Quillmote.Settings
Window {
    visible: true
    width: 440
    height: 320
    SettingsView { anchors.fill: parent }
}
)";

// The dialog is created behind QML, so the test has no pointer to it and looks through the
// top-level widgets. The answer is null until one is visible, and callers therefore poll this
// function.
QFileDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The view of the folder's files that is on show: the dialog has a list and a detailed one.
QAbstractItemView* shownFiles(const QFileDialog& dialog) {
    // Qt gives these object names to the two views inside its own widget dialog. A native dialog
    // would have no such children.
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

QStringList shownNames(const QAbstractItemView& list) {
    QStringList names;
    // The model is a tree of folders. Rows have to be counted and read under the view's root
    // index, which stands for the folder on show; without it they would come from the top of the
    // tree.
    const QModelIndex root = list.rootIndex();
    for (int row = 0; row < list.model()->rowCount(root); ++row) {
        names << list.model()->index(row, 0, root).data().toString();
    }
    return names;
}

void click(QAbstractItemView& list, const QString& name, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex root = list.rootIndex();
    for (int row = 0; row < list.model()->rowCount(root); ++row) {
        const QModelIndex index = list.model()->index(row, 0, root);
        if (index.data().toString() == name) {
            // visualRect is in the coordinates of the viewport, so the click must go there and not
            // to the view around it.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualRect(index).center());
            return;
        }
    }
    // QFAIL marks the running test as failed but returns from this helper only; the caller goes on
    // with its next line.
    QFAIL(qPrintable(QStringLiteral("no %1 in the list").arg(name)));
}

}  // namespace

class FallbackChooser : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a new home and a new engine, so neither preferences nor QML objects pass from
    // one to the next. The home comes first, before any QML is loaded.
    void init() {
        home_ = std::make_unique<TestHome>();
        engine_ = std::make_unique<QQmlApplicationEngine>();
        quillmote::test::findModulesInResources(*engine_);
    }
    void cleanup() {
        // The engine goes first, and with it the objects that load() gave it as children, while
        // the home they worked in still exists.
        engine_.reset();
        home_.reset();
    }

    void severalPDFsAreChosenWithTheMouseAndTheKeyboard() {
        const QString folder = home_->folder(QStringLiteral("Reports"));
        // The files are empty, as listing them needs a name and no content. The text file is there
        // to be filtered out of the list.
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "notes.txt"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Written before the QML is loaded, so the remembered folder is in place when the chooser
        // opens.
        TestHome::writePreferences(QJsonDocument(QJsonObject{{"pdfFolder", folder}}).toJson());
        QObject* root = load();
        QVERIFY(root);
        QVERIFY(QMetaObject::invokeMethod(root, "choose"));
        QFileDialog* dialog = nullptr;
        // The assignment inside the condition is intended: the macro repeats it until a dialog is
        // found, and the pointer stays set for the lines below.
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose PDFs"));
        QCOMPARE(dialog->directory().absolutePath(), folder);
        QAbstractItemView* list = shownFiles(*dialog);
        QVERIFY(list);
        // In order once the folder is read and sorted.
        QTRY_COMPARE(shownNames(*list), (QStringList{"a.pdf", "b.pdf", "c.pdf"}));
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);

        click(*list, QStringLiteral("a.pdf"));
        // Shift extends the selection from a.pdf to c.pdf and takes in b.pdf between them, which
        // makes three. The Ctrl-click that follows takes b.pdf out again and leaves a.pdf and
        // c.pdf.
        click(*list, QStringLiteral("c.pdf"), Qt::ShiftModifier);
        QCOMPARE(dialog->selectedFiles().size(), 3);
        click(*list, QStringLiteral("b.pdf"), Qt::ControlModifier);
        QStringList selected = dialog->selectedFiles();
        // Sorted because the test is about which files are selected, not the order in which the
        // dialog returns them.
        selected.sort();
        QCOMPARE(selected, (QStringList{folder + "/a.pdf", folder + "/c.pdf"}));

        // From the file name, Tab goes round the dialog and reaches the list.
        dialog->activateWindow();
        // Keyboard focus settles only in an active window, so the presses must not start before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"))->setFocus();
        bool reached = false;
        // The bound ends the loop if the list is not on the way round. The focused widget is read
        // again for each press, since each Tab may have moved it.
        for (int press = 0; press < 20 && !reached; ++press) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            reached = dialog->focusWidget() == list;
        }
        QVERIFY2(reached, "Tab never reaches the file list");

        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        QTRY_VERIFY(!root->property("chosen").isNull());
        // The property may hold a typed list of URLs or a plain list of variants, depending on how
        // QML stored the JavaScript value. The cast gives an empty list for the second form, which
        // is then converted item by item.
        QList<QUrl> chosen = qvariant_cast<QList<QUrl>>(root->property("chosen"));
        if (chosen.isEmpty()) {
            for (const QVariant& file : root->property("chosen").toList()) {
                chosen << file.toUrl();
            }
        }
        QCOMPARE(chosen.size(), 2);
        QVERIFY(chosen.contains(QUrl::fromLocalFile(folder + "/a.pdf")));
        QVERIFY(chosen.contains(QUrl::fromLocalFile(folder + "/c.pdf")));
    }

    void theFolderChooserChoosesAnEmptyFolder() {
        const QString empty = home_->folder(QStringLiteral("Empty"));
        QObject* root = load(settingsWindow);
        QVERIFY(root);
        auto* button = root->findChild<QObject*>(QStringLiteral("chooseFolder"));
        QVERIFY(button);
        // Emits the button's clicked signal by name, so the handler runs without the test having
        // to find the button's place on the screen.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Output Folder"));
        // No preference was written in this test, so the chooser opens in the default output
        // folder, Downloads.
        QCOMPARE(dialog->directory().absolutePath(), home_->folder(QStringLiteral("Downloads")));
        dialog->setDirectory(empty);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QPushButton* choose = buttons->button(QDialogButtonBox::Open);
        // Nothing is selected and the folder holds nothing to select, yet the button must be
        // enabled: the choice is the folder on show itself.
        QVERIFY(choose->isEnabled());
        QTest::mouseClick(choose, Qt::LeftButton);
        // The view shows the folder's name and not its whole path. It is polled because the
        // dialog's answer may arrive after the click returns.
        QTRY_COMPARE(root->findChild<QObject*>(QStringLiteral("folderName"))->property("text").toString(),
                     QStringLiteral("Empty"));
    }

private:
    // The component and the root object both become children of the engine, so cleanup() frees
    // them with it and the returned pointer is valid until then. QML that fails to build gives
    // null, with the errors printed as a warning.
    QObject* load(const QByteArray& source = window) {
        auto* component = new QQmlComponent(engine_.get(), engine_.get());
        // The QML comes from memory. The URL serves as its base address and as the name shown in
        // error messages.
        component->setData(source, QUrl(QStringLiteral("qrc:/FallbackChooserTest.qml")));
        QObject* root = component->create();
        if (!root) {
            qWarning() << component->errorString();
            return nullptr;
        }
        root->setParent(engine_.get());
        return root;
    }

    // Declared before the engine, so the home would also be destroyed after it if the members were
    // left to their destructors.
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

// The dialog is a widget, and widgets need a QApplication that exists before them and outlives
// them.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FallbackChooser test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fallback_chooser.moc"
