# Wine tests run side by side. A test of this directory is a Wine test when it
# takes RESOURCE_LOCK wine (how they have always been declared); the mark no
# longer makes them queue: vd_wine_tests_side_by_side() drops the lock and
# names the test in VD_WINE_TEST, so that scripts/env.sh runs the test's script
# in a display and a Wine prefix of its own (scripts/wine-sandbox.sh), copied
# from the build's prefix that the wine_prefix fixture makes once. Including
# this file runs it when the including directory's CMakeLists.txt ends, so
# that it sees every Wine test declared there, before or after the include.
function(vd_wine_tests_side_by_side)
  add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/scripts/wineprefix.sh)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} RESOURCE_LOCK locks)
    if(NOT locks OR NOT "wine" IN_LIST locks)
      continue()
    endif()
    list(REMOVE_ITEM locks wine)
    foreach(p ENVIRONMENT FIXTURES_REQUIRED LABELS)
      get_test_property(${test} ${p} value_${p})
      if(NOT value_${p})
        set(value_${p} "")
      endif()
    endforeach()
    list(APPEND value_ENVIRONMENT VD_WINE_TEST=${test})
    list(APPEND value_FIXTURES_REQUIRED wine_prefix)
    list(APPEND value_LABELS wine)
    set_tests_properties(${test} PROPERTIES
      RESOURCE_LOCK "${locks}"
      ENVIRONMENT "${value_ENVIRONMENT}"
      FIXTURES_REQUIRED "${value_FIXTURES_REQUIRED}"
      LABELS "${value_LABELS}")
  endforeach()
endfunction()
cmake_language(DEFER CALL vd_wine_tests_side_by_side)
