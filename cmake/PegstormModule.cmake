# pegstorm_engine_module(NAME DEPS <targets...>)
#   One library per engine folder: engine/<NAME>/*.cpp becomes engine_<NAME>; the tests in
#   tests/engine/<NAME>/*.cpp become engine_<NAME>_tests, one ctest per test case.
function(pegstorm_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/${name}/*.cpp
       ${PROJECT_SOURCE_DIR}/engine/${name}/detail/*.cpp)
  if(srcs)
    add_library(engine_${name} STATIC ${srcs})
    target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(engine_${name} INTERFACE)
    target_include_directories(engine_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(engine_${name} INTERFACE ${ARG_DEPS})
  endif()
  add_library(engine::${name} ALIAS engine_${name})
  pegstorm_tests(engine_${name}_tests ${PROJECT_SOURCE_DIR}/tests/engine/${name}
                 engine_${name} ${ARG_TEST_DEPS})
endfunction()

# pegstorm_tests(TARGET DIR <link targets...>): every *.cpp under DIR is one test program.
function(pegstorm_tests target dir)
  if(NOT PEGSTORM_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${target} ${tsrcs})
  target_link_libraries(${target} PRIVATE ${ARGN} pegstorm_test_support GTest::gtest
                        GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PEGSTORM_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# pinball/model -> pinball_model
function(pegstorm_tests_dir_name out dir)
  string(REPLACE "/" "_" n ${dir})
  set(${out} ${n} PARENT_SCOPE)
endfunction()
