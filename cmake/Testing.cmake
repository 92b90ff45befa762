include(GoogleTest)

# Every test executable and nothing else: what a tree that only runs the tests
# (the sanitizer builds) needs to build.
add_custom_target(vibrel_tests)

# vibrel_test(<name> <sources...> [LIBS <libs...>])
# A GoogleTest executable beside the code it tests, registered case by case with CTest.
function(vibrel_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  add_dependencies(vibrel_tests ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
endfunction()
