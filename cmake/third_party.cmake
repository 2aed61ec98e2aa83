# GoogleTest and GIFLIB come as Debian source packages (see scripts/bootstrap) and are compiled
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
