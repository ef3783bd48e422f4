# qmllint over every QML file of the application and of its Qt Quick tests, as the test
# qml_lint: any warning fails it, and so does an unused import.
#
# qmllint finds the project's modules through import paths in the build tree: each QML
# module writes its qmldir and type description to <root>/<its URI as a path>, and <root>
# is what -I names. Qt's own modules come from qmllint's default import path. What Qt 6.4's
# qmllint cannot check is switched off in the QML files themselves, each time with its reason.

set(lint_modules
  quillmote_batch
  quillmote_motion
  quillmote_settings_qml
  quillmote_window
  quillmote
  quillmote_view_fixture
  quillmote_preferences_probe
)
set(lint_roots)
foreach(module IN LISTS lint_modules)
  get_target_property(directory ${module} QT_QML_MODULE_OUTPUT_DIRECTORY)
  get_target_property(uri ${module} QT_QML_MODULE_URI)
  string(REPLACE "." "/" uri_path ${uri})
  string(REGEX REPLACE "/${uri_path}$" "" root ${directory})
  list(APPEND lint_roots ${root})
endforeach()
list(REMOVE_DUPLICATES lint_roots)
list(TRANSFORM lint_roots PREPEND "-I;" OUTPUT_VARIABLE lint_imports)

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
  COMMAND $<TARGET_FILE:Qt6::qmllint> --unused-imports warning ${lint_imports} ${lint_files})
