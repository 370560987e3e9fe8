# Lays out the page from the compiled game (APP: twirlix.js, .wasm, .data and the picture
# packages) and the files of web/ (SOURCE), into PAGE:
# - the game's files (and the clip worker's, twirlix-clip.js and .wasm) under names that carry a hash of their contents
#   (twirlix.0123456789ab.wasm), which a browser may keep for a year and never ask about again;
# - index.html (with page.js inside it), manifest.webmanifest and the icons under their own
#   names, asked about again at each visit (a 304 when they are the same);
# - sw.js, the service worker, with the list of files to keep for offline play and a cache name
#   made from their contents, so a new build replaces the old one in the player's browser;
# - beside each file that compresses, its brotli (NAME.br) and gzip (NAME.gz) twins, which the
#   server sends to browsers that take them.
# Run by the browser build: cmake -DSOURCE=web -DAPP=... -DPAGE=... -DBROTLI=... -DGZIP=...
#   -P this file.
file(MAKE_DIRECTORY "${PAGE}")
# What an earlier build laid out and this one may not: older hashed names, their twins.
file(GLOB old RELATIVE "${PAGE}" "${PAGE}/*.br" "${PAGE}/*.gz" "${PAGE}/*.????????????.*"
  "${PAGE}/twirlix.js" "${PAGE}/twirlix.wasm" "${PAGE}/twirlix.data" "${PAGE}/page.js")
foreach(name IN LISTS old)
  file(REMOVE "${PAGE}/${name}")
endforeach()

# name -> hashed name, and the map the page reads (its own names to the served ones, and each
# file's size for the loading bar).
set(map "")
set(sizes "")
function(hashed source name)
  file(SHA256 "${source}" hash)
  string(SUBSTRING "${hash}" 0 12 short)
  string(REGEX REPLACE "^(.*)(\\.[a-z0-9]+)$" "\\1.${short}\\2" served "${name}")
  file(COPY_FILE "${source}" "${PAGE}/${served}")
  file(SIZE "${source}" size)
  set(served_${name} "${served}" PARENT_SCOPE)
  set(map "${map}${map_separator}\"${name}\":\"${served}\"" PARENT_SCOPE)
  set(sizes "${sizes}${map_separator}\"${name}\":${size}" PARENT_SCOPE)
  set(map_separator "," PARENT_SCOPE)
endfunction()
set(map_separator "")
foreach(name twirlix.js twirlix.wasm twirlix.data pictures-1x.js pictures-1x.data
             pictures-2x.js pictures-2x.data twirlix-clip.js twirlix-clip.wasm)
  if(NOT EXISTS "${APP}/${name}")
    message(FATAL_ERROR "the build made no ${name}")
  endif()
  hashed("${APP}/${name}" "${name}")
endforeach()

file(GLOB sources RELATIVE "${SOURCE}" "${SOURCE}/*")
list(REMOVE_ITEM sources sw.js page.js index.html)
foreach(name IN LISTS sources)
  file(COPY "${SOURCE}/${name}" DESTINATION "${PAGE}")
endforeach()

# The build's version: the contents of every file the page is made of.
set(shell ${sources} icon-192.png icon-512.png icon-maskable-512.png icon-180.png)
list(REMOVE_DUPLICATES shell)
list(SORT shell)
set(contents "")
foreach(name IN LISTS shell)
  if(NOT EXISTS "${PAGE}/${name}")
    message(FATAL_ERROR "the page has no ${name}")
  endif()
  file(SHA256 "${PAGE}/${name}" hash)
  string(APPEND contents "${name}:${hash}\n")
endforeach()
string(APPEND contents "${map}\n")
foreach(name index.html page.js)
  file(SHA256 "${SOURCE}/${name}" hash)
  string(APPEND contents "${name}:${hash}\n")
endforeach()
file(SHA256 "${SOURCE}/sw.js" hash)
string(APPEND contents "sw.js:${hash}\n")
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 TWIRLIX_VERSION)

file(READ "${SOURCE}/page.js" TWIRLIX_PAGE_SCRIPT)
set(TWIRLIX_FILES "{${map}}")
set(TWIRLIX_SIZES "{${sizes}}")
configure_file("${SOURCE}/index.html" "${PAGE}/index.html" @ONLY)

# The service worker keeps the page, the files every screen needs, and the pictures of the
# scale the page chose (it registers the worker with ?pictures=1 or 2).
set(keep "'./'")
foreach(name IN LISTS shell)
  string(APPEND keep ", './${name}'")
endforeach()
foreach(name twirlix.js twirlix.wasm twirlix.data)
  string(APPEND keep ", './${served_${name}}'")
endforeach()
set(TWIRLIX_CACHE_VERSION "${TWIRLIX_VERSION}")
set(TWIRLIX_OFFLINE_FILES "${keep}")
set(TWIRLIX_PICTURES_1 "'./${served_pictures-1x.js}', './${served_pictures-1x.data}'")
set(TWIRLIX_PICTURES_2 "'./${served_pictures-2x.js}', './${served_pictures-2x.data}'")
# The clip worker's files are kept once fetched, not at the install.
set(TWIRLIX_CLIP_FILES "'./${served_twirlix-clip.js}', './${served_twirlix-clip.wasm}'")
configure_file("${SOURCE}/sw.js" "${PAGE}/sw.js" @ONLY)

include("${CMAKE_CURRENT_LIST_DIR}/web_compress.cmake")
