# The Debian package (`cpack -G DEB` in a build folder): the program folder
# /opt/kadrel7 with kadrel7, kadrelctl, the slide-show bridge and the Flash
# player, kadrel7 and kadrelctl on PATH, a desktop entry and its icon, the
# systemd user service, the manual pages and the copyright file.
#
# Only root may write /opt/kadrel7: whoever could replace a program there
# would run code as the next user who starts it, root included. The program
# keeps its files in the folder "data" beside itself (common/program_folder.h);
# postinst gives that folder to the operators' group "kadrel" (group-writable
# and setgid, so that what the program writes there stays the group's).

install(TARGETS kadrel7 kadrelctl RUNTIME DESTINATION opt/kadrel7)
# What the program finds beside itself: the slide-show bridge and the Flash player.
install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/impress_bridge.py DESTINATION opt/kadrel7)
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ruffle DESTINATION opt/kadrel7)
install(DIRECTORY DESTINATION opt/kadrel7/data)
# A relative link, so that the tool on PATH also works in a root the package
# is unpacked into (dpkg -x).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../../opt/kadrel7/kadrelctl ${CMAKE_BINARY_DIR}/packaging/kadrelctl SYMBOLIC)
file(CREATE_LINK ../../opt/kadrel7/kadrel7 ${CMAKE_BINARY_DIR}/packaging/kadrel7 SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kadrelctl ${CMAKE_BINARY_DIR}/packaging/kadrel7 DESTINATION usr/bin)
# The user service: systemctl --user enable --now kadrel7.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kadrel7.service DESTINATION usr/lib/systemd/user)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION usr/share/doc/kadrel7)
# Manual pages, compressed as Debian keeps them (no name or time in the gzip header).
foreach(page kadrel7.1 kadrelctl.1)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
        COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_LIST_DIR}/${page}
                ${CMAKE_BINARY_DIR}/packaging/${page}.gz
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${page} VERBATIM)
    list(APPEND KADREL_MAN_PAGES ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_target(kadrel_man_pages ALL DEPENDS ${KADREL_MAN_PAGES})
install(FILES ${KADREL_MAN_PAGES} DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kadrel7.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kadrel7.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME kadrel7)
set(CPACK_PACKAGE_VENDOR "Kadrel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Public screen: ticker, clips, capture and plan-driven dispatcher")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kadrel developers <kadrel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# Libraries the programs link come from dpkg-shlibdeps; what they load or
# start at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, mpv, libreoffice-impress, python3-uno, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
