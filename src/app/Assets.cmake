# The files the program reads from its own folder: the event sounds under sound/
# and the help page. They are copied next to the executable at build time.
set(MORVANE_ASSET_FILES
  sound/play.wav
  sound/stop.wav
  sound/record.wav
  sound/beep.wav
)
set(MORVANE_ASSET_OUTPUTS)
foreach(asset IN LISTS MORVANE_ASSET_FILES)
  set(out ${CMAKE_BINARY_DIR}/src/${asset})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/${asset} ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/${asset}
    COMMENT "Copying ${asset}" VERBATIM)
  list(APPEND MORVANE_ASSET_OUTPUTS ${out})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/src/help.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/help/help.html ${CMAKE_BINARY_DIR}/src/help.html
  DEPENDS ${PROJECT_SOURCE_DIR}/help/help.html
  COMMENT "Copying help/help.html" VERBATIM)
list(APPEND MORVANE_ASSET_OUTPUTS ${CMAKE_BINARY_DIR}/src/help.html)

add_custom_target(morvane_assets ALL DEPENDS ${MORVANE_ASSET_OUTPUTS})
if(TARGET morvane)
  add_dependencies(morvane morvane_assets)
endif()
