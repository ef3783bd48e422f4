# Tests of the batch status, results list, footer and save-failure alert.
function(quillmote_status_test name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARGN})
  quillmote_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

quillmote_status_test(window_status_texts tst_status_texts.cpp quillmote_window_texts)
quillmote_status_test(window_status_choices tst_status_choices.cpp quillmote_window_texts)

# The models followed through a real batch over a scripted engine.
quillmote_status_test(window_status_models tst_status_models.cpp quillmote_window)
target_sources(window_status_models PRIVATE StatusBatch.h)

# The views, as Qt Quick tests over stand-ins for their models.
add_executable(window_status_views tst_status_views.cpp QuickTestModules.h)
target_link_libraries(window_status_views PRIVATE
  quillmote_batchplugin quillmote_motionplugin quillmote_windowplugin Qt6::QuickTest Qt6::QuickControls2)
quillmote_warnings(window_status_views)
add_test(NAME window_status_views COMMAND window_status_views -input ${CMAKE_CURRENT_SOURCE_DIR}/views)
set_tests_properties(window_status_views PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
