# Installing the game (binary, shipped data, menu entry, icons, AppStream metadata) and the
# Debian package built from that install with CPack. The layout is fixed: the game finds its
# data as share/twirlix beside or above the folder of its executable, so the binary goes to
# <prefix>/bin and the data to <prefix>/share/twirlix.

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

install(TARGETS twirlix RUNTIME DESTINATION bin)
install(DIRECTORY data/ DESTINATION share/twirlix)
install(DIRECTORY ${TWIRLIX_PICTURES} DESTINATION share/twirlix)
install(FILES ${screenshot} DESTINATION share/twirlix/screenshots)
install(FILES packaging/${TWIRLIX_APP_ID}.desktop DESTINATION share/applications)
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
set(CPACK_PACKAGE_DESCRIPTION "A rod with a ball at each end swings around its pinned ball \
along an endless route of tiles; a tap pins the free ball, a miss breaks the rod. Perfect taps \
build a multiplier and a shield, and crystals buy paint sets for the rod.")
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
