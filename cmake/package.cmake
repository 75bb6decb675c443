# Debian packages from cpack -G DEB, in the layout Debian gives a shared library: liblinora0 (the
# library under its soname), liblinora-dev (header, linker name, pkg-config and CMake files) and
# linora (the tool, its manual page and completion). Each carries the copyright and changelog
# Debian asks for; manual pages and changelogs go in compressed.
# SPDX-License-Identifier: Apache-2.0
set(LINORA_DEB_MAINTAINER "The linora developers <linora-dev@example.org>" CACHE STRING
    "Maintainer field of the Debian packages")
find_program(LINORA_GZIP gzip)
set(debian ${CMAKE_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian}/changelog @ONLY)
add_custom_command(OUTPUT ${debian}/changelog.gz ${debian}/linora.1.gz
    COMMAND ${LINORA_GZIP} -9nc ${debian}/changelog > ${debian}/changelog.gz
    COMMAND ${LINORA_GZIP} -9nc ${CMAKE_BINARY_DIR}/linora.1 > ${debian}/linora.1.gz
    DEPENDS ${debian}/changelog ${CMAKE_BINARY_DIR}/linora.1
    VERBATIM)
add_custom_target(linora_debian_files ALL DEPENDS ${debian}/changelog.gz ${debian}/linora.1.gz)

foreach(entry runtime:liblinora0 development:liblinora-dev tool:linora)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${debian}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LINORA_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME liblinora0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The dynamic linker's cache is brought up to date by dpkg's trigger, as Debian asks of libraries.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "barcode-printing library
linora checks a text, encodes it in one of nine symbologies (EAN-13, EAN-8,
UPC-A, the EAN-5 and EAN-2 add-ons, ISBN, interleaved 2 of 5, Codabar and
Code 39) and draws it into a device context of its Win32 subset, a placeable
WMF file or a 1-bit BMP file.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liblinora-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "liblinora0 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "barcode-printing library - development files
The header linora.h with the Win32 subset it rests on, the linker name,
a pkg-config file and a CMake package giving linora::linora.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME linora)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_TOOL_DESCRIPTION "barcodes as BMP, PNG, WMF and SVG files
The command-line tool of the linora library: one picture, or a batch of them
from a list, in any of the library's nine symbologies.")

include(CPack)
