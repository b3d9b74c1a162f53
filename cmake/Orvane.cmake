# Shared build settings and helpers for every target of the project.

set(ORVANE_WARNINGS -Wall -Wextra)

if(ORVANE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ORVANE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ORVANE_SANITIZE must be empty, address or thread")
endif()
if(NOT ORVANE_SANITIZE STREQUAL "")
  # Sanitizer trees are built for their reports: lighter optimisation and line
  # tables only build a third faster and still name every line of a report.
  add_compile_options(-O1 -g1)
endif()

# orvane_library(<name> [SOURCES_FROM <dir>...] [EXCLUDE <regex>] [DEPS <targets>...])
# A static library of every .cpp file under the given folders (the current one by
# default), so adding a file needs no edit here. A folder without sources yet
# gives an interface library, so that dependents link unchanged.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "SOURCES_FROM;DEPS" ${ARGN})
  if(NOT ARG_SOURCES_FROM)
    set(ARG_SOURCES_FROM ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_SOURCES_FROM)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
