# The few commands that the folders' own CMakeLists.txt files are written in.

# Adds every folder below `root` that has a CMakeLists.txt.
function(zandel_add_folders root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Adds sources of the current folder to libzandel.so.
function(zandel_sources)
    target_sources(zandel PRIVATE ${ARGN})
endfunction()

# zandel_add_test(<name> SOURCES <file>... [LIBRARIES <target>...] [THREADED] [JAVA])
#
# Builds the GoogleTest program <name>-tests. CTest runs each of its cases in a process of its own.
#   THREADED  also run under ThreadSanitizer
#   JAVA      link the Java VM and its fixture
function(zandel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;JAVA" "" "SOURCES;LIBRARIES")
    set(target ${name}-tests)
    if(ZANDEL_SANITIZE STREQUAL thread AND NOT arg_THREADED)
        add_executable(${target} EXCLUDE_FROM_ALL ${arg_SOURCES})
    else()
        add_executable(${target} ${arg_SOURCES})
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_PREFIX ${name}. PROPERTIES TIMEOUT 300)
    endif()
    target_link_libraries(${target} PRIVATE zandelTestSupport GTest::gtest_main ${arg_LIBRARIES})
    if(arg_JAVA)
        target_link_libraries(${target} PRIVATE zandelJavaSupport)
    endif()
endfunction()
