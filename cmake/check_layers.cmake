# Checks that each folder of the game includes only the folders below it:
#
#   rules   nothing of ours
#   shell   rules, engine (the narrow interface screens see the application by)
#   match   rules, engine, shell
#   menus   rules, engine, shell
#   app     rules, engine, shell, match, menus
#
#   cmake -DROOT=<source tree> [-DSTAMP=<file>] -P check_layers.cmake
#
# Fails, naming every wrong-way include, when a source or header of one of
# these folders includes a folder of ROOT that its row does not list. With
# -DSELF_TEST=<scratch folder> it instead builds two small trees there, one
# with a wrong-way include and one without, and fails unless the check
# refuses the first and passes the second.

set(allowed_rules "")
set(allowed_shell "rules;engine")
set(allowed_match "rules;engine;shell")
set(allowed_menus "rules;engine;shell")
set(allowed_app "rules;engine;shell;match;menus")
set(layers rules shell match menus app)

if(SELF_TEST)
  set(bad "${SELF_TEST}/wrong-way")
  set(good "${SELF_TEST}/downward")
  file(REMOVE_RECURSE "${bad}" "${good}")
  foreach(tree "${bad}" "${good}")
    file(WRITE "${tree}/rules/model.h" "#pragma once\n#include <array>\n")
    file(WRITE "${tree}/match/scene.h" "#pragma once\n#include \"rules/model.h\"\n")
    file(WRITE "${tree}/app/app.cpp" "#include \"match/scene.h\"\n#include \"menus/title.h\"\n")
    file(WRITE "${tree}/menus/title.h" "#pragma once\n")
  endforeach()
  file(WRITE "${bad}/menus/title.h" "#pragma once\n#include \"app/app.h\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${bad} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE bad_result OUTPUT_VARIABLE bad_out ERROR_VARIABLE bad_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${good} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE good_result OUTPUT_VARIABLE good_out ERROR_VARIABLE good_out)
  if(bad_result EQUAL 0 OR NOT bad_out MATCHES "menus/title.h includes \"app/app.h\"")
    message(FATAL_ERROR "a wrong-way include of menus into app was not refused:\n${bad_out}")
  endif()
  if(NOT good_result EQUAL 0)
    message(FATAL_ERROR "downward includes were refused:\n${good_out}")
  endif()
  return()
endif()

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake needs -DROOT=<source tree>")
endif()

# Our folders: only an include that names one of them can go the wrong way.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(ours "")
foreach(entry ${entries})
  if(IS_DIRECTORY "${ROOT}/${entry}")
    list(APPEND ours "${entry}")
  endif()
endforeach()

set(problems "")
foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      string(REGEX REPLACE "/.*" "" folder "${included}")
      if(folder STREQUAL included OR folder STREQUAL layer)
        continue()  # a file beside it, or its own folder
      endif()
      list(FIND ours "${folder}" is_ours)
      list(FIND allowed_${layer} "${folder}" is_allowed)
      if(is_ours GREATER -1 AND is_allowed EQUAL -1)
        string(APPEND problems "  ${file} includes \"${included}\"\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Wrong-way includes (see cmake/check_layers.cmake for what each folder may include):\n${problems}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
