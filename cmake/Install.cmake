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

# The folders below the prefix that the rules above install into, with every
# folder between them and the prefix: the first install rule
# (cmake/InstallFolders.cmake) notes which of them the install makes, and
# make uninstall removes those again once they are empty.
set(_morvell_install_folders bin lib ${MORVELL_INSTALL_FOLDER} share share/applications share/mime
  share/mime/packages share/icons share/icons/hicolor share/icons/hicolor/scalable
  share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND _morvell_install_folders share/icons/hicolor/${size}x${size} share/icons/hicolor/${size}x${size}/apps)
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/install/folders.cmake"
  CONTENT "set(MORVELL_INSTALL_FOLDERS \"@_morvell_install_folders@\")\n" @ONLY)

# make package: a Debian package. Its dependencies are read from the
# libraries the programs and the suite's own libraries link (dpkg-shlibdeps,
# cmake/PackageDepends.cmake): the libraries "forsshow" carries for show
# folders are the show folders' own, and what they link is not the
# package's. Without CPack's own reading, CPack adds no postinst and postrm
# that run ldconfig, which the suite's private folder does not need.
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# Opened when first called, not linked (platform/core/lazylibrary.h), so
# dpkg-shlibdeps cannot find them: named here, and the libraries it finds
# are added after them.
set(CPACK_MORVELL_OPENED_DEPENDS "libcurl4, libsane1, libsecret-1-0")
# The programs and the suite's libraries as built; their run path finds the
# suite's libraries beside them, which come with the package.
set(CPACK_MORVELL_PROGRAM_FOLDER "${CMAKE_BINARY_DIR}/bin")
set(CPACK_MORVELL_PROGRAMS ${MORVELL_PROGRAMS})
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake")
# The desktop tools that find the programs' helpers at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gstreamer1.0-plugins-good, gstreamer1.0-libav, timgm6mb-soundfont")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_SOURCE_DIR}")
# Only the suite's component, so the package's staging install writes its
# list of files apart from the one make install wrote for make uninstall.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};morvell;/")
include(CPack)
