# Which headers of a folder other targets may include.
#
# The source tree itself is on no include path. Instead each target gets an include root in
# the build tree holding links to the headers it offers, under their folder's path
# ("batch/Batch.h"), so that linking a target makes its public headers visible and nothing
# else of its folder. The folder's own sources, and white-box tests through
# <target>_internals, see every header of the folder the same way.

set(QUILLMOTE_HEADER_ROOTS ${PROJECT_BINARY_DIR}/headers)

function(_quillmote_link_headers root folder)
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARGN)
    get_filename_component(directory ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
endfunction()

# quillmote_headers(<target> [PUBLIC <header>...])
# Headers are named relative to the current folder.
function(quillmote_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER ${folder} folder_id)

  set(public_root ${QUILLMOTE_HEADER_ROOTS}/public/${target})
  _quillmote_link_headers(${public_root} ${folder} ${arg_PUBLIC})

  set(internal_root ${QUILLMOTE_HEADER_ROOTS}/internal/${folder_id})
  get_property(linked GLOBAL PROPERTY quillmote_internal_${folder_id})
  if(NOT linked)
    file(GLOB_RECURSE all_headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    _quillmote_link_headers(${internal_root} ${folder} ${all_headers})
    set_property(GLOBAL PROPERTY quillmote_internal_${folder_id} TRUE)
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${public_root})
  else()
    target_include_directories(${target} PUBLIC ${public_root} PRIVATE ${internal_root})
  endif()

  add_library(${target}_internals INTERFACE)
  target_include_directories(${target}_internals INTERFACE ${internal_root})
  target_link_libraries(${target}_internals INTERFACE ${target})
endfunction()
