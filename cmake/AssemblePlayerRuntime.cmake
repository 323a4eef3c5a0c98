# Fills the player's run-time folder (cmake -P, from PlayerRuntime.cmake):
#   PLAYER       the built plaviso
#   BITS         the picture-type library, BITS_NAME its file name as linked
#   PLUGINS      "type=path|type=path..." of the Qt plugins the player loads
#   DESTINATION  the folder to fill ("forsshow")
#   OBJDUMP      the tool that lists a binary's libraries
#   SPLASH       the player's splash page, put beside it
#   HELP         the player's help (a folder of pages), put beside it
#   STRIP        the tool that strips debug information, BUILD_TREE the build
#                folder: the player and the libraries built there go without
#                it (the system's libraries come stripped already)
# The player stands alone at the top of the folder (so a show folder holds
# the player, "Pictures" and one "lib" folder); every library the player and
# its plugins need goes into "lib" (the player's run path names $ORIGIN/lib),
# the plugins into "lib/plugins" (named by "qt.conf"), except the base system
# libraries every Linux desktop has (listed below and in designer/README.md).
# The picture-type library comes last: it marks the folder as complete.
cmake_minimum_required(VERSION 3.25)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "linux+elf")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
if(OBJDUMP)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")
endif()

set(base_system_libraries
  # C library and loader
  "^ld-linux" "^libc\\.so" "^libm\\.so" "^libmvec\\.so" "^libdl\\.so" "^libpthread\\.so" "^librt\\.so"
  "^libresolv\\.so" "^libutil\\.so" "^libanl\\.so" "^libnsl\\.so" "^libcrypt\\.so" "^libBrokenLocale\\.so"
  # C++ and compiler run-time
  "^libstdc\\+\\+\\.so" "^libgcc_s\\.so" "^libatomic\\.so"
  # X11 and its keyboard tables
  "^libX[A-Za-z0-9]*[.-]" "^libxcb" "^libxkbcommon" "^libSM\\.so" "^libICE\\.so"
  # OpenGL, EGL, Vulkan and the graphics drivers' libraries
  "^libGL" "^libEGL\\.so" "^libOpenGL\\.so" "^libgbm\\.so" "^libdrm" "^libvulkan\\.so" "^libwayland-"
  # fonts and text shaping
  "^libfontconfig\\.so" "^libfreetype\\.so" "^libexpat\\.so" "^libharfbuzz" "^libgraphite2\\.so"
  # GLib and what it stands on
  "^libglib-2" "^libgobject-2" "^libgio-2" "^libgmodule-2" "^libgthread-2" "^libffi\\.so" "^libpcre2-8\\.so"
  "^libmount\\.so" "^libblkid\\.so" "^libselinux\\.so"
  # GStreamer (its plugins are the system's too)
  "^libgst" "^liborc-"
  # core system: compression, D-Bus, systemd, crypto for them, the sound server's clients
  "^libz\\.so" "^libzstd\\.so" "^liblzma\\.so" "^liblz4\\.so" "^libbz2\\.so" "^libdbus-1\\.so" "^libsystemd\\.so"
  "^libudev\\.so" "^libcap\\.so" "^libgcrypt\\.so" "^libgpg-error\\.so" "^libuuid\\.so" "^libpulse" "^libasound\\.so"
)

string(REPLACE "|" ";" plugins "${PLUGINS}")
set(modules)
foreach(entry IN LISTS plugins)
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  list(APPEND modules "${path}")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${PLAYER}"
  MODULES ${modules}
  RESOLVED_DEPENDENCIES_VAR libraries
  UNRESOLVED_DEPENDENCIES_VAR missing
  CONFLICTING_DEPENDENCIES_PREFIX conflicting
  PRE_EXCLUDE_REGEXES ${base_system_libraries}
)
if(missing)
  message(FATAL_ERROR "forsshow: libraries of the player not found: ${missing}")
endif()
# A name found in two folders: the first, as the loader would take it.
foreach(name IN LISTS conflicting_FILENAMES)
  list(GET conflicting_${name} 0 first)
  list(APPEND libraries "${first}")
endforeach()

# Copies a file's content (links followed) under the given name, keeping its
# permission bits.
function(copy_into folder source name)
  file(MAKE_DIRECTORY "${folder}")
  file(REAL_PATH "${source}" real)
  file(COPY_FILE "${real}" "${folder}/${name}" ONLY_IF_DIFFERENT)
endfunction()

# Like copy_into, without debug information and symbols a program or library
# does not need to run: a show folder carries no tens of megabytes of them.
function(strip_into folder source name)
  file(MAKE_DIRECTORY "${folder}")
  file(REAL_PATH "${source}" real)
  if(NOT STRIP)
    copy_into("${folder}" "${source}" "${name}")
    return()
  endif()
  execute_process(COMMAND "${STRIP}" --strip-unneeded -o "${folder}/${name}.new" "${real}"
    RESULT_VARIABLE failed ERROR_VARIABLE message)
  if(failed)
    message(FATAL_ERROR "forsshow: cannot strip ${real}: ${message}")
  endif()
  file(CHMOD "${folder}/${name}.new" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  file(RENAME "${folder}/${name}.new" "${folder}/${name}")
endfunction()

# Files of the build tree carry debug information; the system's do not.
function(place_library folder source name)
  file(REAL_PATH "${source}" real)
  file(REAL_PATH "${BUILD_TREE}" tree)
  string(FIND "${real}" "${tree}/" at)
  if(at EQUAL 0)
    strip_into("${folder}" "${source}" "${name}")
  else()
    copy_into("${folder}" "${source}" "${name}")
  endif()
endfunction()

set(library_folder "${DESTINATION}/lib")
# Files of the earlier layout, loose beside the player, go.
file(GLOB loose LIST_DIRECTORIES false "${DESTINATION}/*.so" "${DESTINATION}/*.so.*")
if(loose)
  file(REMOVE ${loose})
endif()
file(REMOVE_RECURSE "${DESTINATION}/plugins")

strip_into("${DESTINATION}" "${PLAYER}" plaviso)
# The build's run path is padded with empty entries, which the loader takes
# as the current folder: a show folder's player looks only beside itself.
file(RPATH_SET FILE "${DESTINATION}/plaviso" NEW_RPATH "$ORIGIN:$ORIGIN/lib")
copy_into("${DESTINATION}" "${SPLASH}" morvell_splash.htm)
if(HELP)
  get_filename_component(help_name "${HELP}" NAME)
  file(REMOVE_RECURSE "${DESTINATION}/${help_name}")
  file(COPY "${HELP}" DESTINATION "${DESTINATION}")
endif()
# What an earlier assembly placed and this one does not (a library no longer
# linked, a plugin left out) goes: the folder holds what the player loads.
set(placed "${BITS_NAME}")
foreach(library IN LISTS libraries)
  get_filename_component(name "${library}" NAME)
  list(APPEND placed "${name}")
endforeach()
file(GLOB earlier LIST_DIRECTORIES false RELATIVE "${library_folder}" "${library_folder}/*")
foreach(name IN LISTS earlier)
  if(NOT name IN_LIST placed)
    file(REMOVE "${library_folder}/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE "${library_folder}/plugins")

foreach(library IN LISTS libraries)
  get_filename_component(name "${library}" NAME)
  place_library("${library_folder}" "${library}" "${name}")
endforeach()
foreach(entry IN LISTS plugins)
  string(REGEX MATCH "^[^=]*" type "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  get_filename_component(name "${path}" NAME)
  copy_into("${library_folder}/plugins/${type}" "${path}" "${name}")
endforeach()
file(WRITE "${DESTINATION}/qt.conf.new" "[Paths]\nPrefix = .\nPlugins = lib/plugins\n")
file(RENAME "${DESTINATION}/qt.conf.new" "${DESTINATION}/qt.conf")
place_library("${library_folder}" "${BITS}" "${BITS_NAME}")
