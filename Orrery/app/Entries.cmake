# Writes the D-Bus service file and the desktop entry of the program at `program` into the
# share folder `share`, with the icon beside them. Run at configure time for the build tree
# and at install time for the prefix installed to; both quote the program's path, which may
# hold blanks.
function(orrery_write_entries templates program share)
  # The service file's Exec is split as a shell would: inside double quotes only the quote
  # and the backslash need a backslash.
  string(REPLACE "\\" "\\\\" quoted "${program}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  set(ORRERY_SERVICE_EXEC "\"${quoted}\"")
  # The desktop entry's Exec also escapes "`" and "$" inside quotes, and the entry's own
  # string escaping doubles every backslash once more.
  string(REPLACE "\\" "\\\\" quoted "${program}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(ORRERY_EXEC "\"${quoted}\"")
  configure_file("${templates}/orrery.service.in" "${share}/dbus-1/services/${ORRERY_APP_ID}.service" @ONLY)
  configure_file("${templates}/orrery.desktop.in" "${share}/applications/${ORRERY_APP_ID}.desktop" @ONLY)
  configure_file("${templates}/orrery.svg" "${share}/icons/hicolor/scalable/apps/${ORRERY_APP_ID}.svg" COPYONLY)
endfunction()
