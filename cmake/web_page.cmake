# Lays out the page next to the compiled game: copies the files of web/ and writes the service
# worker from its template with the list of files to keep offline and a cache name made from
# their contents. Run by the browser build: cmake -DSOURCE=web -DPAGE=<folder> -P this file.
file(GLOB sources RELATIVE "${SOURCE}" "${SOURCE}/*")
list(REMOVE_ITEM sources sw.js)
foreach(name IN LISTS sources)
  file(COPY "${SOURCE}/${name}" DESTINATION "${PAGE}")
endforeach()

set(offline ${sources} twirlix.js twirlix.wasm twirlix.data icon-192.png icon-512.png
  icon-maskable-512.png icon-180.png)
list(SORT offline)
set(contents "")
set(list "'./'")
foreach(name IN LISTS offline)
  if(NOT EXISTS "${PAGE}/${name}")
    message(FATAL_ERROR "the page has no ${name}")
  endif()
  file(SHA256 "${PAGE}/${name}" hash)
  string(APPEND contents "${name}:${hash}\n")
  string(APPEND list ", './${name}'")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 TWIRLIX_CACHE_VERSION)
set(TWIRLIX_OFFLINE_FILES "${list}")
configure_file("${SOURCE}/sw.js" "${PAGE}/sw.js" @ONLY)
