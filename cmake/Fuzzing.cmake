# With HUNT_FUZZ every file is compiled with libFuzzer's coverage hooks, so a fuzz
# program is guided by the code it reaches in the engine and the game, not only by
# its own file. Without the fuzzer linked in, the sanitizer runtime answers the
# hooks, so the tests of the same tree run as usual.
if(HUNT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HUNT_FUZZ needs clang (libFuzzer); configure with CXX=clang++ or the asan preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
