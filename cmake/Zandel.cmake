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

# What glvnd reads for its EGL vendors: pointed at nothing, EGL finds no driver and the engine falls back to the CPU.
set(ZANDEL_NO_EGL_VENDOR __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent)

# zandel_add_test(<name> SOURCES <file>... [LIBRARIES <target>...] [THREADED] [JAVA] [BACKENDS | ON_CPU | ON_GLES20])
#
# Builds the GoogleTest program <name>-tests. CTest runs each of its cases in a process of its own.
#   THREADED  also run under ThreadSanitizer
#   JAVA      link the Java VM and its fixture
#   BACKENDS  run every case once on each back-end, as <name>.gles20.* and <name>.software.*; the sanitizer builds
#             run the CPU's alone, since Mesa is not built for them
#   ON_CPU    draw on the CPU's back-end: for tests that weigh the process's heap, in which a GL driver keeps its own
#   ON_GLES20 what only the GL back-end draws; not in the sanitizer builds
function(zandel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;JAVA;BACKENDS;ON_CPU;ON_GLES20" "" "SOURCES;LIBRARIES")
    set(target ${name}-tests)
    if((ZANDEL_SANITIZE STREQUAL thread AND NOT arg_THREADED) OR (ZANDEL_SANITIZE AND arg_ON_GLES20))
        add_executable(${target} EXCLUDE_FROM_ALL ${arg_SOURCES})
    elseif(arg_BACKENDS)
        add_executable(${target} ${arg_SOURCES})
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_PREFIX ${name}.software. PROPERTIES TIMEOUT 300
            ENVIRONMENT "${ZANDEL_NO_EGL_VENDOR};ZANDEL_TEST_BACKEND=zandelGraphics")
        if(NOT ZANDEL_SANITIZE)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                TEST_PREFIX ${name}.gles20. PROPERTIES TIMEOUT 300 ENVIRONMENT ZANDEL_TEST_BACKEND=zandelGLES20)
        endif()
    else()
        add_executable(${target} ${arg_SOURCES})
        set(environment "")
        if(arg_ON_CPU)
            set(environment ENVIRONMENT ${ZANDEL_NO_EGL_VENDOR})
        elseif(arg_ON_GLES20)
            set(environment ENVIRONMENT ZANDEL_TEST_BACKEND=zandelGLES20)
        endif()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_PREFIX ${name}. PROPERTIES TIMEOUT 300 ${environment})
    endif()
    target_link_libraries(${target} PRIVATE zandelTestSupport GTest::gtest_main ${arg_LIBRARIES})
    if(arg_JAVA)
        target_link_libraries(${target} PRIVATE zandelJavaSupport)
    endif()
endfunction()
