# Fills the player's run-time folder (cmake -P, from PlayerRuntime.cmake):
#   PLAYER       the built plaviso
#   BITS         the picture-type library, BITS_NAME its file name as linked
#   PLUGINS      "type=path|type=path..." of the Qt plugins the player loads
#   DESTINATION  the folder to fill ("forsshow")
#   OBJDUMP      the tool that lists a binary's libraries
#   SPLASH       the player's splash page, put beside it
# The player stands alone at the top of the folder (so a show folder holds
# the player, "Pictures" and one "lib" folder); every library the player and
# its plugins need goes into "lib" (the player's run path names $ORIGIN/lib),
# the plugins into "lib/plugins" (named by "qt.conf"), except the base system
# libraries every Linux desktop has (listed below and in docs/ARCHITECTURE.md).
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

set(library_folder "${DESTINATION}/lib")
# Files of the earlier layout, loose beside the player, go.
file(GLOB loose LIST_DIRECTORIES false "${DESTINATION}/*.so" "${DESTINATION}/*.so.*")
if(loose)
  file(REMOVE ${loose})
endif()
file(REMOVE_RECURSE "${DESTINATION}/plugins")

copy_into("${DESTINATION}" "${PLAYER}" plaviso)
copy_into("${DESTINATION}" "${SPLASH}" morvell_splash.htm)
foreach(library IN LISTS libraries)
  get_filename_component(name "${library}" NAME)
  copy_into("${library_folder}" "${library}" "${name}")
endforeach()
foreach(entry IN LISTS plugins)
  string(REGEX MATCH "^[^=]*" type "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  get_filename_component(name "${path}" NAME)
  copy_into("${library_folder}/plugins/${type}" "${path}" "${name}")
endforeach()
file(WRITE "${DESTINATION}/qt.conf.new" "[Paths]\nPrefix = .\nPlugins = lib/plugins\n")
file(RENAME "${DESTINATION}/qt.conf.new" "${DESTINATION}/qt.conf")
copy_into("${library_folder}" "${BITS}" "${BITS_NAME}")
