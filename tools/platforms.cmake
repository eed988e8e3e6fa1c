# The platforms, as CMakePresets.json lists them: each configure preset whose vendor map has
# "tavrimel/platform", one a line on standard output. The README's Platforms table, .ci/run's
# platforms step and the Makefile's comment on `make test` are held to this list
# (tests/docs/check_platforms.sh).
#
#   cmake -P tools/platforms.cmake                 preset|runner for every platform but the
#                                                  reference (runner: the command that runs the
#                                                  preset's programs, empty for this machine's)
#   cmake -DLIST=all -P tools/platforms.cmake      every platform's preset, the reference too
#   cmake -DLIST=suites -P tools/platforms.cmake   every test preset that runs the fast suite
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)

function(print line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endfunction()

if(LIST STREQUAL "suites")
  string(JSON count LENGTH "${presets}" testPresets)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${presets}" testPresets ${i} name)
    string(JSON inherits ERROR_VARIABLE none GET "${presets}" testPresets ${i} inherits)
    if(inherits STREQUAL "suite")
      print("${name}")
    endif()
  endforeach()
  return()
endif()

string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  string(JSON platform ERROR_VARIABLE not_a_platform
         GET "${presets}" configurePresets ${i} vendor tavrimel/platform)
  if(not_a_platform)
    continue()
  endif()
  string(JSON reference ERROR_VARIABLE no_reference GET "${platform}" reference)
  string(JSON runner ERROR_VARIABLE no_runner GET "${platform}" runner)
  if(no_runner)
    set(runner "")
  endif()
  if(LIST STREQUAL "all")
    print("${name}")
  elseif(no_reference OR NOT reference)
    print("${name}|${runner}")
  endif()
endforeach()
