# Installing the library: the shared library, its public header (with the Win32 subset it rests
# on outside Windows), a pkg-config file and a CMake package giving linora::linora.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS linora EXPORT linoraTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS linora_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
    configure_file(tools/cli/linora.1.in ${CMAKE_CURRENT_BINARY_DIR}/linora.1 @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES tools/cli/linora.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME linora)
endif()
install(FILES include/linora.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linora)
install(FILES src/platform/win32.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linora/platform)

set(LINORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/linora)
install(EXPORT linoraTargets NAMESPACE linora:: DESTINATION ${LINORA_CMAKE_DIR})
configure_package_config_file(cmake/linoraConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/linoraConfig.cmake
    INSTALL_DESTINATION ${LINORA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/linoraConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linoraConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/linoraConfigVersion.cmake
    DESTINATION ${LINORA_CMAKE_DIR})

# The .pc file finds its prefix from where it lies, so the package can be installed anywhere.
file(RELATIVE_PATH LINORA_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(cmake/linora.pc.in ${CMAKE_CURRENT_BINARY_DIR}/linora.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
