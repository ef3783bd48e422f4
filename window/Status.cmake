# The batch status, results list and tiles, footer and save-failure alert.

# Their texts and the choices of footer row and recovery button, kept apart from the views
# so that tests can check them without a window.
add_library(quillmote_window_texts STATIC
  ByteCount.cpp ByteCount.h
  FooterRow.cpp FooterRow.h
  MiddleElision.cpp MiddleElision.h
  ProblemText.cpp ProblemText.h
  Recovery.cpp Recovery.h
  SaveFailureText.cpp SaveFailureText.h
  SizesText.cpp SizesText.h
  StatusTexts.cpp StatusTexts.h
)
quillmote_headers(quillmote_window_texts PUBLIC
  ByteCount.h FooterRow.h MiddleElision.h ProblemText.h Recovery.h SaveFailureText.h SizesText.h StatusTexts.h)
target_link_libraries(quillmote_window_texts PUBLIC quillmote_batch_records quillmote_settings Qt6::Gui Qt6::Qml)
quillmote_warnings(quillmote_window_texts)

target_sources(quillmote_window PRIVATE
  BatchStatusModel.cpp BatchStatusModel.h
  FooterModel.cpp FooterModel.h
  MonospacedDigits.cpp MonospacedDigits.h
  ProblemAnnouncer.cpp ProblemAnnouncer.h
  Elision.h
  ResultsModel.cpp ResultsModel.h
  SaveFailureModel.cpp SaveFailureModel.h
  StatusSymbol.cpp StatusSymbol.h
)
qt_target_qml_sources(quillmote_window
  QML_FILES
    BatchStatus.qml
    FileNameLabel.qml
    LinearProgress.qml
    ResultList.qml
    SavedPDFTile.qml
    Footer.qml
    SaveFailureAlert.qml
)
target_link_libraries(quillmote_window PRIVATE quillmote_window_texts quillmote_motionplugin)
