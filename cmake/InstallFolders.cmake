# Notes, before an install writes anything, which of the install's folders
# (MORVELL_INSTALL_FOLDERS, relative to the prefix) do not exist yet: the
# install makes them, and make uninstall (cmake/Uninstall.cmake) removes them
# again when they are left empty. Folders that were there before, such as
# /usr/local/bin or ~/.local/share/applications, stay. The note is
# "lib/morvell/install-folders.txt" in the prefix; an install over an earlier
# one keeps the earlier note's folders. A package's staging install (DESTDIR)
# notes nothing: the package manager keeps track of its folders.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(_morvell_note "${CMAKE_INSTALL_PREFIX}/lib/morvell/install-folders.txt")
set(_morvell_made)
if(EXISTS "${_morvell_note}")
  file(STRINGS "${_morvell_note}" _morvell_made)
endif()
foreach(_morvell_folder IN LISTS MORVELL_INSTALL_FOLDERS)
  if(NOT IS_DIRECTORY "${CMAKE_INSTALL_PREFIX}/${_morvell_folder}")
    list(APPEND _morvell_made "${_morvell_folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _morvell_made)
list(JOIN _morvell_made "\n" _morvell_text)
file(WRITE "${_morvell_note}" "${_morvell_text}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_morvell_note}")
