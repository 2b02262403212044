# Installation (cmake --install) and the Debian package (cpack -G DEB; the package
# as released is built by `scripts/build package`, with Debian's hardening flags).
#
#   bin/morvane                       the command line (no Qt)
#   libexec/morvane/morvane-gui       the windows, started by morvane
#   lib/<multiarch>/morvane/mrv_hook.so  the hook library, loaded by full path only
#   share/morvane/                    sound/, help.html, examples/
#   share/applications/morvane.desktop, share/mime/packages/morvane.xml,
#   share/icons/hicolor/{scalable,NxN}/apps/morvane.{svg,png},
#   share/metainfo/net.morvane.morvane.metainfo.xml
#   share/man/man1/morvane.1.gz, share/doc/morvane/{copyright,changelog.gz},
#   share/lintian/overrides/morvane
#   share/bash-completion/completions/morvane, share/zsh/vendor-completions/_morvane,
#   share/fish/vendor_completions.d/morvane.fish
#
# An installed copy finds PREFIX from its own folder and keeps config.ini and
# log.txt under the user's XDG folders (src/program/AppDir.cpp).
install(TARGETS morvane RUNTIME DESTINATION bin)
install(TARGETS morvane-gui RUNTIME DESTINATION libexec/morvane)
install(TARGETS mrv_hook LIBRARY DESTINATION ${MORVANE_LIBDIR})
# A stripped install (CPack strips) also drops the compiler's .comment and .note
# sections, as Debian's dh_strip does.
find_program(MORVANE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(f bin/morvane libexec/morvane/morvane-gui ${MORVANE_LIBDIR}/mrv_hook.so)
      execute_process(COMMAND \"${MORVANE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES sound/play.wav sound/stop.wav sound/record.wav sound/beep.wav DESTINATION share/morvane/sound)
install(FILES help/help.html DESTINATION share/morvane)
install(DIRECTORY examples/ DESTINATION share/morvane/examples FILES_MATCHING PATTERN "*.mvs")
install(FILES data/morvane.desktop DESTINATION share/applications)
install(FILES data/morvane-mime.xml DESTINATION share/mime/packages RENAME morvane.xml)
install(FILES data/net.morvane.morvane.metainfo.xml DESTINATION share/metainfo)
install(FILES data/morvane.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES data/completions/morvane.bash DESTINATION share/bash-completion/completions RENAME morvane)
install(FILES data/completions/_morvane DESTINATION share/zsh/vendor-completions)
install(FILES data/completions/morvane.fish DESTINATION share/fish/vendor_completions.d)
install(FILES debian/copyright DESTINATION share/doc/morvane)
install(FILES debian/lintian-overrides DESTINATION share/lintian/overrides RENAME morvane)

# Made at build time (target morvane_data): the PNG icons, rendered from the SVG
# by rsvg-convert, and the manual page and changelog compressed as Debian
# wants them (gzip -9n: no name or time stamp, so the package is reproducible).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)
set(data_out ${CMAKE_BINARY_DIR}/data)
set(data_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${data_out}/icons/${size}x${size}/morvane.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/data/morvane.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/morvane.svg VERBATIM)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  list(APPEND data_files ${png})
endforeach()
foreach(pair "data/morvane.1:morvane.1.gz" "debian/changelog:changelog.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 gz)
  add_custom_command(OUTPUT ${data_out}/${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}
    COMMAND sh -c "\"$0\" -9n <\"$1\" >\"$2\"" ${GZIP} ${PROJECT_SOURCE_DIR}/${source} ${data_out}/${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND data_files ${data_out}/${gz})
endforeach()
add_custom_target(morvane_data ALL DEPENDS ${data_files})
install(FILES ${data_out}/morvane.1.gz DESTINATION share/man/man1)
install(FILES ${data_out}/changelog.gz DESTINATION share/doc/morvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Morvane maintainers <maintainers@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop macro automation: record and play mouse and keyboard scripts")
# The extended description: CPack puts the summary above it.
set(CPACK_PACKAGE_DESCRIPTION [=[
Morvane automates repetitive work on the X11 desktop. It records what the
user does with the mouse and keyboard, or plays a script written by hand in
a small line language: it moves and clicks the mouse, presses keys and types
text, waits, tests the colour of screen pixels, counts in variables, jumps,
writes a log and shows tray messages. Input goes to the whole desktop or, in
window mode, to one chosen window.

Playback repeats until stopped, a given number of times, or after a pause. A
script editor with highlighting and a checker, a scheduler for timed starts
and stops, and five global hotkeys come with the windows; the command line
plays, records, checks scripts and keeps schedules without them.]=])
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://morvane.net)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Installed binaries lose their symbol tables and any debug information.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link, as Debian's runtime packages (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: Qt's platform plugins, which
# the windows cannot do without; libpulse-simple and libsndfile, which the command
# line opens for its sounds only when present; Qt's Wayland plugin, without which
# the windows go under XWayland in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0, libsndfile1, xdg-utils, pulseaudio | pipewire-pulse, qt6-wayland")
include(CPack)
