# The render tests (label `render`): every scene of the shipped build list drawn in a
# real window under Xvfb with Mesa's software GL and judged by render_check, plus
# mission frames the bot plays to (the crosshair in play, an animal where the camera
# projects it, the night level through the goggles). The screenshots stay in
# build/<preset>/render-shots/ for a person to look at. Included from app/, where the
# `hunt` target is.
set(RENDER_SHOTS ${CMAKE_BINARY_DIR}/render-shots)
set(RENDER_SCRIPT ${PROJECT_SOURCE_DIR}/tests/render/render_frame_test.cmake)
find_program(XVFB_RUN xvfb-run)

# add_render_test(NAME DISPLAY_FROM CHECKS SCENE s|JOURNEY j UNTIL text FRAMES n [CONTENT dir])
function(add_render_test name display checks)
  cmake_parse_arguments(ARG "" "SCENE;JOURNEY;UNTIL;FRAMES;CONTENT" "" ${ARGN})
  if(NOT ARG_CONTENT)
    set(ARG_CONTENT ${PROJECT_SOURCE_DIR}/content)
  endif()
  string(MAKE_C_IDENTIFIER "${name}" file_name)
  if(NOT XVFB_RUN)
    add_test(NAME render.${name} COMMAND ${CMAKE_COMMAND} -E echo "render test skipped: xvfb-run not found")
    set_tests_properties(render.${name} PROPERTIES LABELS "render" SKIP_REGULAR_EXPRESSION "render test skipped")
    return()
  endif()
  set(what "")
  if(ARG_JOURNEY)
    list(APPEND what "-DJOURNEY=${ARG_JOURNEY}" "-DUNTIL=${ARG_UNTIL}")
  else()
    list(APPEND what "-DSCENE=${ARG_SCENE}")
  endif()
  add_test(NAME render.${name}
    COMMAND ${CMAKE_COMMAND} -DHUNT=$<TARGET_FILE:hunt> -DXVFB_RUN=${XVFB_RUN} -DRENDER_CHECK=$<TARGET_FILE:render_check>
            -DCONTENT=${ARG_CONTENT} -DSHOTS=${RENDER_SHOTS} -DNAME=${file_name}
            -DFRAMES=${ARG_FRAMES} "-DCHECKS=${checks}" -DDISPLAY_FROM=${display} ${what}
            -P ${RENDER_SCRIPT})
  # Software GL draws on several threads: each test counts as two of ctest's jobs.
  set_tests_properties(render.${name} PROPERTIES LABELS "render" TIMEOUT 300 PROCESSORS 2
                       SKIP_REGULAR_EXPRESSION "render test skipped")
endfunction()

# Every shipped scene, as it opens; those that open on a view of the world must show
# more of it than a menu does.
set(RENDER_WORLD_SCENES "Riding;Desert Hunting;Free Hunting;Level3;Demo")
file(READ ${PROJECT_SOURCE_DIR}/content/build.json build_json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/build.json)
string(JSON scene_count LENGTH "${build_json}" scenes)
math(EXPR last "${scene_count} - 1")
foreach(i RANGE ${last})
  string(JSON scene GET "${build_json}" scenes ${i})
  math(EXPR display "300 + ${i} * 3")
  set(checks colours)
  if(scene IN_LIST RENDER_WORLD_SCENES)
    set(checks world)
  endif()
  add_render_test("scene.${scene}" ${display} "${checks}" SCENE "${scene}" FRAMES 60)
endforeach()

# In play: the bot plays the desert story without a window up to the first level's
# Play, then hunts in the window for two and a half seconds (the first animals come
# a second after Play). The crosshair sits at the centre, the ground is sand, and the
# animal with most pixels clear of the crosshair is drawn as its model where the
# camera projects it.
add_render_test("mission.desert_hunt" 340 "world;crosshair;sand;animal" JOURNEY story-desert UNTIL "press \"Play\"" FRAMES 90)
# The industry map in play the same way. Its crosshair is a 10-pixel mark, too small
# for the crosshair check to see.
add_render_test("mission.industry_hunt" 347 "world" JOURNEY story-industry UNTIL "press \"Play\"" FRAMES 150)
# The night level of the industry map through the goggles: the bot wins the levels
# before it without a window, switches the goggles on, and three frames later the
# frame reads green; once it has switched them off again, it does not.
add_render_test("mission.night_vision" 350 "green" JOURNEY night-vision UNTIL "takes the click (on)" FRAMES 3)
add_render_test("mission.night_without_goggles" 352 "not-green" JOURNEY night-vision UNTIL "takes the click (off)" FRAMES 3)

# The probe and the animal check on a field of the render tests' own: an animal of
# one material colour beside a stone, drawn where the camera projects it.
add_render_test("fixture.animal" 355 "animal" SCENE Field FRAMES 10 CONTENT ${PROJECT_SOURCE_DIR}/tests/render/fixture)
