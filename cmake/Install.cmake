# Where `cmake --install` and the Debian package put the game, and how CPack builds
# the package (`make package`):
#   bin/hunt                                     the program (installed by app/)
#   share/hunt/content/                          the scenes, templates and assets
#   share/applications/hunt.desktop              the application menu's entry
#   share/icons/hicolor/256x256/apps/hunt.png    its icon (packaging/make_icon.py)
# The program finds its content from its own folder (HUNT_INSTALLED_CONTENT, the
# path from bin/ to share/hunt/content), so an installed copy needs no --content.
include(GNUInstallDirs)

set(HUNT_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/hunt/content)
file(RELATIVE_PATH HUNT_INSTALLED_CONTENT /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${HUNT_INSTALL_CONTENT_DIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${HUNT_INSTALL_CONTENT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hunt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hunt.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The Debian package. Its dependencies are the shared libraries the program links
# (dpkg-shlibdeps, from dpkg-dev), plus what it loads at run time without linking:
# OpenGL (through epoxy) and the interface's font; the GL drivers and xdg-open (the
# browser for store and privacy pages) are recommended.
set(HUNT_PACKAGE_MAINTAINER "Hunt developers <hunt@localhost>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hunt)
set(CPACK_PACKAGE_VENDOR "Hunt developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person animal-hunting game")
set(CPACK_PACKAGE_DESCRIPTION "Hunt animals in waves across desert and forest levels through a rifle scope, earn coins, buy weapons and unlock levels; also free hunting, contract kills and a vehicle course.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HUNT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
include(CPack)
