# The card, header, title and drop zone.

# The decisions of the shell that need no window: the title, the drop filter and the
# commands' enabled states and who answers their key sequences, kept apart so that tests can check them directly.
add_library(quillmote_window_shell STATIC
  CommandStates.cpp CommandStates.h
  DropFilter.cpp DropFilter.h
  ShortcutOwner.cpp ShortcutOwner.h
  WindowTitle.cpp WindowTitle.h
)
quillmote_headers(quillmote_window_shell PUBLIC CommandStates.h DropFilter.h ShortcutOwner.h WindowTitle.h)
target_link_libraries(quillmote_window_shell PUBLIC quillmote_batch_records Qt6::Core)
quillmote_warnings(quillmote_window_shell)

target_sources(quillmote_window PRIVATE
  Appearance.cpp Appearance.h
  BackgroundPace.cpp BackgroundPace.h
  ContentModel.cpp ContentModel.h
  FileCommands.cpp FileCommands.h
  PDFFolder.cpp PDFFolder.h
  KeyboardFocus.cpp KeyboardFocus.h
  WindowShape.cpp WindowShape.h
)
qt_target_qml_sources(quillmote_window
  QML_FILES
    ContentView.qml
    CardMenu.qml
    CardMenuItem.qml
    DropZone.qml
    FocusRing.qml
    GlassButton.qml
    Header.qml
    HeaderButton.qml
    HelpTip.qml
    LinkButton.qml
    PDFChooser.qml
  RESOURCES
    GlassQuillmote.svg
    icons/gearshape.svg
    icons/xmark.svg
)
target_link_libraries(quillmote_window PRIVATE quillmote_window_shell PkgConfig::XCB)
