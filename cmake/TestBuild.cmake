# How the test programs are built: for building fast, not for running fast. The code under test
# (the libraries) keeps the project's optimization; only the tests' own sources are compiled
# without it, which takes well under half the time, and the programs are linked by lld where the
# compiler can use it (the converter itself keeps the system linker for its packed relocations).
# Included by the folders of test programs; it sets that folder's options.
add_compile_options(-O0)
# Source names inside the objects (assertion messages) are relative to the checkout, so a compiler
# cache serves the same objects to every checkout.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
# Where the project compiles with g++, the tests' own sources compile with clang, which builds
# unoptimized code in half the time; both follow one C++ ABI and one standard library.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(VC_TEST_CLANG clang++)
  if(VC_TEST_CLANG)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/test-compiler ${VC_TEST_CLANG}
        ${CCACHE_PROGRAM} --)
  endif()
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VC_HAVE_LLD)
if(VC_HAVE_LLD)
  # lld of this release does not know packed relocations; test programs do without them.
  get_directory_property(vc_link_options LINK_OPTIONS)
  list(FILTER vc_link_options EXCLUDE REGEX "pack-relative-relocs")
  list(APPEND vc_link_options -fuse-ld=lld)
  set_directory_properties(PROPERTIES LINK_OPTIONS "${vc_link_options}")
endif()
