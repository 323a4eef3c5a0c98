# Tells the desktop's caches of a live prefix about the suite's desktop
# entries, MIME type and icon, after an install or an uninstall. A tool that
# is missing is skipped: the caches are rebuilt at the next login anyway.
# A database left without any source (no MIME package, no desktop entry) has
# nothing to cache: its cache files go, so an uninstall from a prefix that
# held only the suite leaves nothing behind.
function(morvell_refresh_desktop_caches prefix)
  set(share "${prefix}/share")
  file(GLOB mime_packages "${share}/mime/packages/*.xml")
  if(mime_packages)
    find_program(_update_mime update-mime-database)
    if(_update_mime)
      execute_process(COMMAND "${_update_mime}" "${share}/mime" OUTPUT_QUIET ERROR_QUIET)
    endif()
  elseif(IS_DIRECTORY "${share}/mime")
    # Everything there but the packages folder is made by update-mime-database.
    file(GLOB made LIST_DIRECTORIES true "${share}/mime/*")
    list(REMOVE_ITEM made "${share}/mime/packages")
    if(made)
      file(REMOVE_RECURSE ${made})
    endif()
  endif()
  file(GLOB_RECURSE entries "${share}/applications/*.desktop")
  if(entries)
    find_program(_update_desktop update-desktop-database)
    if(_update_desktop)
      execute_process(COMMAND "${_update_desktop}" -q "${share}/applications" OUTPUT_QUIET ERROR_QUIET)
    endif()
  else()
    file(REMOVE "${share}/applications/mimeinfo.cache")
  endif()
  # An icon cache is only rebuilt where the theme keeps one.
  find_program(_update_icons gtk-update-icon-cache)
  if(_update_icons AND EXISTS "${share}/icons/hicolor/index.theme")
    execute_process(COMMAND "${_update_icons}" -q -t -f "${share}/icons/hicolor" OUTPUT_QUIET ERROR_QUIET)
  elseif(EXISTS "${share}/icons/hicolor")
    file(TOUCH_NOCREATE "${share}/icons/hicolor")
  endif()
endfunction()
