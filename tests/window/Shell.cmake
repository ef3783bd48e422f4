# Tests of the card, header, title and drop zone.
function(quillmote_shell_test name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/batch)
  quillmote_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

quillmote_shell_test(window_title tst_window_title.cpp)
target_link_libraries(window_title PRIVATE quillmote_window_shell Qt6::Test)

quillmote_shell_test(window_rules tst_window_rules.cpp)
target_link_libraries(window_rules PRIVATE quillmote_window_shell Qt6::Test)

quillmote_shell_test(window_content tst_window_content.cpp ShellBatch.h)
target_link_libraries(window_content PRIVATE quillmote_window Qt6::Test PkgConfig::TURBOJPEG)

# The card's views under Qt Quick Test, on the offscreen platform.
quillmote_shell_test(window_view tst_window_view.cpp QuickTestModules.h ViewFixture.cpp ViewFixture.h ShellBatch.h)
target_link_libraries(window_view PRIVATE
  quillmote_windowplugin quillmote_batchplugin quillmote_motionplugin quillmote_window QCoro6::Core
  Qt6::QuickTest Qt6::Quick PkgConfig::TURBOJPEG)
target_compile_definitions(window_view PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/shell")

quillmote_shell_test(window_appearance tst_window_appearance.cpp)
target_link_libraries(window_appearance PRIVATE quillmote_window Qt6::Quick Qt6::Test)
