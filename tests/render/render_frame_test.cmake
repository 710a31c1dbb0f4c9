# One render test: `hunt play` under a virtual X display with Mesa's software GL draws
# a frame of the shipped game to SHOTS/NAME.png (and, with PROBE, what the camera sees
# of the animals to SHOTS/NAME.json), then render_check judges it.
#
# Arguments (-D): HUNT, XVFB_RUN, RENDER_CHECK, CONTENT, SHOTS, NAME, FRAMES, CHECKS
# (a list: colours, crosshair, green, animal), DISPLAY_FROM (first display number to
# try), and either SCENE or JOURNEY with UNTIL (see `hunt play --help`).
#
# Skipped (the output says "render test skipped") only when Xvfb cannot start.
cmake_minimum_required(VERSION 3.20)
set(shot ${SHOTS}/${NAME}.png)
set(probe ${SHOTS}/${NAME}.json)
set(data ${SHOTS}/${NAME}.data)
file(MAKE_DIRECTORY ${SHOTS})
file(REMOVE ${shot} ${probe})
file(REMOVE_RECURSE ${data})
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)

set(play_args play --frames ${FRAMES} --screenshot ${shot})
if("animal" IN_LIST CHECKS)
  list(APPEND play_args --probe ${probe})
endif()
if(DEFINED JOURNEY)
  list(APPEND play_args --journey ${JOURNEY} --until ${UNTIL})
else()
  list(APPEND play_args --scene ${SCENE} --fixed-step)
endif()

# Several tests start servers at once: each starts looking for a free display number
# at its own, and a server that loses the race for one is tried again.
foreach(attempt 1 2 3)
  math(EXPR display "${DISPLAY_FROM} + (${attempt} - 1) * 40")
  execute_process(
    COMMAND ${XVFB_RUN} -a -n ${display} -s "-screen 0 1280x720x24"
            ${HUNT} --content ${CONTENT} --data ${data} ${play_args}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  if(NOT "${out}${err}" MATCHES "Xvfb failed to start")
    break()
  endif()
endforeach()
if("${out}${err}" MATCHES "Xvfb failed to start")
  message(STATUS "render test skipped: Xvfb cannot start here\n${err}")
  return()
endif()
if(NOT code EQUAL 0 OR NOT EXISTS ${shot})
  string(LENGTH "${out}" n)
  if(n GREATER 6000)
    math(EXPR from "${n} - 6000")
    string(SUBSTRING "${out}" ${from} -1 out)
  endif()
  message(FATAL_ERROR "hunt ${play_args} exited with ${code} and no screenshot at ${shot}\n${out}\n${err}")
endif()

set(check_args "")
foreach(check ${CHECKS})
  if(check STREQUAL "animal")
    list(APPEND check_args animal=${probe})
  else()
    list(APPEND check_args ${check})
  endif()
endforeach()
execute_process(COMMAND ${RENDER_CHECK} ${shot} ${check_args}
  RESULT_VARIABLE code OUTPUT_VARIABLE verdict ERROR_VARIABLE err)
message(STATUS "${verdict}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${shot} fails the render checks (look at it):\n${verdict}${err}")
endif()
file(REMOVE_RECURSE ${data})
