# The layer check run on a small tree of its own (tests/layers/src): it must
# fail, name each wrong include with its file and line, and leave the right
# ones alone.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DKORVATH_SOURCE=${CMAKE_CURRENT_LIST_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckLayers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")

set(expected
  "src/core/Log.cpp:2: includes \"objects/Thing.hpp\": objects/ is above core/; a layer includes only the layers below it"
  "src/gameplay/Mover.cpp:4: includes \"states/Play.hpp\": states/ is above gameplay/; a layer includes only the layers below it"
  "src/gameplay/Mover.hpp:3: includes \"gameplay/effects/Burst.hpp\": gameplay/effects/ is above gameplay/; a layer includes only the layers below it"
  "src/render/Draw.cpp:2: includes \"audio/Sound.hpp\": render/ and audio/ are siblings and never include each other"
  "src/ui/Widget.cpp:2: includes \"objects/Thing.hpp\": ui/ includes only core/"
  "src/stray/Loose.cpp: the folder \"stray\" is in no layer"
  "6 fault(s) against the layers")
set(failures "")
if(result EQUAL 0)
  string(APPEND failures "the check passed a tree with wrong includes\n")
endif()
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "missing: ${line}\n")
  endif()
endforeach()
foreach(fine "physics/Body.hpp" "stb_image" "display/Window.hpp" "Mover.cpp:1:" "objects/Thing.hpp:")
  string(FIND "${report}" "${fine}" at)
  if(NOT at EQUAL -1)
    string(APPEND failures "reported a right include: ${fine}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}--- the check said:\n${report}")
endif()
