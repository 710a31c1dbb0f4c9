# The audio test: audio_capture_check under a virtual X display with Mesa's software
# GL (see the check for what it plays and judges). Skipped (the output says "audio
# test skipped") only when Xvfb cannot start or the check finds no display.
#
# Arguments (-D): CHECK, XVFB_RUN, CONTENT, WORK, DISPLAY_FROM.
cmake_minimum_required(VERSION 3.20)
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
# Tests start servers at once: each looks for a free display number from its own,
# and a server that loses the race for one is tried again.
foreach(attempt 1 2 3)
  math(EXPR display "${DISPLAY_FROM} + (${attempt} - 1) * 40")
  execute_process(
    COMMAND ${XVFB_RUN} -a -n ${display} -s "-screen 0 1280x720x24" ${CHECK} ${CONTENT} ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  if(NOT "${out}${err}" MATCHES "Xvfb failed to start")
    break()
  endif()
endforeach()
if("${out}${err}" MATCHES "Xvfb failed to start")
  message(STATUS "audio test skipped: Xvfb cannot start here\n${err}")
  return()
endif()
if(code EQUAL 77)
  message(STATUS "audio test skipped: the window found no display\n${err}")
  return()
endif()
message(STATUS "${out}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "audio_capture_check exited with ${code}\n${err}")
endif()
