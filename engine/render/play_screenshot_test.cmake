# Runs `hunt play` under a virtual X display for a few frames and checks that the
# screenshot is a PNG of the window's size; then plays the render fixture's menu and checks
# that its images are drawn as their sprites. Arguments: HUNT, XVFB_RUN, CONTENT, OUT,
# and for the menu MENU_CONTENT and PROBE (png_probe).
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

# A menu of the render fixture: a coin image in the middle of a blue backdrop and a
# pause icon tinted red on its left. The screenshot must show the sprites' own
# pixels: the coin's gold, the tint on the icon's bars, and the backdrop through the
# icon's transparent gap (an image drawn as a block of its colour fails all three).
if(DEFINED PROBE AND DEFINED MENU_CONTENT)
  set(menu ${OUT}.menu.png)
  file(REMOVE ${menu})
  execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${HUNT} --content ${MENU_CONTENT} --data ${data} play --scene Menu --frames 20 --screenshot ${menu}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
  if(NOT code EQUAL 0 OR NOT EXISTS ${menu})
    message(FATAL_ERROR "hunt play --scene Menu exited with ${code}\n${out}\n${err}")
  endif()
  # Points, y from the top: the star on the coin, the red bar of the icon, the gap between
  # its bars, the backdrop far from both.
  execute_process(COMMAND ${PROBE} ${menu} 640 364 282 360 320 360 1100 100
    RESULT_VARIABLE code OUTPUT_VARIABLE probed ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "png_probe failed: ${err}")
  endif()
  string(REPLACE "\n" ";" lines "${probed}")
  # One check per point: what it is, then rules on its red, green and blue.
  set(checks
    "640 364: the coin's star|R>=150|G>=90|B<=90"
    "282 360: red bar|R>=200|G<=60|B<=60"
    "320 360: backdrop through the gap|R<=60|G>=44|G<=84|B>=76|B<=116"
    "1100 100: backdrop|R<=60|G>=44|G<=84|B>=76|B<=116")
  list(LENGTH checks count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET checks ${i} check)
    list(GET lines ${i} line)
    string(REPLACE " " ";" rgba "${line}")
    list(GET rgba 2 R)
    list(GET rgba 3 G)
    list(GET rgba 4 B)
    string(REPLACE "|" ";" parts "${check}")
    list(POP_FRONT parts what)
    foreach(rule ${parts})
      string(REGEX MATCH "^([RGB])(>=|<=)([0-9]+)$" _ "${rule}")
      set(value ${${CMAKE_MATCH_1}})
      if(CMAKE_MATCH_2 STREQUAL ">=" AND value LESS ${CMAKE_MATCH_3})
        message(FATAL_ERROR "${menu}: ${what}: pixel ${line} fails ${rule}")
      elseif(CMAKE_MATCH_2 STREQUAL "<=" AND value GREATER ${CMAKE_MATCH_3})
        message(FATAL_ERROR "${menu}: ${what}: pixel ${line} fails ${rule}")
      endif()
    endforeach()
  endforeach()
  message(STATUS "menu screenshot ${menu} shows the sprites")
endif()
