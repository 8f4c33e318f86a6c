# Areas, from the bottom up: core <- integrations <- features <- app.
#
# Every area is a static library declared in its own CMakeLists.txt with an
# explicit source list (headers too, so that AUTOMOC sees them), and an optional
# `_ui` library for its screens. DEPS is the one place where an area's allowed
# includes are written: the build links by it, and the layering test checks
# every `#include "..."` under src/ against it.
set(LEDGRA_LAYERS core integrations features app)
set(LEDGRA_LAYER_GRAPH "${PROJECT_BINARY_DIR}/ledgra_layer_graph.txt")
file(WRITE "${LEDGRA_LAYER_GRAPH}" "")

# ledgra_area(<name> LAYER <layer>
#             [SOURCES ...] [UI_SOURCES ...]
#             [DEPS <area> ...] [UI_DEPS <area> ...]
#             [LIBS ...] [UI_LIBS ...])
# The model library ledgra_<name> links the models of DEPS; the screens library
# ledgra_<name>_ui links the model, the screens (or models) of DEPS and of
# UI_DEPS. An area depends only on areas of its own layer or below, declared
# before it.
function(ledgra_area name)
  cmake_parse_arguments(A "" "LAYER" "SOURCES;UI_SOURCES;DEPS;UI_DEPS;LIBS;UI_LIBS" ${ARGN})
  list(FIND LEDGRA_LAYERS "${A_LAYER}" rank)
  if(rank LESS 0)
    message(FATAL_ERROR "Area ${name}: unknown layer '${A_LAYER}'")
  endif()
  foreach(dep IN LISTS A_DEPS A_UI_DEPS)
    get_property(dep_rank GLOBAL PROPERTY LEDGRA_AREA_RANK_${dep})
    if("${dep_rank}" STREQUAL "")
      message(FATAL_ERROR "Area ${name} depends on '${dep}', which is not declared before it")
    endif()
    if(dep_rank GREATER rank)
      message(FATAL_ERROR "Area ${name} (${A_LAYER}) may not depend on the higher area ${dep}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY LEDGRA_AREA_RANK_${name} ${rank})

  set(target ledgra_${name})
  set(model_sources ${A_SOURCES})
  if(NOT model_sources)
    set(model_sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${target} STATIC ${model_sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/generated")
  set(model_links)
  foreach(dep IN LISTS A_DEPS)
    list(APPEND model_links ledgra_${dep})
  endforeach()
  target_link_libraries(${target} PUBLIC ${model_links} ${A_LIBS})
  _ledgra_record(${target} ${A_LAYER} "${model_links}" "${A_SOURCES}")

  if(A_UI_SOURCES)
    set(ui_links ${target})
    foreach(dep IN LISTS A_DEPS A_UI_DEPS)
      if(TARGET ledgra_${dep}_ui)
        list(APPEND ui_links ledgra_${dep}_ui)
      else()
        list(APPEND ui_links ledgra_${dep})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES ui_links)
    add_library(${target}_ui STATIC ${A_UI_SOURCES})
    target_link_libraries(${target}_ui PUBLIC ${ui_links} Qt6::Widgets ${A_UI_LIBS})
    _ledgra_record(${target}_ui ${A_LAYER} "${ui_links}" "${A_UI_SOURCES}")
  endif()
endfunction()

# One line per library for the layering test:
#   <target> <layer> links=<a,b,...> files=<src-relative paths,...>
function(_ledgra_record target layer links sources)
  set(files)
  foreach(source IN LISTS sources)
    get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/src" "${absolute}")
    list(APPEND files "${relative}")
  endforeach()
  string(REPLACE ";" "," links_text "${links}")
  string(REPLACE ";" "," files_text "${files}")
  file(APPEND "${LEDGRA_LAYER_GRAPH}" "${target} ${layer} links=${links_text} files=${files_text}\n")
endfunction()

# ledgra_test(<name> SOURCES ... DEPS <targets> ...): one test executable, each
# of its cases registered with ctest.
function(ledgra_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ledgra_test_support ${A_DEPS})
  set(environment "QT_QPA_PLATFORM=offscreen" "LEDGRA_TEST_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
endfunction()
