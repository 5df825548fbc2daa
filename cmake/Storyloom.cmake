# Shared helpers for the project's targets.

function(storyloom_target_defaults target)
  target_compile_options(${target} PRIVATE ${STORYLOOM_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One static library per subsystem: every .cpp of the folder (not of its
# sub-folders) belongs to it. Usage: storyloom_subsystem(data DEPENDS sl_platform)
function(storyloom_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(sl_${name} STATIC ${sources} ${ARG_SOURCES})
  storyloom_target_defaults(sl_${name})
  if(ARG_DEPENDS)
    target_link_libraries(sl_${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# One test program per tests/<folder>: every .cpp of the folder.
function(storyloom_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  storyloom_target_defaults(test_${name})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} sl_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The test support library knows the source and build trees.
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
