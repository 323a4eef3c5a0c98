# Assembles the fallback icon theme compiled into every program: the Tango
# pictures at 16, 22 and 32 pixels, drawn at 64 pixels from their scalable
# sources, our own pictures for the names Tango lacks, and aliases.
#
# One folder per size ("16x16", ...), not one per size and context as Tango
# has: Qt looks for a name in every folder of the theme, and with forty
# folders each toolbar picture cost eighty resource lookups at start. A name
# is unique across contexts, and the build fails where two would meet.
# Run as: cmake -DTANGO_DIR=... -DOWN_DIR=... -DOUT_DIR=... -DTHEME=... -DRSVG=... -P BuildIconTheme.cmake
foreach(var TANGO_DIR OWN_DIR OUT_DIR THEME RSVG)
  if(NOT ${var})
    message(FATAL_ERROR "BuildIconTheme: ${var} not given")
  endif()
endforeach()

set(theme_dir "${OUT_DIR}/${THEME}")
file(REMOVE_RECURSE "${theme_dir}")
set(fixed_sizes 16 22 32)
set(drawn_size 64)
# Our own pictures also come large, for the program's picture in its dialogs.
set(own_large_size 128)
set(all_sizes ${fixed_sizes} ${drawn_size} ${own_large_size})

function(render svg size destination)
  execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${destination}" "${svg}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "BuildIconTheme: cannot draw ${svg}: ${error}")
  endif()
endfunction()

# Where the picture `name` (a file name) of one size goes: a new file in the
# size's folder, or the build fails, since two pictures would meet there.
function(new_picture size name out_var)
  set(path "${theme_dir}/${size}x${size}/${name}")
  if(EXISTS "${path}")
    message(FATAL_ERROR "BuildIconTheme: two pictures named ${name} at ${size} pixels")
  endif()
  file(MAKE_DIRECTORY "${theme_dir}/${size}x${size}")
  set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

# Tango's own files only: its links carry old names outside the naming scheme.
foreach(size ${fixed_sizes})
  file(GLOB pictures LIST_DIRECTORIES false "${TANGO_DIR}/${size}x${size}/*/*.png")
  foreach(picture ${pictures})
    if(IS_SYMLINK "${picture}")
      continue()
    endif()
    get_filename_component(name "${picture}" NAME)
    new_picture(${size} "${name}" destination)
    configure_file("${picture}" "${destination}" COPYONLY)
  endforeach()
endforeach()
file(GLOB sources LIST_DIRECTORIES false "${TANGO_DIR}/scalable/*/*.svg")
foreach(svg ${sources})
  if(IS_SYMLINK "${svg}")
    continue()
  endif()
  get_filename_component(name "${svg}" NAME_WE)
  new_picture(${drawn_size} "${name}.png" destination)
  render("${svg}" ${drawn_size} "${destination}")
endforeach()

# Our own pictures, at every size.
file(GLOB own LIST_DIRECTORIES false "${OWN_DIR}/*/*.svg")
foreach(svg ${own})
  get_filename_component(context_dir "${svg}" DIRECTORY)
  get_filename_component(context "${context_dir}" NAME)
  get_filename_component(name "${svg}" NAME_WE)
  foreach(size ${all_sizes})
    if(size EQUAL own_large_size AND NOT context STREQUAL "apps")
      continue()
    endif()
    new_picture(${size} "${name}.png" destination)
    render("${svg}" ${size} "${destination}")
  endforeach()
endforeach()

# Aliases: a copy of the target's picture under the missing name.
file(STRINGS "${OWN_DIR}/aliases.txt" alias_lines REGEX "^[a-z]")
foreach(line ${alias_lines})
  string(REGEX MATCH "^([a-z0-9-]+)[ \t]+([a-z0-9-]+)" matched "${line}")
  set(alias "${CMAKE_MATCH_1}")
  set(target "${CMAKE_MATCH_2}")
  set(found FALSE)
  foreach(size ${all_sizes})
    set(picture "${theme_dir}/${size}x${size}/${target}.png")
    if(EXISTS "${picture}")
      new_picture(${size} "${alias}.png" destination)
      configure_file("${picture}" "${destination}" COPYONLY)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "BuildIconTheme: alias ${alias} names the missing picture ${target}")
  endif()
endforeach()

# index.theme and the resource list.
set(directories "")
set(sections "")
set(files "")
foreach(size ${all_sizes})
  list(APPEND directories "${size}x${size}")
  string(APPEND sections "\n[${size}x${size}]\nSize=${size}\nType=Fixed\n")
  file(GLOB pictures "${theme_dir}/${size}x${size}/*.png")
  foreach(picture ${pictures})
    file(RELATIVE_PATH relative "${OUT_DIR}" "${picture}")
    string(APPEND files "    <file>${relative}</file>\n")
  endforeach()
endforeach()
list(JOIN directories "," directory_list)
file(WRITE "${theme_dir}/index.theme"
  "[Icon Theme]\nName=${THEME}\nComment=Tango pictures and the suite's own, built into the programs\nDirectories=${directory_list}\n${sections}")
file(WRITE "${OUT_DIR}/icontheme.qrc"
  "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/icons\">\n    <file>${THEME}/index.theme</file>\n${files}</qresource>\n</RCC>\n")
