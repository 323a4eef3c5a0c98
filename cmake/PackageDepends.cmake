# The Debian package's Depends (cpack reads this file before it packs,
# CPACK_PROJECT_CONFIG_FILE of cmake/Install.cmake): dpkg-shlibdeps over the
# programs and the suite's own libraries in the build's programs' folder,
# after the libraries they open at run time (CPACK_MORVELL_OPENED_DEPENDS).
# The libraries in "forsshow" are not read: they travel with show folders,
# and what they link in turn is no dependency of the suite.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(_folder "${CPACK_MORVELL_PROGRAM_FOLDER}")
set(_binaries)
foreach(program IN LISTS CPACK_MORVELL_PROGRAMS)
  list(APPEND _binaries "${_folder}/${program}")
endforeach()
file(GLOB _libraries LIST_DIRECTORIES false "${_folder}/lib*.so*")
foreach(library IN LISTS _libraries)
  if(NOT IS_SYMLINK "${library}")
    list(APPEND _binaries "${library}")
  endif()
endforeach()

find_program(_shlibdeps dpkg-shlibdeps)
if(NOT _shlibdeps)
  message(FATAL_ERROR "make package: dpkg-shlibdeps (package dpkg-dev) is needed for the package's dependencies")
endif()
# dpkg-shlibdeps wants a debian/control in the folder it runs in.
set(_work "${CPACK_PACKAGE_DIRECTORY}")
if(NOT _work)
  get_filename_component(_work "${_folder}" DIRECTORY)
endif()
set(_work "${_work}/_CPack_Packages/shlibdeps")
file(MAKE_DIRECTORY "${_work}/debian")
file(WRITE "${_work}/debian/control" "")
execute_process(COMMAND "${_shlibdeps}" -O --ignore-missing-info "-l${_folder}" ${_binaries}
  WORKING_DIRECTORY "${_work}"
  RESULT_VARIABLE _failed OUTPUT_VARIABLE _output ERROR_VARIABLE _errors)
if(_failed OR NOT _output MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "make package: dpkg-shlibdeps failed: ${_errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_MORVELL_OPENED_DEPENDS}, ${CMAKE_MATCH_1}")
