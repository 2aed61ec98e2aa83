# GoogleTest, GIFLIB and libdivsufsort come as Debian source packages (see scripts/bootstrap) and are compiled
# with MinGW inside this build.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(GIFLIB_SOURCE ${PROJECT_SOURCE_DIR}/.third_party/giflib CACHE PATH "GIFLIB source tree")

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

add_library(giflib STATIC
  ${GIFLIB_SOURCE}/dgif_lib.c
  ${GIFLIB_SOURCE}/egif_lib.c
  ${GIFLIB_SOURCE}/gifalloc.c
  ${GIFLIB_SOURCE}/gif_err.c
  ${GIFLIB_SOURCE}/gif_font.c
  ${GIFLIB_SOURCE}/gif_hash.c
  ${GIFLIB_SOURCE}/openbsd-reallocarray.c
  ${GIFLIB_SOURCE}/quantize.c)
target_include_directories(giflib SYSTEM PUBLIC ${GIFLIB_SOURCE})
target_compile_options(giflib PRIVATE -w)

# The suffix sorter behind the compressor's block sort. Its headers are templates of its own
# build; we fill them for 32-bit indices, which cover the largest block.
set(DIVSUFSORT_SOURCE ${PROJECT_SOURCE_DIR}/.third_party/libdivsufsort CACHE PATH
    "libdivsufsort source tree")
set(W64BIT "")
set(INCFILE "#include <inttypes.h>")
set(DIVSUFSORT_IMPORT "")
set(DIVSUFSORT_EXPORT "")
set(SAUCHAR_TYPE "uint8_t")
set(SAINT32_TYPE "int32_t")
set(SAINDEX_TYPE "int32_t")
set(SAINT_PRId "PRId32")
set(SAINDEX_PRId "PRId32")
set(INLINE "inline")
set(PROJECT_VERSION_FULL "2.0.1")
foreach(have INTTYPES_H STDDEF_H STDINT_H STDLIB_H STRING_H)
  set(HAVE_${have} 1)
endforeach()
configure_file(${DIVSUFSORT_SOURCE}/include/divsufsort.h.cmake
               ${CMAKE_BINARY_DIR}/divsufsort/include/divsufsort.h @ONLY)
configure_file(${DIVSUFSORT_SOURCE}/include/config.h.cmake
               ${CMAKE_BINARY_DIR}/divsufsort/include/config.h)
add_library(divsufsort STATIC
  ${DIVSUFSORT_SOURCE}/lib/divsufsort.c
  ${DIVSUFSORT_SOURCE}/lib/sssort.c
  ${DIVSUFSORT_SOURCE}/lib/trsort.c)
target_include_directories(divsufsort SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/divsufsort/include)
target_include_directories(divsufsort PRIVATE ${DIVSUFSORT_SOURCE}/include)
target_compile_definitions(divsufsort PRIVATE HAVE_CONFIG_H=1)
target_compile_options(divsufsort PRIVATE -w -O3)
