# cmake -DNM=<nm> -DPROGRAM=<program> -P check_no_exception_runtime.cmake
#
# Fails when the program links the C++ runtime's exception machinery or its operator new. Its
# own code has no exceptions; one std::string or std::vector, a std::string_view::substr or an
# std::array::at in it brings them back, and with them work at every start (the runtime's
# emergency pool is allocated and its tables relocated before main).
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${PROGRAM} failed: ${errors}")
endif()
set(found "")
foreach(symbol __cxa_allocate_exception __cxa_throw __gxx_personality_v0 _Znwm _Znam)
  if(symbols MATCHES "[ \t]${symbol}(@[^\n]*)?\n")
    list(APPEND found ${symbol})
  endif()
endforeach()
if(found)
  string(JOIN ", " found ${found})
  message(FATAL_ERROR "${PROGRAM} links ${found}: some code of the program uses exceptions or "
                      "operator new (console/bytes.h has containers without them)")
endif()
message(STATUS "${PROGRAM}: no exception machinery, no operator new")
