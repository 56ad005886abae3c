# The application's settings file, Info.json: one JSON object with string values, written
# from the cache variables below into <build>/share/<id>/Info.json (found from every
# program of the build tree as ../share/<id>/Info.json) and installed as
# share/<id>/Info.json. A value left empty is left out: the application reads an absent key
# as unset (as it does a value holding "PLACEHOLDER").
# It carries no update feed ("LKUpdateFeed") nor signing key ("LKUpdateKey"): no update
# framework ships with this build, an installed copy is updated by the system's package
# manager, and so the application looks for no updates and contacts nothing.

set(ORRERY_APP_ID "org.orrery.Orrery" CACHE STRING
    "The application's reverse-DNS identifier; names its state folder and defaults file")
set(ORRERY_BUILD_NUMBER "1" CACHE STRING "The build number (CFBundleVersion)")
set(ORRERY_SUPPORT_EMAIL "" CACHE STRING "The support mail address (none when empty)")
set(ORRERY_SITE_URL "" CACHE STRING "The application's web site (none when empty)")
set(ORRERY_SPUR_APPS_URL "" CACHE STRING "The catalog of the family's other applications (none when empty)")
set(ORRERY_SPUR_NAME "Larkspur" CACHE STRING "The display name of the family of applications")

function(orrery_info_json out)
  set(entries
    CFBundleIdentifier "${ORRERY_APP_ID}"
    # The command the user starts, bin/orrery (Orrery/app), which entries that start the
    # application name rather than the application program it becomes.
    CFBundleExecutable "orrery"
    CFBundleDisplayName "${ORRERY_APP_NAME}"
    CFBundleName "${ORRERY_APP_NAME}"
    CFBundleShortVersionString "${PROJECT_VERSION}"
    CFBundleVersion "${ORRERY_BUILD_NUMBER}"
    LKSupportEmail "${ORRERY_SUPPORT_EMAIL}"
    LKSiteURL "${ORRERY_SITE_URL}"
    LKSpurAppsURL "${ORRERY_SPUR_APPS_URL}"
    LKSpurName "${ORRERY_SPUR_NAME}")
  set(json "{}")
  while(entries)
    list(POP_FRONT entries key value)
    # A build folder configured before these values defaulted to empty may still hold
    # "PLACEHOLDER" in its cache: that too is left out.
    if(value STREQUAL "" OR value MATCHES "PLACEHOLDER")
      continue()
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(JSON json SET "${json}" "${key}" "\"${value}\"")
  endwhile()
  file(CONFIGURE OUTPUT "${out}" CONTENT "${json}\n")
endfunction()

set(ORRERY_INFO_JSON "${CMAKE_BINARY_DIR}/share/${ORRERY_APP_ID}/Info.json")
orrery_info_json("${ORRERY_INFO_JSON}")
install(FILES "${ORRERY_INFO_JSON}" DESTINATION "share/${ORRERY_APP_ID}")
