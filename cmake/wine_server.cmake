# Under wine every test's process talks to the prefix's wineserver, which quits a few seconds
# after its last client; a test that starts just then finds it going ("wine client error:0:
# recvmsg: Connection reset by peer") and fails. One server kept up from the first test to the
# last takes that chance away: a setup test starts it persistent, a cleanup test stops it, and
# every test requires the pair.
find_program(TAVRIMEL_WINESERVER wineserver REQUIRED)
# The server, and the services wineboot starts beside it (which a test's first wine process would
# otherwise start, and which live as long as the server), go on in the background: with their
# output elsewhere they hold no pipe of CTest's, which would wait for it to close.
add_test(NAME wine_server_start
  COMMAND ${TAVRIMEL_ENV} WINEPREFIX=${TAVRIMEL_WINEPREFIX} WINEDEBUG=-all
          sh -c "{ \"$0\" -p && \"$1\"; } </dev/null >/dev/null 2>&1"
             ${TAVRIMEL_WINESERVER} ${TAVRIMEL_WINEBOOT})
set_tests_properties(wine_server_start PROPERTIES TIMEOUT 60)
add_test(NAME wine_server_stop
  COMMAND ${TAVRIMEL_ENV} WINEPREFIX=${TAVRIMEL_WINEPREFIX} ${TAVRIMEL_WINESERVER} -k)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server LABELS wine)
# -k fails when no server is left to stop, which is no fault of the tests.
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server LABELS wine
  SKIP_RETURN_CODE 1)
set(TAVRIMEL_TEST_FIXTURE wine_server)

# Makes every test added so far in the calling directory require the server; tests that
# gtest_discover_tests adds when the suite runs get the property through its PROPERTIES.
function(tavrimel_require_wine_server)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests wine_server_start wine_server_stop)
  if(tests)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine_server)
  endif()
endfunction()
