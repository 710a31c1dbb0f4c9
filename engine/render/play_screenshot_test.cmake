# Runs `hunt play` under a virtual X display for a few frames and checks that the
# screenshot is a PNG of the window's size. Arguments: HUNT, XVFB_RUN, CONTENT, OUT.
file(REMOVE ${OUT})
# A data folder of its own, so the test never touches the user's preferences.
set(data ${OUT}.data)
file(REMOVE_RECURSE ${data})
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${HUNT} --content ${CONTENT} --data ${data} play --frames 30 --screenshot ${OUT}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 90)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "hunt play exited with ${code}\n${out}\n${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}\n${out}\n${err}")
endif()
file(READ ${OUT} header LIMIT 24 HEX)
# The PNG signature, then the IHDR chunk with the width and height (1280 x 720).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000005000+2d0")
  message(FATAL_ERROR "${OUT} is not a 1280 x 720 PNG (header ${header})")
endif()
message(STATUS "screenshot ${OUT} written")
