# tolvane_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# Builds one GoogleTest executable and registers it with CTest as a single test; in the Windows
# build CTest runs it under Wine through the cross-compiling emulator. Tests of the functional
# cores are declared outside `if(WIN32)` and so run in the native build as well.
function(tolvane_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}")
endfunction()

# tolvane_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target of the native build, fuzz_<name>, with its committed seed corpus in
# tests/fuzz/corpus/<name>. CTest replays the corpus and fuzzes for a few seconds; new inputs go
# to the build tree, never into the committed corpus. scripts/fuzz runs the targets for longer.
set(TOLVANE_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs under CTest")
function(tolvane_add_fuzzer)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${T_NAME})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${T_NAME})
  set(work ${CMAKE_BINARY_DIR}/fuzz/${T_NAME})
  file(MAKE_DIRECTORY ${work}/found ${work}/artifacts)
  add_test(NAME ${target}
    COMMAND ${target} -max_total_time=${TOLVANE_FUZZ_SECONDS} -print_final_stats=1
            -artifact_prefix=${work}/artifacts/ ${work}/found ${corpus})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
