# make uninstall: removes what the last install from this build folder wrote
# (its list of files), then the suite's own folder where it is left empty,
# refreshes the desktop's caches, and removes the folders the install made
# (cmake/InstallFolders.cmake noted them) once they are empty. A prefix that
# held only the suite is left empty; one shared with other programs keeps its
# folders and its caches, which no longer name the suite.
#   cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install first with make install).")
endif()
file(STRINGS "${MANIFEST}" files)

set(prefix)
foreach(file IN LISTS files)
  if(file MATCHES "^(.*)/lib/morvell/")
    set(prefix "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
# Read before the files go, the note among them.
set(made)
if(prefix AND EXISTS "${prefix}/lib/morvell/install-folders.txt")
  file(STRINGS "${prefix}/lib/morvell/install-folders.txt" made)
endif()

set(folders)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
  endif()
  # The suite's private folder and its subfolders go once they are empty.
  if(file MATCHES "^(.*)/lib/morvell/")
    get_filename_component(folder "${file}" DIRECTORY)
    while(folder MATCHES "/lib/morvell(/|$)")
      list(APPEND folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endif()
endforeach()
foreach(folder IN LISTS made)
  if(folder)
    list(APPEND folders "${prefix}/${folder}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")

if(prefix)
  include("${CMAKE_CURRENT_LIST_DIR}/RefreshDesktopCaches.cmake")
  morvell_refresh_desktop_caches("${prefix}")
endif()

list(REMOVE_DUPLICATES folders)
# Deepest first, so a folder's subfolders are gone before it.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(NOT left AND IS_DIRECTORY "${folder}")
    file(REMOVE_RECURSE "${folder}")
    message(STATUS "Removed: ${folder}")
  endif()
endforeach()
