# Build helpers shared by every folder.

# Product code compiles against the hidapi and libusb-0.1 headers only; each executable then links
# either Debian's libraries (the programs) or the simulated devices (the test programs).
add_library(halvoris_hidapi_headers INTERFACE)
target_include_directories(halvoris_hidapi_headers INTERFACE ${HIDAPI_INCLUDE_DIRS})
add_library(halvoris_libusb_headers INTERFACE)
target_include_directories(halvoris_libusb_headers INTERFACE ${LIBUSB_INCLUDE_DIRS})

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(halvoris_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# halvoris_add_library(<target> [DIRS dir...] [LIBS lib...])
# A static library of every .cpp/.h below the given folders (default: the current folder).
function(halvoris_add_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# halvoris_add_test_suite(<name> SOURCES file... [LIBS lib...] [SHARDS n] [SPLIT Class n...] [ARGS arg...])
# One Qt Test executable per area; every test class in it registers itself with HALVORIS_TEST_CLASS.
# With SHARDS, CTest runs the classes in n processes (<name>_1of<n> ...), so that a long suite does not hold
# up a parallel run. SPLIT runs a class too long for one process apart, in n processes of its own
# (<name>_<Class>_1of<n> ...), each with every n-th of its test functions and data rows; its functions then
# must not build on each other. ARGS go to every run (for example "-skipclass Name" for a class run by a test
# of its own).
# Nothing when the suites are off (a benchmark build still builds the rigs that hold suites of their own).
function(halvoris_add_test_suite name)
  if(NOT HALVORIS_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;ARGS;SPLIT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE halvoris_testsupport ${ARG_LIBS})
  set(split_args)
  set(split_tests)
  while(ARG_SPLIT)
    list(POP_FRONT ARG_SPLIT class count)
    list(APPEND split_args -skipclass ${class})
    foreach(part RANGE 1 ${count})
      set(test ${name}_${class}_${part}of${count})
      add_test(NAME ${test} COMMAND ${name} -class ${class} -functionshard ${part}/${count} ${ARG_ARGS})
      list(APPEND split_tests ${test})
    endforeach()
  endwhile()
  if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
    set(tests)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      add_test(NAME ${name}_${shard}of${ARG_SHARDS} COMMAND ${name} -shard ${shard}/${ARG_SHARDS} ${split_args} ${ARG_ARGS})
      list(APPEND tests ${name}_${shard}of${ARG_SHARDS})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} ${split_args} ${ARG_ARGS})
    set(tests ${name})
  endif()
  list(APPEND tests ${split_tests})
  # The driver API stand-in reads a machine root that holds nothing, not this machine's own sysfs and procfs:
  # tests that want a sound card point it at a fixture.
  set(environment QT_QPA_PLATFORM=offscreen HALVORIS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data
                  HALVORIS_TUSBAUDIO_ROOT=${PROJECT_BINARY_DIR}/no-machine ${HALVORIS_TEST_MALLOC})
  set_tests_properties(${tests} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT ${HALVORIS_TEST_TIMEOUT})
  halvoris_test_costs(${tests})
  set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# halvoris_test_costs(<test>...)
# Gives each of the tests its cost from HALVORIS_TEST_COSTS (entries <test>:<cost>), where it has one.
function(halvoris_test_costs)
  foreach(entry IN LISTS HALVORIS_TEST_COSTS)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 test)
    if(test IN_LIST ARGN)
      list(GET pair 1 cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# halvoris_test_local_cloud(<test>...)
# For suites that build the whole window: the cloud requests that no test points at its own fake cloud go to a
# closed port on this machine instead of the default cloud's host name.
function(halvoris_test_local_cloud)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "HALVORIS_API_BASE_URL=http://127.0.0.1:9/api/" "HALVORIS_FILE_BASE_URL=http://127.0.0.1:9/")
  endforeach()
endfunction()
