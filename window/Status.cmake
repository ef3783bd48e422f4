# The batch status, results list and tiles, footer and save-failure alert.
qt_target_qml_sources(quillmote_window
  QML_FILES
    BatchStatus.qml
    ResultList.qml
    Footer.qml
    SaveFailureAlert.qml
)
