# The unity build (HUNT_UNITY): the program's own targets (the engine, the game, the
# bot, the web service, the program, the benchmarks and the desktop front end) are
# compiled a few source files at a time, each batch as one translation unit, so the
# headers, templates and inline code that every file shares are parsed, instantiated
# and optimised once per batch instead of once per file. It is on in the release,
# package and ci presets; the default preset, the sanitizer presets and the tests
# compile file by file, so every file is still built on its own somewhere and must
# include what it uses.
#
# What a batch asks of the sources: two files of one target may be compiled together,
# so names at file scope, in anonymous namespaces and `static` ones included, are
# unique within a target, and a `using namespace` stays inside a function or a
# namespace of the file's own. The registration macros (reflection.h, statics.h)
# number what they declare with __COUNTER__ for that reason. The ci preset builds
# this way, so a clash fails CI's build.
#
# Incremental builds: touching one source file recompiles its batch (up to
# HUNT_UNITY_BATCH files); touching a header most files include costs less than
# file by file. docs/build.md has the figures.
option(HUNT_UNITY "Compile the program's own targets in batches of source files (unity build)" OFF)
set(HUNT_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

# Targets made after this point take the setting; tests/ and fuzz/ turn it off again
# for their own targets.
set(CMAKE_UNITY_BUILD ${HUNT_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${HUNT_UNITY_BATCH})
