# What find_package(zandel) reads. It defines the target zandel::zandel.

include(CMakeFindDependencyMacro)
find_dependency(Threads)

if(NOT TARGET zandel::zandel)
    include(${CMAKE_CURRENT_LIST_DIR}/Jdk.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/zandelTargets.cmake)
endif()
