# Fails when a folder of src includes one it may not. Run as a script:
#   cmake -DSRC=<the src folder> [-DSTAMP=<file written when all is well>] -P check_layers.cmake
#
# The layers, from the bottom. A folder may include the folders of its own layer and of any
# layer below; folders of one layer may include each other as long as no two of them do so in
# a cycle. A loop of includes inside one folder is that folder's business.
cmake_minimum_required(VERSION 3.25)
set(layers
  "platform"
  "model content"
  "game"
  "kit"
  "effects"
  "route"
  "play shop menu editor"
  "scenes"
  "bot")
# Headers of the libraries only src/platform/backend may include.
set(library_headers "SDL" "box2d/" "AL/" "stb_" "webp/" "emscripten")

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_layers: give the src folder with -DSRC=<folder>")
endif()

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" members "${layer}")
  foreach(unit IN LISTS members)
    set(rank_${unit} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The unit a path below src belongs to, given without its extension: its folder.
function(unit_of stem out)
  string(REGEX REPLACE "/.*" "" folder "${stem}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB folders RELATIVE "${SRC}" "${SRC}/*")
set(src_folders "")
foreach(f IN LISTS folders)
  if(IS_DIRECTORY "${SRC}/${f}")
    list(APPEND src_folders "${f}")
  endif()
endforeach()

set(problems "")
set(units "")
foreach(folder IN LISTS src_folders)
  if(NOT DEFINED rank_${folder})
    list(APPEND problems
      "src/${folder} has no place in the layers: add it to the list in cmake/check_layers.cmake")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp"
     "${SRC}/*.cc" "${SRC}/*.inl")
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${file}")
  unit_of("${stem}" from)
  if(NOT DEFINED rank_${from})
    continue()  # reported above, once for the folder
  endif()
  string(REGEX MATCH "^platform/backend/" in_backend "${file}")
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*<" system "${line}")
    if(system)
      if(NOT in_backend)
        foreach(prefix IN LISTS library_headers)
          string(FIND "${target}" "${prefix}" at)
          if(at EQUAL 0)
            list(APPEND problems "src/${file} includes <${target}>: only src/platform/backend \
includes SDL2, Box2D, OpenAL, stb, libwebp or emscripten")
          endif()
        endforeach()
      endif()
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" first "${target}")
    if(NOT first IN_LIST src_folders AND NOT DEFINED rank_${first})
      continue()  # beside the file, or not ours
    endif()
    string(REGEX REPLACE "\\.[^./]*$" "" target_stem "${target}")
    unit_of("${target_stem}" to)
    string(REGEX MATCH "^platform/backend/" backend "${target}")
    string(REGEX MATCH "^platform/" from_engine "${file}")
    if(backend AND NOT from_engine)
      list(APPEND problems
        "src/${file} includes \"${target}\": only src/platform includes its backends")
    endif()
    if(from STREQUAL to OR NOT DEFINED rank_${to})
      continue()
    endif()
    if(rank_${to} GREATER rank_${from})
      list(APPEND problems
        "src/${file} includes \"${target}\": ${from} may not include ${to}, a higher layer")
      continue()
    endif()
    if(NOT DEFINED why_${from}_${to})
      set(why_${from}_${to} "src/${file} includes \"${target}\"")
      list(APPEND edges_${from} ${to})
      list(APPEND units ${from} ${to})
    endif()
  endforeach()
endforeach()

# Cycles between the folders of one layer: take away every unit that nothing left includes
# until none can go; whatever remains includes itself round a loop.
list(REMOVE_DUPLICATES units)
list(SORT units)
set(left ${units})
set(progress TRUE)
while(progress)
  set(progress FALSE)
  foreach(u IN LISTS left)
    set(included FALSE)
    foreach(v IN LISTS left)
      if(u IN_LIST edges_${v})
        set(included TRUE)
        break()
      endif()
    endforeach()
    if(NOT included)
      list(REMOVE_ITEM left ${u})
      set(progress TRUE)
    endif()
  endforeach()
endwhile()
if(left)
  # Every unit left is included by another one left: walk back along those includes until a
  # unit comes round again, then read the loop forwards.
  list(GET left 0 at)
  set(path ${at})
  while(TRUE)
    foreach(v IN LISTS left)
      if(at IN_LIST edges_${v})
        set(at ${v})
        break()
      endif()
    endforeach()
    list(FIND path ${at} seen)
    list(APPEND path ${at})
    if(NOT seen EQUAL -1)
      list(SUBLIST path ${seen} -1 loop)
      list(REVERSE loop)
      break()
    endif()
  endwhile()
  string(REPLACE ";" " -> " shown "${loop}")
  set(reasons "")
  list(LENGTH loop n)
  math(EXPR last "${n} - 2")
  foreach(i RANGE 0 ${last})
    math(EXPR j "${i} + 1")
    list(GET loop ${i} a)
    list(GET loop ${j} b)
    string(APPEND reasons "\n    ${why_${a}_${b}}")
  endforeach()
  list(APPEND problems "folders include each other in a cycle: ${shown}${reasons}")
endif()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n  " listed "${problems}")
  message(FATAL_ERROR "The layers of src are broken (${count}):\n  ${listed}\n"
    "See \"The layers\" in docs/architecture.md for who may include whom.")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "layers checked\n")
endif()
