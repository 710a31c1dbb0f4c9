# The game as a player installs it: `cmake --install` into a fresh prefix outside the
# source tree, then the installed program, started from a folder with no content in
# it and without --content or HUNT_CONTENT, checks its content and plays a mission
# headless. Each run uses a prefix of its own, so it can run beside other tests.
#   cmake -DBUILD=<build tree> -DVERSION=<project version> -P install_test.cmake
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(base "$ENV{TMPDIR}")
else()
  set(base /tmp)
endif()
string(RANDOM LENGTH 10 token)
set(prefix "${base}/hunt-install-test-${token}")
file(MAKE_DIRECTORY "${prefix}/empty")

function(fail message)
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "${message}")
endfunction()

# Runs the installed program with ARGN; its status, output and error in run_code, run_out.
function(run_installed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HUNT_CONTENT "${prefix}/bin/hunt" ${ARGN}
                  WORKING_DIRECTORY "${prefix}/empty" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  set(run_code "${code}" PARENT_SCOPE)
  set(run_out "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  fail("cmake --install failed (${code}):\n${out}")
endif()
foreach(f bin/hunt share/hunt/content/build.json share/applications/hunt.desktop share/icons/hicolor/256x256/apps/hunt.png)
  if(NOT EXISTS "${prefix}/${f}")
    fail("the install has no ${f}")
  endif()
endforeach()

run_installed(--version)
if(NOT run_code EQUAL 0 OR NOT run_out STREQUAL "hunt ${VERSION}\n")
  fail("hunt --version said (${run_code}): '${run_out}', expected 'hunt ${VERSION}'")
endif()

run_installed(content check)
if(NOT run_code EQUAL 0 OR NOT run_out MATCHES "content check: [0-9]+ scene")
  fail("the installed program's content check failed (${run_code}):\n${run_out}")
endif()

run_installed(--data "${prefix}/data" run --scene "Desert Hunting" --frames 120)
if(NOT run_code EQUAL 0)
  fail("the installed program could not play a mission headless (${run_code}):\n${run_out}")
endif()
file(READ "${prefix}/data/hunt.log" log)
if(NOT log MATCHES "hunt ${VERSION} started" OR NOT log MATCHES "content: ${prefix}/share/hunt/content")
  fail("the run's log file does not say the version and the installed content:\n${log}")
endif()

file(REMOVE_RECURSE "${prefix}")
message(STATUS "installed, checked and played from ${prefix}")
