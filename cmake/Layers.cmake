# Layers as targets: each layer is a static library with an explicit source
# list that links only the layer below it, and sees only its own folder and
# the folders of the layers below it.
#
# Includes name a layer's folder ("base/Texts.h", "events/Dispatch.h",
# "ui/widgets/GridView.h"). A layer's include path is a folder of the build
# tree that holds one link per layer it may see (itself and every layer
# below it), so an include of a layer above fails to compile:
#     fatal error: events/Dispatch.h: No such file or directory
# docs/architecture.md gives the order.

set_property(GLOBAL PROPERTY LAYER_LINKS "")

# console_precompile(<target> [PCH <headers...>] [PCH_FROM <target>])
# Precompiles the given headers for the target, or reuses the precompiled
# headers of another target built with the same flags. Off with
# -DCONSOLE_PCH=OFF.
function(console_precompile target)
  cmake_parse_arguments(P "" "PCH_FROM" "PCH" ${ARGN})
  if(NOT CONSOLE_PCH)
    return()
  endif()
  if(P_PCH_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_PCH_FROM})
  elseif(P_PCH)
    target_precompile_headers(${target} PRIVATE ${P_PCH})
  endif()
endfunction()

# layer_library(<target> SPELLING <as included> FOLDER <source folder>
#               SOURCES <files...> [LINKS <targets...>]
#               [PCH <headers...> | PCH_FROM <target>])
# A layer without a .cpp is a header-only (INTERFACE) library.
# SPELLING is the folder name the includes use (may hold a "/"); FOLDER the
# folder on disk. The target sees the layers declared before it.
function(layer_library target)
  cmake_parse_arguments(L "" "SPELLING;FOLDER;PCH_FROM" "SOURCES;LINKS;PCH" ${ARGN})
  list(TRANSFORM L_SOURCES PREPEND "${L_FOLDER}/")
  set(compiled ${L_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${target} STATIC ${L_SOURCES})
    set(scope PUBLIC)
  else()
    # Headers only.
    add_library(${target} INTERFACE ${L_SOURCES})
    set(scope INTERFACE)
  endif()

  get_property(links GLOBAL PROPERTY LAYER_LINKS)
  list(APPEND links "${L_SPELLING}=${L_FOLDER}")
  set_property(GLOBAL PROPERTY LAYER_LINKS "${links}")

  set(view "${CMAKE_BINARY_DIR}/layers/${target}")
  file(REMOVE_RECURSE "${view}")
  set(spellings "")
  foreach(entry ${links})
    string(REGEX REPLACE "=.*" "" spelling "${entry}")
    list(APPEND spellings "${spelling}")
  endforeach()
  foreach(entry ${links})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 spelling)
    list(GET pair 1 folder)
    # A nested layer (ui/widgets) is seen through its parent's link (ui)
    # once the parent is visible too.
    get_filename_component(outer "${spelling}" DIRECTORY)
    if(outer AND outer IN_LIST spellings)
      continue()
    endif()
    get_filename_component(parent "${view}/${spelling}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${folder}" "${view}/${spelling}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${view}")
  console_precompile(${target} PCH ${L_PCH} PCH_FROM ${L_PCH_FROM})
  target_link_libraries(${target} ${scope} ${L_LINKS})
endfunction()
