# qmllint over every QML file of the application and of its Qt Quick tests, as the test
# qml_lint: any warning fails it, and so does an unused import.
#
# qmllint finds the project's modules in the build tree, where each QML module writes its
# qmldir and type description below QT_QML_OUTPUT_DIRECTORY, under its URI as a path. Qt's
# own modules come from qmllint's default import path. What Qt 6.4's qmllint cannot check
# is switched off in the QML files themselves, each time with its reason.

file(GLOB lint_files CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*/*.qml
  ${PROJECT_SOURCE_DIR}/motion/*.qml
  ${PROJECT_SOURCE_DIR}/settings/*.qml
  ${PROJECT_SOURCE_DIR}/window/*/*.qml)
file(GLOB_RECURSE lint_test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qml)
list(APPEND lint_files ${lint_test_files})
if(NOT lint_files)
  message(FATAL_ERROR "qml_lint found no QML files")
endif()

add_test(NAME qml_lint
  COMMAND $<TARGET_FILE:Qt6::qmllint> --unused-imports warning -I ${QT_QML_OUTPUT_DIRECTORY} ${lint_files})
