# `cmake --install`: the engine with its headers and its package, both back-ends, the desktop's stand-ins, and the
# player with the device root that it finds its fonts in.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(packageFolder ${CMAKE_INSTALL_LIBDIR}/cmake/zandel)
set(ndkHeaderFolder ${CMAKE_INSTALL_INCLUDEDIR}/zandel-ndk)

install(DIRECTORY include/ TYPE INCLUDE)
install(TARGETS zandel EXPORT zandelTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY platforms/desktop/ndk/include/ DESTINATION ${ndkHeaderFolder})
install(TARGETS zandelNdk EXPORT zandelTargets INCLUDES DESTINATION ${ndkHeaderFolder})
install(TARGETS zandelCompressor EXPORT zandelTargets)
install(TARGETS zandelGLES20 zandelGraphics zandel-play LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set_target_properties(zandel-play PROPERTIES INSTALL_RPATH $ORIGIN/../${CMAKE_INSTALL_LIBDIR})
# The lists, and the fonts as links to the system's font files, as the build lays them out.
install(DIRECTORY ${PROJECT_BINARY_DIR}/device-root/ DESTINATION ${ZANDEL_INSTALLED_DEVICE_ROOT})

install(EXPORT zandelTargets NAMESPACE zandel:: DESTINATION ${packageFolder})
write_basic_package_version_file(zandelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/zandelConfig.cmake cmake/Jdk.cmake ${PROJECT_BINARY_DIR}/zandelConfigVersion.cmake
    DESTINATION ${packageFolder})
