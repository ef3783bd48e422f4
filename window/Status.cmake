# The batch status, results list and tiles, footer and save-failure alert.
target_sources(quillmote_window PRIVATE
  BatchStatusModel.cpp BatchStatusModel.h
  FooterModel.cpp FooterModel.h
  MonospacedDigits.cpp MonospacedDigits.h
  ProblemAnnouncer.cpp ProblemAnnouncer.h
  AccessibleFaces.cpp AccessibleFaces.h
  Elision.h
  MiddleElision.cpp MiddleElision.h
  TileName.cpp TileName.h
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
# What they say comes from texts/; public, as the models' headers name its types.
target_link_libraries(quillmote_window PUBLIC quillmote_texts PRIVATE quillmote_motionplugin)
