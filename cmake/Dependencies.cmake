# Everything here comes from the packages in scripts/packages.txt.

find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(Freetype REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HarfBuzz REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(Uuid REQUIRED IMPORTED_TARGET uuid)
find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/Jdk.cmake)
