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

# The runs of the GL back-end besides the one on Mesa's own limits, as a phone would have it: each preloads
# tests/support/PhoneGl.cpp, which holds every program that is linked to GLSL ES 1.00, and asks for an ES 2.0 context.
#   minimum                  the least limits that ES 2.0 allows
#   no-packed-depth-stencil  those, without GL_OES_packed_depth_stencil
#   no-npot                  those, without GL_OES_texture_npot
#   no-surfaceless           those, without the surfaceless EGL platform: on the default display of an Xvfb of its own
#   softpipe                 Mesa's other software rasteriser, on its own limits
set(ZANDEL_GL_VARIANTS minimum no-packed-depth-stencil no-npot no-surfaceless softpipe)
set(ZANDEL_GL_LIMITS ZANDEL_GL_LIMITS=minimum)
set(ZANDEL_GL_VARIANT_minimum ${ZANDEL_GL_LIMITS})
set(ZANDEL_GL_VARIANT_no-packed-depth-stencil ${ZANDEL_GL_LIMITS} ZANDEL_GL_HIDE=GL_OES_packed_depth_stencil)
set(ZANDEL_GL_VARIANT_no-npot ${ZANDEL_GL_LIMITS} ZANDEL_GL_HIDE=GL_OES_texture_npot)
# A display number of this build's own, so that builds side by side do not meet on one server.
string(MD5 ZANDEL_BUILD_HASH "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${ZANDEL_BUILD_HASH}" 0 3 ZANDEL_BUILD_HASH)
math(EXPR ZANDEL_GL_DISPLAY "100 + 0x${ZANDEL_BUILD_HASH} % 800")
set(ZANDEL_GL_VARIANT_no-surfaceless ${ZANDEL_GL_LIMITS} ZANDEL_GL_HIDE=EGL_MESA_platform_surfaceless
    DISPLAY=:${ZANDEL_GL_DISPLAY})
set(ZANDEL_GL_VARIANT_softpipe GALLIUM_DRIVER=softpipe)

# The cases that a variant does not run yet, until the back-end keeps to it: <variant>:<test name>:<case>, where the
# variant may be * for all and the case is a GoogleTest pattern. A case leaves it once the back-end passes it.
set(ZANDEL_GL_NOT_YET)

# zandel_add_test(<name> SOURCES <file>... [LIBRARIES <target>...] [THREADED] [JAVA] [BACKENDS | ON_CPU | ON_GLES20]
#                 [GL_VARIANTS [GL_CASES <pattern>]])
#
# Builds the GoogleTest program <name>-tests. CTest runs each of its cases in a process of its own.
#   THREADED    also run under ThreadSanitizer
#   JAVA        link the Java VM and its fixture
#   BACKENDS    run every case once on each back-end, as <name>.gles20.* and <name>.software.*; the sanitizer builds
#               run the CPU's alone, since Mesa is not built for them
#   ON_CPU      draw on the CPU's back-end: for tests that weigh the process's heap, in which a GL driver keeps its own
#   ON_GLES20   what only the GL back-end draws; not in the sanitizer builds
#   GL_VARIANTS run the cases that draw with GL once more in each of ZANDEL_GL_VARIANTS, as <name>.<variant>.*;
#               GL_CASES picks those cases (all by default)
function(zandel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;JAVA;BACKENDS;ON_CPU;ON_GLES20;GL_VARIANTS" "GL_CASES"
        "SOURCES;LIBRARIES")
    set(target ${name}-tests)
    if((ZANDEL_SANITIZE STREQUAL thread AND NOT arg_THREADED) OR (ZANDEL_SANITIZE AND arg_ON_GLES20))
        add_executable(${target} EXCLUDE_FROM_ALL ${arg_SOURCES})
    elseif(arg_BACKENDS)
        add_executable(${target} ${arg_SOURCES})
        set(software ${ZANDEL_NO_EGL_VENDOR} ZANDEL_TEST_BACKEND=zandelGraphics)
        zandel_escape_environment(software)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_PREFIX ${name}.software. PROPERTIES TIMEOUT 300 ENVIRONMENT "${software}")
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
    if(arg_GL_VARIANTS AND NOT ZANDEL_SANITIZE)
        zandel_add_gl_variants(${name} "${arg_GL_CASES}")
    endif()
    target_link_libraries(${target} PRIVATE zandelTestSupport GTest::gtest_main ${arg_LIBRARIES})
    if(arg_JAVA)
        target_link_libraries(${target} PRIVATE zandelJavaSupport)
    endif()
endfunction()

# Keeps the variables of an ENVIRONMENT apart on their way into gtest_discover_tests' PROPERTIES: each of the lists
# that they pass through before CTest reads them takes one backslash off.
function(zandel_escape_environment variable)
    string(REPLACE ";" "\\\\\\\\\\\\\;" escaped "${${variable}}")
    set(${variable} "${escaped}" PARENT_SCOPE)
endfunction()

# Registers the cases of <name>-tests that match `cases` once for each GL variant, leaving out those not yet run there.
function(zandel_add_gl_variants name cases)
    if(NOT cases)
        set(cases "*")
    endif()
    add_dependencies(${name}-tests zandelPhoneGl)
    foreach(variant IN LISTS ZANDEL_GL_VARIANTS)
        set(filter "${cases}")
        set(separator "-")
        foreach(entry IN LISTS ZANDEL_GL_NOT_YET)
            if(entry MATCHES "^(${variant}|\\*):${name}:(.+)$")
                string(APPEND filter "${separator}${CMAKE_MATCH_2}")
                set(separator ":")
            endif()
        endforeach()
        set(environment LD_PRELOAD=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/libzandelPhoneGl.so MESA_GLES_VERSION_OVERRIDE=2.0
            ZANDEL_TEST_BACKEND=zandelGLES20 ${ZANDEL_GL_VARIANT_${variant}})
        zandel_escape_environment(environment)
        set(display "")
        if(variant STREQUAL no-surfaceless)
            set(display FIXTURES_REQUIRED gl-display)
        endif()
        gtest_discover_tests(${name}-tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_PREFIX ${name}.${variant}. TEST_FILTER "${filter}"
            PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}" ${display})
    endforeach()
endfunction()
