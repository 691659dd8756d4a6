# korva_fuzz_target(NAME <target> SOURCE <a_fuzz.cpp> DEPS <libs...>)
# A libFuzzer executable (only when KORVA_FUZZ is on; the libraries are
# then compiled with coverage instrumentation already).
function(korva_fuzz_target)
  cmake_parse_arguments(K "" "NAME;SOURCE" "DEPS" ${ARGN})
  if(NOT KORVA_FUZZ)
    return()
  endif()
  add_executable(${K_NAME} ${K_SOURCE})
  target_compile_options(${K_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${K_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${K_NAME} PRIVATE ${K_DEPS})
endfunction()

include(GoogleTest)

# korva_gtest(<target>)
# Every test of a GoogleTest executable becomes a ctest entry of its own,
# named <target>.Suite.Test (a parameter shown by its name only), listed
# when ctest runs (so the build never runs a test binary); a test that
# skips itself is reported as skipped.
function(korva_gtest target)
  gtest_discover_tests(${target} TEST_PREFIX "${target}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60 PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# korva_library(NAME <target> SOURCES <a.cpp...> [TESTS <a_test.cpp...>]
#               [DEPS <libs...>] [TEST_DEPS <libs...>])
# Builds the listed sources of the current folder into a static library
# (an interface library when there are none) and the listed tests into one
# test executable that links the library, TEST_DEPS and GoogleTest.
function(korva_library)
  cmake_parse_arguments(K "" "NAME" "SOURCES;TESTS;DEPS;TEST_DEPS" ${ARGN})
  if(K_SOURCES)
    add_library(${K_NAME} STATIC ${K_SOURCES})
    target_include_directories(${K_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${K_NAME} PUBLIC ${K_DEPS})
  else()
    add_library(${K_NAME} INTERFACE)
    target_include_directories(${K_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${K_NAME} INTERFACE ${K_DEPS})
  endif()
  if(KORVA_TESTS AND K_TESTS)
    add_executable(${K_NAME}_tests ${K_TESTS})
    target_link_libraries(${K_NAME}_tests PRIVATE ${K_NAME} ${K_TEST_DEPS}
      GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${K_NAME}_tests PRIVATE
      KORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KORVA_CORPUS_DIR="${KORVA_CORPUS_DIR}")
    korva_gtest(${K_NAME}_tests)
  endif()
endfunction()

# korva_forbid_dependency(<target> <forbidden>)
# Stops the configuration when <forbidden> is among the libraries <target>
# links, directly or through others: keeps the engine free of terminal code.
function(korva_forbid_dependency target forbidden)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL forbidden)
      message(FATAL_ERROR "${target} must not depend on ${forbidden}")
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${current} LINK_LIBRARIES)
    endif()
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
endfunction()
