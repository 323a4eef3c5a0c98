# Tells the desktop's caches of a live prefix about the suite's desktop
# entries, MIME type and icon, after an install or an uninstall. A tool that
# is missing is skipped: the caches are rebuilt at the next login anyway.
function(morvell_refresh_desktop_caches prefix)
  set(share "${prefix}/share")
  find_program(_update_mime update-mime-database)
  if(_update_mime AND EXISTS "${share}/mime/packages")
    execute_process(COMMAND "${_update_mime}" "${share}/mime" OUTPUT_QUIET ERROR_QUIET)
  endif()
  find_program(_update_desktop update-desktop-database)
  if(_update_desktop AND EXISTS "${share}/applications")
    execute_process(COMMAND "${_update_desktop}" -q "${share}/applications" OUTPUT_QUIET ERROR_QUIET)
  endif()
  # An icon cache is only rebuilt where the theme keeps one.
  find_program(_update_icons gtk-update-icon-cache)
  if(_update_icons AND EXISTS "${share}/icons/hicolor/index.theme")
    execute_process(COMMAND "${_update_icons}" -q -t -f "${share}/icons/hicolor" OUTPUT_QUIET ERROR_QUIET)
  elseif(EXISTS "${share}/icons/hicolor")
    file(TOUCH_NOCREATE "${share}/icons/hicolor")
  endif()
endfunction()
