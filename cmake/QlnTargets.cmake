# Helpers that give every deliverable, test and benchmark the same shape.

# qln_add_library(<name> [SHARED|MODULE] SOURCES ... [PUBLIC_INCLUDE dirs] [PRIVATE_INCLUDE dirs]
#                 [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The target is named as the deliverable (lib prefix included), so its file is <name>.so.
function(qln_add_library name)
  cmake_parse_arguments(A "MODULE" "" "SOURCES;PUBLIC_INCLUDE;PRIVATE_INCLUDE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_MODULE)
    add_library(${name} MODULE ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET default)
  target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE} PRIVATE ${A_PRIVATE_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS} qln_warnings)
endfunction()

# qln_add_test(<name> SOURCES ... [LIBS ...] [LABELS unit|gl|vulkan ...])
# One GoogleTest program; each test case becomes a CTest test carrying the labels.
function(qln_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT QLN_BUILD_TESTS)
    return()
  endif()
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main qln_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(QLN_SANITIZE STREQUAL "address" AND "vulkan" IN_LIST A_LABELS)
    # The Vulkan loader unloads lavapipe (and LLVM) and the validation layer before the leak
    # check runs, so their never-freed allocations come back as unsymbolised leaks; Vulkan
    # objects we forget to destroy are reported by the validation layer instead.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/QlnNoLeakCheck.cpp)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS "${A_LABELS}"
               ENVIRONMENT "EGL_PLATFORM=surfaceless"
               TIMEOUT 300)
endfunction()

# qln_add_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program, built, never run by CTest.
function(qln_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main qln_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
