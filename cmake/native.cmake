# The native configuration: the functional cores only, compiled with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, with coverage hooks so the same objects feed the libFuzzer targets.
# Windows-only targets are skipped where they are declared (`if(WIN32)`).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The native build of the cores needs clang (see scripts/native-env)")
endif()

set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
# The fuzzer's coverage hooks cost little; unit tests simply never call into them.
add_compile_options(${sanitizers} -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g)
add_link_options(${sanitizers})
# clang knows no execution character set but UTF-8, so text literals stay UTF-8 here. Tests that
# compare with the program's own texts write them as literals too, which holds in both builds.
set(TOLVANE_NATIVE ON)
