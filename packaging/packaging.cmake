# Installing the game (binary, shipped data, menu entry, icons, AppStream metadata, manual page,
# copyright and changelog) and the Debian package built from that install with CPack. The layout
# is Debian's for games, under any prefix: the binary in <prefix>/games, the data in
# <prefix>/share/twirlix, which the game finds above the folder of its executable.

set(TWIRLIX_APP_ID "org.twirlix.Twirlix")
set(TWIRLIX_HOMEPAGE "https://twirlix.org" CACHE STRING "Project home page (metadata and package)")
set(TWIRLIX_MAINTAINER "The Twirlix developers <dev@twirlix.org>" CACHE STRING
  "Maintainer named in the Debian package")
set(TWIRLIX_ICON_SIZES 16 24 32 48 64 128 256 512)

# Icons drawn by the game's own picture code, at build time.
add_executable(twirlix_icons tools/make_icons.cpp)
target_link_libraries(twirlix_icons PRIVATE twirlix_game)
twirlix_warnings(twirlix_icons)
set(icon_root ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${TWIRLIX_ICON_SIZES})
  list(APPEND icon_files ${icon_root}/${size}x${size}/apps/${TWIRLIX_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND twirlix_icons ${icon_root} ${TWIRLIX_APP_ID} ${TWIRLIX_ICON_SIZES}
  DEPENDS twirlix_icons
  COMMENT "Drawing the desktop icons")

# The screenshot the metadata refers to, taken by the game itself (headless, a throwaway data
# folder), so the published picture always shows the game as built.
set(screenshot ${CMAKE_BINARY_DIR}/screenshots/menu.png)
add_custom_command(OUTPUT ${screenshot}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/screenshots
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/player
  COMMAND twirlix --headless --size 540x960 --fixed-delta 0.0166667 --frames 240
    --data-dir ${CMAKE_BINARY_DIR}/screenshots/player --screenshot ${screenshot} > /dev/null
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/player
  DEPENDS twirlix
  COMMENT "Taking the store screenshot")
add_custom_target(twirlix_desktop_files ALL DEPENDS ${icon_files} ${screenshot})

configure_file(packaging/${TWIRLIX_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${TWIRLIX_APP_ID}.metainfo.xml @ONLY)

# The manual page and the changelog, compressed as Debian wants them (the most, and without the
# file's time, so the package is the same from one build to the next).
configure_file(packaging/twirlix.6 ${CMAKE_BINARY_DIR}/packaging/twirlix.6 @ONLY)
set(manual ${CMAKE_BINARY_DIR}/packaging/twirlix.6.gz)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${manual}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/twirlix.6 > ${manual}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/twirlix.6
  COMMENT "Compressing the manual page")
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(twirlix_package_docs ALL DEPENDS ${manual} ${changelog})

install(TARGETS twirlix RUNTIME DESTINATION games)
install(DIRECTORY data/ DESTINATION share/twirlix)
install(DIRECTORY ${TWIRLIX_PICTURES} DESTINATION share/twirlix)
install(FILES ${screenshot} DESTINATION share/twirlix/screenshots)
install(FILES ${manual} DESTINATION share/man/man6)
install(FILES packaging/copyright ${changelog} DESTINATION share/doc/twirlix)
# The menu entry starts the game by its full installed path: <prefix>/games is on Debian's PATH
# for /usr and /usr/local but not for a prefix such as ~/.local. The path is known only when
# installing (cmake --install --prefix, CPack's staging), so the entry is written then.
install(CODE "set(twirlix_entry_in \"${PROJECT_SOURCE_DIR}/packaging/${TWIRLIX_APP_ID}.desktop\")
  set(twirlix_entry_name \"${TWIRLIX_APP_ID}.desktop\")")
install(CODE [[
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(exe "${prefix}/games/twirlix")
  # A path with other characters than these is quoted as the desktop entry format asks.
  if(NOT exe MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REPLACE "\\" "\\\\" exe "${exe}")
    string(REPLACE "\"" "\\\"" exe "${exe}")
    string(REPLACE "`" "\\`" exe "${exe}")
    string(REPLACE "$" "\\$" exe "${exe}")
    string(REPLACE "\\" "\\\\" exe "${exe}")
    set(exe "\"${exe}\"")
  endif()
  string(REPLACE "%" "%%" exe "${exe}")
  file(READ "${twirlix_entry_in}" entry)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exe}" entry "${entry}")
  set(entry_path "$ENV{DESTDIR}${prefix}/share/applications/${twirlix_entry_name}")
  message(STATUS "Installing: ${entry_path}")
  file(WRITE "${entry_path}" "${entry}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry_path}")
]])
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TWIRLIX_APP_ID}.metainfo.xml
  DESTINATION share/metainfo)
foreach(size ${TWIRLIX_ICON_SIZES})
  install(FILES ${icon_root}/${size}x${size}/apps/${TWIRLIX_APP_ID}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twirlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Twirlix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-finger game: swing a rod from tile to tile")
# Lines under 80 characters, as Debian's package tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A rod with a ball at each end swings around its pinned ball along an endless"
  "route of tiles; a tap pins the free ball, a miss breaks the rod. Perfect taps"
  "build a multiplier that speeds the swing and a shield that forgives one miss,"
  "and crystals gathered on the route buy paint sets for the rod.")
set(CPACK_PACKAGE_CONTACT "${TWIRLIX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TWIRLIX_HOMEPAGE}")
# The runtime libraries come from what the binary links (dpkg-shlibdeps); the font is read from
# Debian's fonts-dejavu-core at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
