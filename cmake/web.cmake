# The browser build (configured with emcmake, see scripts/web.sh): the libraries the engine
# links, and the page made of the game.
#
# SDL2, Box2D and libwebp (the clip worker's alone) come from TWIRLIX_WEB_DEPS, the prefix that
# scripts/web-deps.sh builds from Debian's source packages; OpenAL is emscripten's own, over the browser's Web Audio; the
# header-only nlohmann-json and stb are the host's Debian packages.
set(TWIRLIX_WEB_DEPS "" CACHE PATH "Install prefix of SDL2, Box2D and libwebp built for the browser")
if(NOT TWIRLIX_WEB_DEPS)
  message(FATAL_ERROR "TWIRLIX_WEB_DEPS is not set: build with ./scripts/web.sh")
endif()
# Only there: emscripten's own files hold an SDL2 package that downloads its "port".
foreach(package SDL2 box2d)
  find_package(${package} REQUIRED CONFIG PATHS "${TWIRLIX_WEB_DEPS}" NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
endforeach()

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

# Only these headers of the host are seen, never the rest of /usr/include.
find_path(TWIRLIX_HOST_JSON nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(TWIRLIX_HOST_STB stb_truetype.h PATHS /usr/include/stb NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
file(CREATE_LINK "${TWIRLIX_HOST_JSON}/nlohmann" "${host_headers}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TWIRLIX_HOST_STB}")

# Someone else's code, compiled as it is.
set_source_files_properties(src/platform/backend/web/stb_implementation.cpp PROPERTIES
  COMPILE_OPTIONS "-w")

# -Os: the phone downloads the compiled game before its first frame, and -Os makes it a tenth
# smaller than -O2 at no cost to the frame time measured (docs/performance.md). The link runs
# the optimiser over the JavaScript too (it needs node's acorn, see install-deps.sh). Not -Oz
# there: it links emscripten's C library built for size, whose memcpy and memset go a byte at a
# time, and copying an atlas then took most of a frame on a slow phone.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(TWIRLIX_WEB_LINK_OPT -Os)
# For bench/web_trace.mjs: the wasm keeps its functions' names, so that a profile names them.
option(TWIRLIX_WEB_FUNCTION_NAMES "Keep the function names in the browser build's wasm" OFF)
if(TWIRLIX_WEB_FUNCTION_NAMES)
  list(APPEND TWIRLIX_WEB_LINK_OPT --profiling-funcs)
endif()
# Debian's Python, which has the Debian packages the build uses (fonttools); another python3
# first on the PATH (a pyenv one) may not.
find_program(TWIRLIX_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TWIRLIX_PYTHON)
  find_program(TWIRLIX_PYTHON python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
endif()
# The compiler's libc++ has coroutines only as <experimental/coroutine>, which clang 14 takes
# with a notice that it will go; platform/coroutine.h picks whichever header there is.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(twirlix_web_app)
  set(page "${CMAKE_BINARY_DIR}/page")
  find_program(TWIRLIX_NODE node REQUIRED)

  # The pictures baked by the game's own picture code, run under node at build time like the
  # icons below.
  set(pictures "${CMAKE_BINARY_DIR}/pictures")
  add_executable(twirlix_bake_pictures tools/bake_pictures.cpp)
  target_link_libraries(twirlix_bake_pictures PRIVATE twirlix_game)
  target_link_options(twirlix_bake_pictures PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1)
  set(picture_files)
  foreach(scale 1 2)
    foreach(name ${TWIRLIX_PICTURE_PAGES})
      list(APPEND picture_files "${pictures}/${name}@${scale}x.png" "${pictures}/${name}@${scale}x.json")
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${picture_files}
    COMMAND "${TWIRLIX_NODE}" --no-experimental-fetch "$<TARGET_FILE:twirlix_bake_pictures>"
            "${pictures}" 1 2
    DEPENDS twirlix_bake_pictures
    COMMENT "Baking the pictures")
  add_custom_target(twirlix_pictures DEPENDS ${picture_files})

  # Each scale of the pictures is a file package of its own, which the page fetches only for
  # a screen that shows that scale (the 2x atlases are half of all the data, and phones never
  # use them); the packager writes the script that loads it into the page's file system.
  # The phones' 1x atlases are stored plain (tools/web_png.mjs): smaller through brotli, and
  # read without a frame's work on a slow phone; plain, the 2x ones would hold 60 MB in the
  # page, so they stay deflated.
  set(app "${CMAKE_BINARY_DIR}/app")
  set(packages)
  foreach(scale 1 2)
    set(plain)
    if(scale EQUAL 1)
      set(plain --plain)
    endif()
    set(folder "${CMAKE_BINARY_DIR}/pictures-${scale}x")
    set(files)
    foreach(name ${TWIRLIX_PICTURE_PAGES})
      list(APPEND files "${pictures}/${name}@${scale}x.png" "${pictures}/${name}@${scale}x.json")
    endforeach()
    add_custom_command(OUTPUT "${app}/pictures-${scale}x.data" "${app}/pictures-${scale}x.js"
      COMMAND "${CMAKE_COMMAND}" -E rm -rf "${folder}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}" "${app}"
      COMMAND "${TWIRLIX_NODE}" "${CMAKE_SOURCE_DIR}/tools/web_png.mjs" ${plain} "${folder}"
              ${files}
      COMMAND "${TWIRLIX_PYTHON}" "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py"
              "${app}/pictures-${scale}x.data" --preload "${folder}@/app-data/Pictures"
              "--js-output=${app}/pictures-${scale}x.js"
      DEPENDS ${files} "${CMAKE_SOURCE_DIR}/tools/web_png.mjs"
      COMMENT "Packing the pictures at ${scale}x")
    list(APPEND packages "${app}/pictures-${scale}x.data" "${app}/pictures-${scale}x.js")
  endforeach()
  add_custom_target(twirlix_picture_packages DEPENDS ${packages})

  # The font cut down to the glyphs the game can draw.
  get_filename_component(font_name "${TWIRLIX_FONT}" NAME)
  set(font "${CMAKE_BINARY_DIR}/font/${font_name}")
  file(GLOB_RECURSE font_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_SOURCE_DIR}/src/*.h" "${CMAKE_SOURCE_DIR}/data/*")
  add_custom_command(OUTPUT "${font}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/font"
    COMMAND "${TWIRLIX_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web_font.py" "${TWIRLIX_FONT}"
            "${font}" "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/data"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web_font.py" ${font_sources}
    COMMENT "Cutting the font down to the game's glyphs")
  add_custom_target(twirlix_web_font DEPENDS "${font}")

  add_executable(twirlix_web app/web_main.cpp app/web_status.cpp app/app_loop.cpp app/clip_recorder.cpp
    app/frame_loop.cpp app/command_line.cpp)
  target_link_libraries(twirlix_web PRIVATE twirlix_bot)
  twirlix_warnings(twirlix_web)
  set_target_properties(twirlix_web PROPERTIES OUTPUT_NAME twirlix SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${app}")
  set(library "${CMAKE_SOURCE_DIR}/src/platform/backend/web/web_page.js")
  target_link_options(twirlix_web PRIVATE
    ${TWIRLIX_WEB_LINK_OPT}
    -sENVIRONMENT=web
    -sUSE_SDL=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,addRunDependency,removeRunDependency
    -lidbfs.js
    "--js-library=${library}"
    "--preload-file=${font}@${TWIRLIX_FONT}"
    # The shipped data (the designers' paint sets) at the app data folder the page names; the
    # pictures come in the packages above.
    "--preload-file=${PROJECT_SOURCE_DIR}/data@/app-data")
  set_property(TARGET twirlix_web APPEND PROPERTY LINK_DEPENDS "${library}"
    "${PROJECT_SOURCE_DIR}/data/Data/PresetPaints" "${font}")
  add_dependencies(twirlix_web twirlix_web_font)

  # The clip worker: a second build of the game for a Web Worker, which draws a run's clip
  # from its record in the engine's own rasteriser and encodes it with libwebp (built by
  # web-deps.sh). The page fetches it only when SHARE CLIP is first pressed. The engine's
  # stand-in encoder (no_animation.cpp) stays in its archive: the objects of the real one,
  # compiled into this target, leave it nothing to resolve.
  add_executable(twirlix_clip_worker app/clip_worker_main.cpp app/app_loop.cpp
    app/clip_recorder.cpp app/frame_loop.cpp app/command_line.cpp
    src/platform/backend/webp/webp_animation.cpp)
  set_source_files_properties(src/platform/backend/webp/webp_animation.cpp PROPERTIES
    COMPILE_DEFINITIONS ENGINE_INTERNAL_HEADERS)
  target_include_directories(twirlix_clip_worker PRIVATE "${TWIRLIX_WEB_DEPS}/include")
  target_link_libraries(twirlix_clip_worker PRIVATE twirlix_bot
    "${TWIRLIX_WEB_DEPS}/lib/libwebpmux.a" "${TWIRLIX_WEB_DEPS}/lib/libwebpdemux.a"
    "${TWIRLIX_WEB_DEPS}/lib/libwebp.a")
  twirlix_warnings(twirlix_clip_worker)
  set_target_properties(twirlix_clip_worker PROPERTIES OUTPUT_NAME twirlix-clip SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${app}")
  set(worker_glue "${CMAKE_SOURCE_DIR}/app/web_clip_worker.js")
  target_link_options(twirlix_clip_worker PRIVATE
    ${TWIRLIX_WEB_LINK_OPT}
    -sENVIRONMENT=worker
    -sUSE_SDL=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=callMain,FS
    # The game it carries names the page's functions, which the worker never calls.
    "--js-library=${library}"
    "--pre-js=${worker_glue}")
  set_property(TARGET twirlix_clip_worker APPEND PROPERTY LINK_DEPENDS "${worker_glue}"
    "${library}")

  # The icons are drawn by the game's own picture code, run under node at build time (the
  # loader of this emscripten tries fetch() when node has it, which cannot read local files).
  add_executable(twirlix_icons tools/web_icons.cpp)
  target_link_libraries(twirlix_icons PRIVATE twirlix_game)
  target_link_options(twirlix_icons PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1)
  set(icons icon-192.png icon-512.png icon-maskable-512.png icon-180.png)
  list(TRANSFORM icons PREPEND "${page}/" OUTPUT_VARIABLE icon_files)
  add_custom_command(OUTPUT ${icon_files}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${page}"
    COMMAND "${TWIRLIX_NODE}" --no-experimental-fetch "$<TARGET_FILE:twirlix_icons>" "${page}"
    DEPENDS twirlix_icons
    COMMENT "Drawing the page's icons")

  # The page: our own HTML, the manifest, the icons and a service worker whose cache is named
  # after the build's files, so a new build replaces the old one in the player's browser.
  file(GLOB page_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
  find_program(TWIRLIX_BROTLI brotli REQUIRED)
  find_program(TWIRLIX_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT "${page}/sw.js"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_SOURCE_DIR}/web" "-DPAGE=${page}"
            "-DAPP=${app}" "-DBROTLI=${TWIRLIX_BROTLI}" "-DGZIP=${TWIRLIX_GZIP}"
            -P "${CMAKE_SOURCE_DIR}/cmake/web_page.cmake"
    DEPENDS twirlix_web twirlix_clip_worker ${packages} ${page_sources} ${icon_files}
            "${CMAKE_SOURCE_DIR}/cmake/web_page.cmake" "${CMAKE_SOURCE_DIR}/cmake/web_compress.cmake"
    COMMENT "Laying out the page in ${page}")
  add_custom_target(twirlix_page ALL DEPENDS "${page}/sw.js")

  # The yardstick of the browser figures: a minimal SDL2 page of the same emscripten and SDL2,
  # in build-web/minimal/, compressed as the game's page is.
  set(minimal "${CMAKE_BINARY_DIR}/minimal")
  add_executable(twirlix_minimal_web bench/minimal_web/minimal_web.cpp)
  target_link_libraries(twirlix_minimal_web PRIVATE SDL2::SDL2)
  twirlix_warnings(twirlix_minimal_web)
  set_target_properties(twirlix_minimal_web PROPERTIES OUTPUT_NAME minimal SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${minimal}")
  target_link_options(twirlix_minimal_web PRIVATE ${TWIRLIX_WEB_LINK_OPT} -sENVIRONMENT=web
    -sUSE_SDL=0)
  add_custom_command(OUTPUT "${minimal}/index.html"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/bench/minimal_web/index.html"
            "${minimal}/index.html"
    COMMAND "${CMAKE_COMMAND}" "-DPAGE=${minimal}" "-DBROTLI=${TWIRLIX_BROTLI}"
            "-DGZIP=${TWIRLIX_GZIP}" -P "${CMAKE_SOURCE_DIR}/cmake/web_compress.cmake"
    DEPENDS twirlix_minimal_web "${CMAKE_SOURCE_DIR}/bench/minimal_web/index.html"
            "${CMAKE_SOURCE_DIR}/cmake/web_compress.cmake"
    COMMENT "Laying out the minimal SDL2 page in ${minimal}")
  add_custom_target(twirlix_minimal_page ALL DEPENDS "${minimal}/index.html")
endfunction()
