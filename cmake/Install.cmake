# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
#   bin/morvane                       the command line (no Qt)
#   libexec/morvane/morvane-gui       the windows, started by morvane
#   lib/morvane/mrv_hook.so           the hook library, loaded by full path only
#   share/morvane/                    sound/, help.html, examples/
#   share/applications/morvane.desktop, share/mime/packages/morvane.xml,
#   share/icons/hicolor/scalable/apps/morvane.svg
#
# An installed copy finds PREFIX from its own folder and keeps config.ini and
# log.txt under the user's XDG folders (src/app/AppDir.cpp).
install(TARGETS morvane RUNTIME DESTINATION bin)
install(TARGETS morvane-gui RUNTIME DESTINATION libexec/morvane)
install(TARGETS mrv_hook LIBRARY DESTINATION lib/morvane)
install(FILES sound/play.wav sound/stop.wav sound/record.wav sound/beep.wav DESTINATION share/morvane/sound)
install(FILES help/help.html DESTINATION share/morvane)
install(DIRECTORY examples/ DESTINATION share/morvane/examples FILES_MATCHING PATTERN "*.mvs")
install(FILES data/morvane.desktop DESTINATION share/applications)
install(FILES data/morvane-mime.xml DESTINATION share/mime/packages RENAME morvane.xml)
install(FILES data/morvane.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Morvane maintainers <maintainers@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop macro automation: record and play mouse and keyboard scripts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link, as Debian's runtime packages (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time (Qt's plugins; libpulse-simple and libsndfile by the
# command line's sounds), so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6multimedia6, libpulse0, libsndfile1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, pulseaudio | pipewire-pulse")
include(CPack)
