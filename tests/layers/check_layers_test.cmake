# The include check on a small tree of its own: a clean tree passes, and one planted include of each
# form that runs up the order (quoted, angle brackets, relative path) fails it, as does an SDL header
# in the model. Run as `cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P`.
set(layers model gfx app)
file(REMOVE_RECURSE "${WORK}")
foreach(folder IN LISTS layers)
  file(MAKE_DIRECTORY "${WORK}/${folder}")
endforeach()
file(WRITE "${WORK}/model/cells.h" "#pragma once\n#include <vector>\n#include \"model/other.h\"\n")
file(WRITE "${WORK}/gfx/image.h" "#pragma once\n#include <SDL.h>\n#include \"model/cells.h\"\n#include <model/cells.h>\n")
file(WRITE "${WORK}/app/main.cpp"
     "#include \"app/main.h\"\n#include \"../gfx/image.h\"\n#include <gfx/image.h>\n#include \"main.h\"\n")

# Runs the check over one folder; `expect` is PASS or FAIL.
function(check folder expect what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DFOLDER=${folder} "-DLAYERS=${layers}"
                          "-DFORBID=${ARGN}" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(expect STREQUAL "PASS" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: the check refused a clean tree:\n${errors}")
  elseif(expect STREQUAL "FAIL" AND result EQUAL 0)
    message(FATAL_ERROR "${what}: the check let it through")
  endif()
endfunction()

check(model PASS "the model's own includes" "^SDL")
check(gfx PASS "downward includes of each form")
check(app PASS "downward and relative includes")

set(planted "#include \"app/main.h\"" "#include <app/main.h>" "#include \"../app/main.h\""
            "# include \"./../app/main.h\"")
foreach(line IN LISTS planted)
  file(WRITE "${WORK}/gfx/planted.cpp" "#include \"gfx/image.h\"\n${line}\n")
  check(gfx FAIL "gfx/ including upward with ${line}")
endforeach()
file(REMOVE "${WORK}/gfx/planted.cpp")
foreach(line IN ITEMS "#include <SDL.h>" "#include <SDL2/SDL_image.h>" "#include \"gfx/image.h\"")
  file(WRITE "${WORK}/model/planted.cpp" "${line}\n")
  check(model FAIL "model/ with ${line}" "^SDL")
endforeach()
file(REMOVE_RECURSE "${WORK}")
