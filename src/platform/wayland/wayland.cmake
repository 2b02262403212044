# The Wayland backend (morvane_wayland), built when the client library,
# xkbcommon, wayland-scanner and the protocols' XML are all found: the stable
# and unstable ones of wayland-protocols, and the wlroots ones that
# scripts/wlr-protocols fetches from Debian's source package (scripts/deps runs it).
# Sets MORVANE_WAYLAND_LIB when it is built.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client xkbcommon)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
endif()
find_program(WAYLAND_SCANNER wayland-scanner)
if(DEFINED ENV{MORVANE_WLR_PROTOCOLS})
  set(wlr_default "$ENV{MORVANE_WLR_PROTOCOLS}")
else()
  set(wlr_default "$ENV{HOME}/.cache/morvane/wlr-protocols")
endif()
set(MORVANE_WLR_PROTOCOLS "${wlr_default}" CACHE PATH "Folder of the wlroots protocol XML (scripts/wlr-protocols)")

set(MORVANE_WAYLAND_XML
  ${MORVANE_WLR_PROTOCOLS}/wlr-virtual-pointer-unstable-v1.xml
  ${MORVANE_WLR_PROTOCOLS}/virtual-keyboard-unstable-v1.xml
  ${MORVANE_WLR_PROTOCOLS}/wlr-screencopy-unstable-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
set(missing)
foreach(xml IN LISTS MORVANE_WAYLAND_XML)
  if(NOT EXISTS ${xml})
    list(APPEND missing ${xml})
  endif()
endforeach()
set(MORVANE_WAYLAND_LIB "")
if(NOT WAYLAND_CLIENT_FOUND OR NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR OR missing)
  message(STATUS "Wayland backend: off (needs libwayland-dev, libxkbcommon-dev, libwayland-bin, wayland-protocols "
                 "and scripts/wlr-protocols; missing: ${missing})")
  return()
endif()
message(STATUS "Wayland backend: on (wlroots protocols from ${MORVANE_WLR_PROTOCOLS})")
enable_language(C)

# The client code of each protocol, generated into the build tree and compiled
# into one library, morvane_wayland_protocols (its headers: <NAME-client-protocol.h>).
set(gen ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${gen})
set(protocol_sources)
foreach(xml IN LISTS MORVANE_WAYLAND_XML)
  get_filename_component(name ${xml} NAME_WE)
  add_custom_command(OUTPUT ${gen}/${name}-client-protocol.h
                     COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${gen}/${name}-client-protocol.h
                     DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${gen}/${name}-protocol.c
                     COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${gen}/${name}-protocol.c
                     DEPENDS ${xml} VERBATIM)
  list(APPEND protocol_sources ${gen}/${name}-client-protocol.h ${gen}/${name}-protocol.c)
endforeach()
add_library(morvane_wayland_protocols STATIC ${protocol_sources})
target_include_directories(morvane_wayland_protocols PUBLIC ${gen})
target_link_libraries(morvane_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# The backend. It shares the X11 backend's key tables (X keysyms are xkb's) and
# its POSIX services (system, hook loader).
add_library(morvane_wayland STATIC
  platform/wayland/WaylandKeymap.cpp
  platform/wayland/WaylandConnection.cpp
  platform/wayland/WaylandInput.cpp
  platform/wayland/WaylandCapture.cpp
  platform/wayland/SwayIpc.cpp
  platform/wayland/SwayTree.cpp
  platform/wayland/SwayHotkeys.cpp
  platform/wayland/WaylandDesktop.cpp
)
morvane_layer(morvane_wayland backend)
target_link_libraries(morvane_wayland PUBLIC morvane_platform morvane_core
                      PRIVATE morvane_x11 morvane_wayland_protocols)
set(MORVANE_WAYLAND_LIB morvane_wayland)
