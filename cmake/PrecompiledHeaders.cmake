# One precompiled header for the whole build: the standard-library and third-party
# headers nearly every file reaches (through the component, object and reflection
# headers), parsed once instead of in each of some 250 compiles. It holds no header
# of ours, so touching an engine or game header never rebuilds it, and no heavy
# library only a few files use (the full JSON library, Bullet, SDL, httplib): those
# files include them themselves.
#
# Every target that compiles against the engine uses the same one (REUSE_FROM engine), so
# the build makes a single .gch (about 100 MB with debug information) rather than one
# per test program. `hunt_use_precompiled_headers(<target>...)` opts targets in;
# configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without it (every
# file still includes what it uses, so it builds the same).
#
# The list: what the profile of a clean build showed most files parse. A header
# added here is visible to every file, so a file that forgets an include still
# compiles; the build without precompiled headers is the check for that.
set(HUNT_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <cassert> <chrono> <cmath> <coroutine> <cstdint>
  <cstdio> <cstring> <deque> <filesystem> <fstream> <functional> <future> <limits>
  <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string>
  <string_view> <thread> <type_traits> <typeindex> <unordered_map> <unordered_set>
  <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json_fwd.hpp>)

# The engine's library owns the precompiled header (every other target compiles with
# the engine's usage requirements and the project's warnings, as it does).
function(hunt_use_precompiled_headers)
  foreach(target ${ARGN})
    if(target STREQUAL "engine")
      target_precompile_headers(engine PRIVATE ${HUNT_PRECOMPILED_HEADERS})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Without it clang stamps the times of the header's inputs into the .pch,
        # and ccache could not reuse it from one build tree to the next.
        target_compile_options(engine PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
      endif()
    else()
      target_precompile_headers(${target} REUSE_FROM engine)
    endif()
  endforeach()
endfunction()

# ccache caches compiles that use a precompiled header only when told that the
# header's macros and __TIME__ cannot differ between compiles (see ccache's manual,
# "Precompiled headers"); the launcher passes that on.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
