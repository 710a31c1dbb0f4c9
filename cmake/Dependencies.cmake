# Every third-party package comes from Debian (see `make deps`). Each is wrapped in an
# imported target so the rest of the build names targets, not paths.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# libpq: the service's PostgreSQL store; without it that store says it is not built in.
pkg_check_modules(LIBPQ IMPORTED_TARGET libpq)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# stb: PNG decoding for interface sprites (engine) and PNG writing for screenshots.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ships neither a CMake package nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(hunt_recast INTERFACE)
target_include_directories(hunt_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hunt_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# The game's own web service (server/) and the tests' loopback server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

if(HUNT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HUNT_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(HUNT_DESKTOP)
  find_package(SDL2 CONFIG)
  pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
  pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
  if(NOT SDL2_FOUND OR NOT IMGUI_FOUND OR NOT EPOXY_FOUND)
    message(WARNING "SDL2, Dear ImGui or epoxy missing: building without the desktop front end")
    set(HUNT_DESKTOP OFF)
  endif()
  # Sound in the window; without it the desktop plays silently.
  pkg_check_modules(OPENAL IMPORTED_TARGET openal)
  if(NOT OPENAL_FOUND)
    message(WARNING "OpenAL Soft missing: the desktop front end will be silent")
  endif()
endif()
