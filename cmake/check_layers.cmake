# Checks that each folder of the game includes only the folders below it:
#
#   rules        nothing of ours
#   shell        rules, engine (the narrow interface screens see the application by)
#   match        rules, engine, shell
#   menus        rules, engine, shell
#   app          rules, engine, shell, match, menus
#   engine       nothing of ours: its own files are what every backend shares
#   engine/<b>   engine (a backend: sdl, web, gles with gles/desktop, headless)
#   host         all of the game above, and any backend
#   host/<h>     the same, and host's own files (android, desktop, web)
#   tools        all of the game, host included
#   bench        all of the game, and tools
#   server       rules (the online rooms' rules for Node)
#
# "engine" in a row means the engine's own files only; "engine/*" any of its
# backends. A folder split into subfolders (engine, host) treats each
# subfolder as a unit of its own, so one backend never includes another and
# the shared top level includes none of them; new subfolders join the same
# rule without an edit here. Nothing of the game includes tools, bench or
# tests; tests is not checked (a test may reach anything it tests).
#
#   cmake -DROOT=<source tree> [-DSTAMP=<file>] -P check_layers.cmake
#
# Fails, naming every wrong-way include, when a source or header of one of
# these folders includes a folder of ROOT that its row does not list. A
# quoted include is looked for beside the including file first, as the
# compiler does, so "sdl/x.h" from engine/ counts as engine/sdl. With
# -DSELF_TEST=<scratch folder> it instead builds a tree of downward includes
# there and, for each case in its table, a copy with one wrong-way include
# added, and fails unless the check passes the first and refuses each copy
# for exactly that include.

cmake_minimum_required(VERSION 3.20)

set(game rules shell match menus app engine engine/* host host/*)
set(allowed_rules "")
set(allowed_shell rules engine)
set(allowed_match rules engine shell)
set(allowed_menus rules engine shell)
set(allowed_app rules engine shell match menus)
set(allowed_engine "")
set(allowed_engine_sub engine)
set(allowed_host rules engine engine/* shell match menus app)
set(allowed_host_sub ${allowed_host} host)
set(allowed_tools ${game})
set(allowed_bench ${game} tools)
set(allowed_server rules)
set(checked rules shell match menus app engine host tools bench server)
set(split engine host)

if(SELF_TEST)
  # Every row, each including what it may: the backends sharing the engine's
  # own files, gles/desktop within gles, the hosts their backends and host's
  # own files, tools and bench the whole game, tests anything.
  set(downward
      "rules/model.h|#include <array>"
      "shell/screen.h|#include \"rules/model.h\"\n#include \"engine/node.h\""
      "match/scene.h|#include \"rules/model.h\"\n#include \"shell/screen.h\"\n#include \"engine/engine.h\""
      "menus/title.h|#include \"shell/screen.h\""
      "app/app.h|#include \"match/scene.h\"\n#include \"menus/title.h\""
      "app/app.cpp|#include \"app/app.h\"\n#include \"engine/engine.h\""
      "engine/point.h|#include <cstdint>"
      "engine/node.h|#include \"point.h\""
      "engine/engine.h|#include \"engine/node.h\""
      "engine/copy_cache.h|#include <list>"
      "engine/sdl/sdl_platform.h|#include \"engine/engine.h\"\n#include \"engine/copy_cache.h\""
      "engine/sdl/sdl_platform.cpp|#include \"engine/sdl/sdl_platform.h\"\n#include \"../node.h\""
      "engine/web/web_platform.h|#include \"engine/copy_cache.h\""
      "engine/gles/gles_platform.h|#include \"engine/engine.h\""
      "engine/gles/desktop/codecs.h|#include \"engine/gles/gles_platform.h\""
      "engine/headless/headless.h|#include \"engine/engine.h\""
      "host/host_entry.h|#include \"app/app.h\"\n#include \"engine/headless/headless.h\""
      "host/desktop/main.cpp|#include \"host/host_entry.h\"\n#include \"engine/sdl/sdl_platform.h\""
      "host/android/jni_host.cpp|#include \"host/host_entry.h\"\n#include \"engine/gles/desktop/codecs.h\""
      "host/web/main.cpp|#include \"host/host_entry.h\"\n#include \"engine/web/web_platform.h\""
      "tools/sim/runner.h|#include \"host/host_entry.h\"\n#include \"engine/headless/headless.h\""
      "tools/sim/runner.cpp|#include \"tools/sim/runner.h\"\n#include \"menus/title.h\""
      "bench/bench.cpp|#include \"tools/sim/runner.h\"\n#include \"engine/sdl/sdl_platform.h\""
      "tests/suite.h|#include \"engine/headless/headless.h\""
      "tests/sim_test.cpp|#include \"tests/suite.h\"\n#include \"tools/sim/runner.h\"\n#include \"bench/bench.h\"")
  # file | the wrong-way include added to it | what it breaks
  set(cases
      "menus/title.h|app/app.h|a layer includes one above it"
      "match/scene.h|engine/sdl/sdl_platform.h|the game reaches past the engine into a backend"
      "engine/web/web_platform.h|engine/sdl/sdl_platform.h|one backend includes another"
      "engine/gles/desktop/codecs.h|engine/headless/headless.h|a backend's subfolder includes another backend"
      "engine/engine.h|engine/gles/gles_platform.h|the engine's own files include a backend"
      "engine/engine.h|sdl/sdl_platform.h|the same, by a path beside the file"
      "engine/sdl/sdl_platform.cpp|host/host_entry.h|a backend includes the host"
      "host/web/main.cpp|host/desktop/window.h|one host includes another"
      "host/host_entry.h|host/android/jni_host.h|host's own files include one host"
      "rules/model.h|tests/suite.h|the game includes tests"
      "app/app.cpp|tools/sim/runner.h|the game includes tools"
      "engine/headless/headless.h|bench/bench.h|the game includes bench"
      "host/desktop/main.cpp|tools/sim/runner.h|a host includes tools"
      "tools/sim/runner.cpp|tests/suite.h|tools include tests"
      "tools/sim/runner.h|bench/bench.h|tools include bench"
      "bench/bench.cpp|tests/suite.h|bench includes tests"
      "shell/screen.h|app/app.h|the screens' interface includes the application"
      "engine/node.h|rules/model.h|the engine's own files include the game"
      "engine/headless/headless.h|match/scene.h|a backend includes the game"
      "host/android/jni_host.cpp|tests/suite.h|a host includes tests (its test probes among them)"
      "host/web/main.cpp|bench/bench.h|a host includes bench")

  function(write_tree tree)
    file(REMOVE_RECURSE "${tree}")
    foreach(entry ${downward})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 path)
      list(GET parts 1 text)
      file(WRITE "${tree}/${path}" "#pragma once\n${text}\n")
    endforeach()
  endfunction()

  function(run_check tree result_var out_var)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${out_var} "${out}" PARENT_SCOPE)
  endfunction()

  set(good "${SELF_TEST}/downward")
  write_tree("${good}")
  run_check("${good}" good_result good_out)
  if(NOT good_result EQUAL 0)
    message(FATAL_ERROR "downward includes were refused:\n${good_out}")
  endif()

  set(failures "")
  set(index 0)
  foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 path)
    list(GET parts 1 included)
    list(GET parts 2 what)
    math(EXPR index "${index} + 1")
    set(bad "${SELF_TEST}/wrong-way-${index}")
    write_tree("${bad}")
    file(APPEND "${bad}/${path}" "#include \"${included}\"\n")
    run_check("${bad}" bad_result bad_out)
    # Exactly the added include, and nothing of the downward tree with it.
    string(REGEX MATCHALL " includes \"" named "${bad_out}")
    list(LENGTH named count)
    string(FIND "${bad_out}" " ${path} includes \"${included}\"" at)
    if(bad_result EQUAL 0 OR at EQUAL -1 OR NOT count EQUAL 1)
      string(APPEND failures "${what} (${path} including \"${included}\") was not refused alone:\n${bad_out}\n")
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "${failures}")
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

# The unit a path of ROOT belongs to: its top folder, or for a split folder
# the subfolder below it (engine/gles/desktop/x.h is engine/gles). Empty for
# a path outside our folders.
function(unit_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  set(unit "")
  if(top IN_LIST ours)
    set(unit "${top}")
    if(top IN_LIST split AND path MATCHES "^[^/]+/([^/]+)/")
      set(unit "${top}/${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

set(problems "")
foreach(top ${checked})
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
  foreach(file ${files})
    unit_of("${file}" unit)
    set(row "${top}")
    if(NOT unit STREQUAL top)
      set(row "${top}_sub")
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      set(target "${included}")
      if(EXISTS "${ROOT}/${dir}/${included}")
        set(target "${dir}/${included}")
      endif()
      cmake_path(NORMAL_PATH target)
      unit_of("${target}" to)
      if(to STREQUAL "" OR to STREQUAL unit)
        continue()  # not ours, or its own unit
      endif()
      string(REGEX REPLACE "/.*" "/*" any_of "${to}")
      list(FIND allowed_${row} "${to}" is_allowed)
      if(is_allowed EQUAL -1 AND to MATCHES "/")
        list(FIND allowed_${row} "${any_of}" is_allowed)
      endif()
      if(is_allowed EQUAL -1)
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
