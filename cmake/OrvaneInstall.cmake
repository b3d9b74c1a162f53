# Desktop integration and installation.
#
# The build tree stays the program folder (build/bin). Beside it the build
# makes what a desktop needs: the program's icon in the icon theme's sizes
# (from the skin's icon file), the udev rule file of the shipped catalogue
# (from the driver set-up tool, so both always agree) and a desktop entry for
# the build tree. `cmake --install` lays the program out under the prefix:
#
#   bin/Orvane                               finds the library through its rpath
#   lib/orvane/libvelum.so
#   share/orvane/                            the program folder's files
#   share/applications/Orvane.desktop        Exec names the installed binary
#   share/icons/hicolor/<n>x<n>/apps/Orvane.png

set(ORVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ORVANE_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)

# ---- icons ----
set(icon_source ${PROJECT_SOURCE_DIR}/assets/skins/theme1/Orvane.ico)
set(icon_outputs)
foreach(size IN LISTS ORVANE_ICON_SIZES)
  list(APPEND icon_outputs ${ORVANE_DESKTOP_DIR}/icons/hicolor/${size}x${size}/apps/Orvane.png)
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  # Sanitizer builds run the tool too; the image library's own caches are not our leaks.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:orvane_desktop_icons> ${icon_source} ${ORVANE_DESKTOP_DIR}/icons/hicolor Orvane
          ${ORVANE_ICON_SIZES}
  DEPENDS orvane_desktop_icons ${icon_source}
  COMMENT "Drawing the desktop icons")

# ---- udev rules of the shipped catalogue ----
set(ORVANE_UDEV_RULES ${ORVANE_PROGRAM_DIR}/driver/70-orvane-vhidev.rules)
add_custom_command(OUTPUT ${ORVANE_UDEV_RULES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_PROGRAM_DIR}/driver
  COMMAND ${CMAKE_COMMAND} -DTOOL=${PROJECT_SOURCE_DIR}/assets/driver/vhidev-setup
          -DCONFIG=${PROJECT_SOURCE_DIR}/assets/config.xml -DOUTPUT=${ORVANE_UDEV_RULES}
          -P ${PROJECT_SOURCE_DIR}/cmake/udev_rules.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/driver/vhidev-setup ${PROJECT_SOURCE_DIR}/assets/config.xml
          ${PROJECT_SOURCE_DIR}/cmake/udev_rules.cmake
  COMMENT "Writing the udev rules of the catalogue")

# ---- desktop entry of the build tree (the autostart entry is made from it) ----
include(${PROJECT_SOURCE_DIR}/cmake/desktop_exec.cmake)
orvane_desktop_exec("${ORVANE_PROGRAM_DIR}/Orvane" ORVANE_DESKTOP_EXEC)
set(ORVANE_DESKTOP_TRYEXEC "${ORVANE_PROGRAM_DIR}/Orvane")
configure_file(${PROJECT_SOURCE_DIR}/cmake/Orvane.desktop.in ${ORVANE_PROGRAM_DIR}/Orvane.desktop @ONLY)

add_custom_target(orvane_desktop ALL DEPENDS ${icon_outputs} ${ORVANE_UDEV_RULES})
add_dependencies(orvane_desktop orvane_assets)

# ---- installation ----
install(TARGETS Orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velum LIBRARY DESTINATION ${ORVANE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ORVANE_INSTALL_FILESDIR} USE_SOURCE_PERMISSIONS)
install(FILES ${ORVANE_UDEV_RULES} DESTINATION ${ORVANE_INSTALL_FILESDIR}/driver)
install(DIRECTORY ${ORVANE_DESKTOP_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The entry names the binary where this installation puts it (the prefix
# given to `cmake --install`, without DESTDIR), so it is written at install time.
install(CODE "
  set(binary \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Orvane\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
    set(binary \"${CMAKE_INSTALL_BINDIR}/Orvane\")
  endif()
  include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_exec.cmake\")
  orvane_desktop_exec(\"\${binary}\" ORVANE_DESKTOP_EXEC)
  set(ORVANE_DESKTOP_TRYEXEC \"\${binary}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/Orvane.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/install/Orvane.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/install/Orvane.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
