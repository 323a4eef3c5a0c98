# Installing the suite as a desktop program (cmake --install, make install,
# and the Debian package of make package):
#   <prefix>/lib/morvell/  the five programs, their two libraries and what they
#                          read beside themselves (help pages, tips, readme,
#                          stop press, splash page, the player's "forsshow")
#   <prefix>/bin/          links to the programs; a program started through one
#                          finds its folder, as the link is resolved
#   <prefix>/share/        desktop entries, the show files' MIME type, the icon
# Nothing of the tests is installed. Programs and libraries find each other
# through their run path ($ORIGIN), never through the build tree. The rules of
# the shipped files and of "forsshow" stand beside the rules that put them
# into the build folder (launcher/, cmake/PlayerRuntime.cmake).

option(MORVELL_INSTALL_STRIP "Strip the installed programs and libraries" ON)

# Installed binaries are stripped also by a plain "cmake --install", unless
# asked otherwise there (--strip given or not is then the caller's word).
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)
  set(CMAKE_INSTALL_DO_STRIP ${MORVELL_INSTALL_STRIP})
endif()")

install(TARGETS ${MORVELL_PROGRAMS} qbsdll58 morvellbits morvellwebengine
  RUNTIME DESTINATION ${MORVELL_INSTALL_FOLDER}
  LIBRARY DESTINATION ${MORVELL_INSTALL_FOLDER} NAMELINK_SKIP)

# bin/<program> -> ../lib/morvell/<program>, relative so the installed tree
# can be moved.
set(_morvell_links "${CMAKE_BINARY_DIR}/install/bin")
file(MAKE_DIRECTORY "${_morvell_links}")
set(_morvell_link_files)
foreach(program IN LISTS MORVELL_PROGRAMS)
  file(CREATE_LINK "../${MORVELL_INSTALL_FOLDER}/${program}" "${_morvell_links}/${program}" SYMBOLIC)
  list(APPEND _morvell_link_files "${_morvell_links}/${program}")
endforeach()
install(PROGRAMS ${_morvell_link_files} DESTINATION bin)

# The player inside "forsshow" is a copy of the built one: it gets the run
# path of the installed player (the built one's is padded with empty entries,
# which the loader takes for the current folder) and is stripped with the
# others.
install(CODE "set(_forsshow_player \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MORVELL_INSTALL_FOLDER}/forsshow/plaviso\")
file(RPATH_SET FILE \"\${_forsshow_player}\" NEW_RPATH \"\$ORIGIN:\$ORIGIN/lib\")
if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_STRIP}\")
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${_forsshow_player}\")
endif()")

# Desktop entries: their Exec names the installed link by its full path,
# written when the prefix is known (a package's prefix is not the build's).
set(_morvell_desktop_in "${PROJECT_SOURCE_DIR}/desktop")
set(_morvell_desktop_out "${CMAKE_BINARY_DIR}/install/applications")
set(_morvell_entries)
foreach(entry morvell kestrum snapgrab)
  install(CODE "set(MORVELL_BIN \"\${CMAKE_INSTALL_PREFIX}/bin\")
configure_file(\"${_morvell_desktop_in}/${entry}.desktop.in\" \"${_morvell_desktop_out}/${entry}.desktop\" @ONLY)")
  list(APPEND _morvell_entries "${_morvell_desktop_out}/${entry}.desktop")
endforeach()
install(FILES ${_morvell_entries} DESTINATION share/applications)
install(FILES "${_morvell_desktop_in}/morvell-show.xml" DESTINATION share/mime/packages)

# The suite's icon in the hicolor theme: the scalable picture and the usual
# sizes drawn from it.
set(_morvell_icon_svg "${PROJECT_SOURCE_DIR}/platform/widgets/icons/apps/morvell.svg")
set(_morvell_icon_out "${CMAKE_BINARY_DIR}/install/icons")
set(_morvell_icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${_morvell_icon_out}/${size}x${size}/morvell.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_morvell_icon_out}/${size}x${size}"
    COMMAND "${MORVELL_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${_morvell_icon_svg}"
    DEPENDS "${_morvell_icon_svg}"
    VERBATIM)
  list(APPEND _morvell_icon_pngs "${png}")
  install(FILES "${png}" DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(morvell_desktop_icons ALL DEPENDS ${_morvell_icon_pngs})
install(FILES "${_morvell_icon_svg}" DESTINATION share/icons/hicolor/scalable/apps)

# Straight into a live prefix (not a package's staging folder), the desktop's
# caches learn the new entries, MIME type and icon at once.
install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/RefreshDesktopCaches.cmake\")
  morvell_refresh_desktop_caches(\"\${CMAKE_INSTALL_PREFIX}\")
endif()")

# make package: a Debian package, its dependencies read from the libraries
# the programs link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvell)
set(CPACK_PACKAGE_VENDOR Quorbin)
set(CPACK_PACKAGE_CONTACT "Morvell developers <morvell@quorbin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop picture suite: slide shows, album, capture, screen saver")
set(CPACK_PACKAGE_DESCRIPTION "Morvell is a suite of desktop picture programs: a slide-show designer and
player, a launcher with picture tools (album, capture, cards, thumbnails
and web pages with FTP upload, panorama stitching, warping), a picture
screen saver and a screen-capture tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when first called, not linked (platform/core/lazylibrary.h), so
# dpkg-shlibdeps cannot find them: named here, and the libraries it finds
# are added after them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsane1, libsecret-1-0")
# The suite's own libraries and the player's copies in "forsshow" come with
# the package; dpkg-shlibdeps looks there before the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${CMAKE_BINARY_DIR}/bin" "${CMAKE_BINARY_DIR}/bin/forsshow/lib")
# The desktop tools that find the programs' helpers at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gstreamer1.0-plugins-good, gstreamer1.0-libav, timgm6mb-soundfont")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_SOURCE_DIR}")
include(CPack)
