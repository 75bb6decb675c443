# Installing the library: the shared library, its public header (with the Win32 subset it rests
# on outside Windows), a pkg-config file and a CMake package giving linora::linora; the tool with
# its manual page and completion. Components runtime, development and tool are the Debian
# packages liblinora0, liblinora-dev and linora.
# SPDX-License-Identifier: Apache-2.0
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS linora EXPORT linoraTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(TARGETS linora_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
if(WIN32)
    # For MSVC, clang-cl and lld-link: the import library in their form, and the export list.
    install(FILES ${LINORA_MSVC_LIB} ${LINORA_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
if(NOT WIN32)
    configure_file(tools/cli/linora.1.in ${CMAKE_CURRENT_BINARY_DIR}/linora.1 @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/linora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT tool)
    install(FILES tools/cli/linora.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME linora COMPONENT tool)
endif()
if(WIN32)
    # What a product that ships the DLLs passes on (the licence and the third parties' notices),
    # and what a Windows developer starts from: the bindings, the printing example and the 600 dpi
    # GS1 DataMatrix.
    install(FILES LICENSE NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
    install(DIRECTORY bindings DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
    install(FILES examples/print.c examples/datamatrix600.c DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT development)
endif()
install(FILES include/linora.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linora COMPONENT development)
if(NOT WIN32)
    # linora.h rests on it outside Windows; on Windows it includes the system's <windows.h>.
    install(FILES src/platform/win32.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linora/platform COMPONENT development)
endif()

set(LINORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/linora)
install(EXPORT linoraTargets NAMESPACE linora:: DESTINATION ${LINORA_CMAKE_DIR} COMPONENT development)
configure_package_config_file(cmake/linoraConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/linoraConfig.cmake
    INSTALL_DESTINATION ${LINORA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/linoraConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linoraConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/linoraConfigVersion.cmake
    DESTINATION ${LINORA_CMAKE_DIR} COMPONENT development)
if(WIN32) # the MSVC route from Linux, beside the package it links against
    install(FILES cmake/msvc-clang.cmake DESTINATION ${LINORA_CMAKE_DIR} COMPONENT development)
endif()

# The .pc file finds its prefix from where it lies, so the package can be installed anywhere; on
# Windows it names the import library of the DLL's own name.
if(WIN32)
    set(LINORA_LINK_NAME ${LINORA_DLL})
else()
    set(LINORA_LINK_NAME linora)
endif()
file(RELATIVE_PATH LINORA_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(cmake/linora.pc.in ${CMAKE_CURRENT_BINARY_DIR}/linora.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
