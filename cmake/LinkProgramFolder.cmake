# Shows the suite's folder inside the tests' folder (cmake -P, from
# tests/CMakeLists.txt):
#   PROGRAMS  the folder of the programs and what they ship with (build/bin)
#   TESTS     the folder of the test programs and their helpers
# The tests run the programs' code, which looks beside the running program
# for the other programs, the libraries it loads and the files it reads;
# every entry of PROGRAMS gets a relative link of the same name in TESTS,
# unless TESTS holds a copy of it (the shipped files, copied by their own
# rule). Links whose entry has gone are removed.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY "${TESTS}")
file(RELATIVE_PATH to_programs "${TESTS}" "${PROGRAMS}")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${PROGRAMS}" "${PROGRAMS}/*")
foreach(name IN LISTS entries)
  set(link "${TESTS}/${name}")
  set(target "${to_programs}/${name}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL target)
      continue()
    endif()
    file(REMOVE "${link}")
  elseif(EXISTS "${link}")
    continue()
  endif()
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endforeach()

file(GLOB links LIST_DIRECTORIES true "${TESTS}/*")
foreach(link IN LISTS links)
  if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
    file(REMOVE "${link}")
  endif()
endforeach()
