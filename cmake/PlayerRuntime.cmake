# "forsshow" beside the designer: the player with the libraries and Qt
# plugins it needs on a machine without the suite, which the designer copies
# into every show folder. Assembled after plaviso is linked.

# The player finds its neighbours, and their libraries find theirs, in its own
# folder: an old-style run path applies to every library loaded, not only to
# the ones the program names itself.
target_link_options(plaviso PRIVATE "LINKER:--disable-new-dtags")
# In "forsshow" and every show folder its libraries lie in "lib" below it.
set_property(TARGET plaviso APPEND PROPERTY BUILD_RPATH "$ORIGIN/lib")
set_property(TARGET plaviso APPEND PROPERTY INSTALL_RPATH "$ORIGIN/lib")

# The splash page every show opens with, in "forsshow" and beside the player
# in the build folder.
set(_morvell_splash "${PROJECT_SOURCE_DIR}/player/splash/morvell_splash.htm")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/bin/morvell_splash.htm"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_morvell_splash}" "${CMAKE_BINARY_DIR}/bin/morvell_splash.htm"
  DEPENDS "${_morvell_splash}"
  VERBATIM
)
add_custom_target(player_splash ALL DEPENDS "${CMAKE_BINARY_DIR}/bin/morvell_splash.htm")
install(FILES "${_morvell_splash}" DESTINATION ${MORVELL_INSTALL_FOLDER})

# The plugins the player loads on a desktop: the X11 platform with its GLX
# glue, the picture formats of its page view and the GStreamer media
# backend. Not the offscreen platform, nor the EGL glue Qt takes only where
# GLX fails: a show folder's player never loads them.
set(_morvell_player_plugin_names
  QXcbIntegrationPlugin
  QXcbGlxIntegrationPlugin
  QJpegPlugin
  QGifPlugin
  QGstreamerMediaPlugin
)
set(_morvell_player_plugins)
set(_morvell_player_plugin_files)
foreach(name IN LISTS _morvell_player_plugin_names)
  set(plugin Qt6::${name})
  # Debian ships each plugin's package without the module's list of them.
  if(NOT TARGET ${plugin})
    find_package(Qt6${name} CONFIG QUIET PATHS "${Qt6Gui_DIR}" "${Qt6Multimedia_DIR}" NO_DEFAULT_PATH)
  endif()
  if(TARGET ${plugin})
    get_target_property(_type ${plugin} QT_PLUGIN_TYPE)
    list(APPEND _morvell_player_plugins "${_type}=$<TARGET_FILE:${plugin}>")
    list(APPEND _morvell_player_plugin_files "$<TARGET_FILE:${plugin}>")
  else()
    message(WARNING "forsshow: the Qt plugin ${plugin} was not found; the player's folder goes without it")
  endif()
endforeach()

# The help the player opens ("morvell.chm", a folder of pages) goes with it.
set(_morvell_player_help "${PROJECT_SOURCE_DIR}/launcher/shipped/morvell.chm")
file(GLOB_RECURSE _morvell_player_help_files CONFIGURE_DEPENDS "${_morvell_player_help}/*")

set(_morvell_forsshow "${CMAKE_BINARY_DIR}/bin/forsshow")
# The picture-type library is written last, so it stands for the whole
# folder: a folder removed or left half-filled is assembled again.
set(_morvell_forsshow_marker "${_morvell_forsshow}/lib/libmorvellbits.so.${PROJECT_VERSION_MAJOR}")
string(REPLACE ";" "|" _morvell_plugin_arg "${_morvell_player_plugins}")
add_custom_command(
  OUTPUT "${_morvell_forsshow_marker}"
  COMMAND "${CMAKE_COMMAND}"
    "-DPLAYER=$<TARGET_FILE:plaviso>"
    "-DBITS=$<TARGET_FILE:morvellbits>"
    "-DBITS_NAME=$<TARGET_SONAME_FILE_NAME:morvellbits>"
    "-DPLUGINS=${_morvell_plugin_arg}"
    "-DDESTINATION=${_morvell_forsshow}"
    "-DOBJDUMP=${CMAKE_OBJDUMP}"
    "-DSPLASH=${_morvell_splash}"
    "-DHELP=${_morvell_player_help}"
    "-DSTRIP=${CMAKE_STRIP}"
    "-DBUILD_TREE=${CMAKE_BINARY_DIR}"
    -P "${CMAKE_CURRENT_LIST_DIR}/AssemblePlayerRuntime.cmake"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_morvell_forsshow_marker}"
  DEPENDS plaviso morvellbits "${CMAKE_CURRENT_LIST_DIR}/AssemblePlayerRuntime.cmake" ${_morvell_player_plugin_files}
    "${_morvell_splash}" ${_morvell_player_help_files}
  COMMENT "Assembling the player's run-time folder forsshow"
  VERBATIM
)
add_custom_target(forsshow ALL DEPENDS "${_morvell_forsshow_marker}")
# Installed as this target assembled it, so the installed folder and the
# one in the build folder are the same thing.
install(DIRECTORY "${_morvell_forsshow}" DESTINATION ${MORVELL_INSTALL_FOLDER} USE_SOURCE_PERMISSIONS)
