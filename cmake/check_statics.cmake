# Fails when the game (src outside src/platform) keeps state of its own outside the game
# context: a class-wide data member that is not constexpr or const, or a variable at namespace
# scope (a file-scope global, anonymous namespace included) that is not. Run as a script:
#   cmake -DSRC=<the src folder> [-DSTAMP=<file written when all is well>] -P check_statics.cmake
#
# Function-local statics are left alone: they are the caches of immutable content (the art
# catalogue's pictures, the generated sounds), filled on first use. The engine keeps its own
# services and is not checked here.
#
# The reading is a light one, not a compiler's: comments, string and character literals are
# dropped, then the braces are followed to tell namespace, class and function bodies apart. A
# declaration with parentheses before its first `=` reads as a function, so a variable
# initialised with parentheses, or a function pointer, is not caught.
cmake_minimum_required(VERSION 3.25)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_statics: give the src folder with -DSRC=<folder>")
endif()

get_filename_component(SRC "${SRC}" ABSOLUTE)

# The shop's scene hand-offs, as "file:name", still class-wide while they become typed scene
# requests; each entry goes with its field. Nothing else may join them.
set(handed_over
  "shop/roll_scene.h:cost" "shop/roll_scene.h:nextScene" "shop/roll_scene.h:list"
  "shop/roll_scene.h:presetRoll" "shop/roll_scene.cpp:RollScene::cost"
  "shop/roll_scene.cpp:RollScene::nextScene" "shop/roll_scene.cpp:RollScene::list"
  "shop/roll_scene.cpp:RollScene::presetRoll" "shop/shop.h:backScene"
  "shop/shop.cpp:Shop::backScene" "shop/showcase.h:current"
  "shop/showcase.cpp:Showcase::current")
string(ASCII 1 semi)
string(ASCII 2 lb)
string(ASCII 3 rb)

# Whether `text`, a declaration read up to its `;` or `{`, declares a variable that can change:
# no function, no type, nothing const. Sets ${out} to the variable's name, or to "".
function(mutable_variable text out)
  set(${out} "" PARENT_SCOPE)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t]+" " " text "${text}")
  string(REGEX REPLACE "${lb}${lb}[^${rb}]*${rb}${rb}" "" text "${text}")
  string(STRIP "${text}" text)
  if(text STREQUAL "")
    return()
  endif()
  if(text MATCHES "^(using|namespace|template|class|struct|union|enum|typedef|friend|extern|static_assert|public|private|protected|return)([^A-Za-z0-9_]|$)")
    return()
  endif()
  # Template arguments may hold parentheses (std::function<void(int)>): take them out first.
  set(previous "")
  while(NOT previous STREQUAL text)
    set(previous "${text}")
    string(REGEX REPLACE "<[^<>]*>" "" text "${text}")
  endwhile()
  string(REGEX REPLACE "=.*" "" head "${text}")
  if(head MATCHES "[(]" OR head MATCHES "(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)")
    return()
  endif()
  if(head MATCHES "(^|[^A-Za-z0-9_])(const|constexpr)([^A-Za-z0-9_]|$)")
    return()
  endif()
  string(REGEX REPLACE "${lb}.*" "" head "${head}")
  string(STRIP "${head}" head)
  string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_:]*$" name "${head}")
  # A lone word is a label or a macro's leftover, not a declaration.
  if(name STREQUAL "" OR head STREQUAL name)
    return()
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp"
     "${SRC}/*.cc" "${SRC}/*.inl")
list(SORT files)
set(problems "")
foreach(file IN LISTS files)
  if(file MATCHES "^platform/")
    continue()
  endif()
  file(READ "${SRC}/${file}" content)
  # Escapes out, then literals, then comments; every newline stays, for the line numbers.
  string(REPLACE "\\\\" "" content "${content}")
  string(REPLACE "\\\"" "" content "${content}")
  string(REPLACE "\\'" "" content "${content}")
  string(REPLACE "\\" " " content "${content}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" content "${content}")
  string(REGEX REPLACE "'[^'\n]*'" "' '" content "${content}")
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")
  while(TRUE)
    string(FIND "${content}" "/*" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${content}" ${open} -1 rest)
    string(FIND "${rest}" "*/" close)
    if(close EQUAL -1)
      set(close 2)
    endif()
    string(SUBSTRING "${content}" 0 ${open} before)
    math(EXPR after "${open} + ${close} + 2")
    string(SUBSTRING "${rest}" 0 ${close} inside)
    string(REGEX REPLACE "[^\n]" "" inside "${inside}")
    string(SUBSTRING "${content}" ${after} -1 tail)
    set(content "${before} ${inside}${tail}")
  endwhile()
  # Neither a semicolon nor a bracket may reach a list: each gets a stand-in character.
  string(REPLACE ";" "${semi}" content "${content}")
  string(REPLACE "[" "${lb}" content "${content}")
  string(REPLACE "]" "${rb}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(stack "")         # one letter per open brace: N namespace, C class, O anything else
  set(statement "")     # the declaration read so far at namespace or class scope
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#")
      continue()
    endif()
    string(REGEX MATCHALL "[{}]|${semi}|[^{}${semi}]+" tokens "${line}")
    foreach(token IN LISTS tokens)
      string(REGEX MATCH "[^NC]" in_body "${stack}")
      string(LENGTH "${stack}" depth)
      set(scope "namespace")
      if(in_body)
        set(scope "body")
      elseif(stack MATCHES "C$")
        set(scope "class")
      endif()
      if(token STREQUAL "{" OR token STREQUAL "${semi}")
        set(kind "O")
        if(NOT scope STREQUAL "body")
          string(STRIP "${statement}" header)
          string(REGEX REPLACE "[ \t]+" " " header "${header}")
          set(checked "${header}")
          set(is_static FALSE)
          if(checked MATCHES "^(inline |static |thread_local |constinit )*static ")
            set(is_static TRUE)
          endif()
          string(REGEX REPLACE "^((inline|static|thread_local|constinit|mutable) )+" ""
                 checked "${checked}")
          if(token STREQUAL "{")
            if(header MATCHES "^namespace([^A-Za-z0-9_=]|$)" OR header MATCHES "^extern \"\"$")
              set(kind "N")
            elseif(header MATCHES "^(template ?<.*> ?)?(class|struct|union) [^(=]*$")
              set(kind "C")
            endif()
          endif()
          if(kind STREQUAL "O")
            mutable_variable("${checked}" name)
            if("${file}:${name}" IN_LIST handed_over)
              set(name "")
            endif()
            if(name MATCHES "::" AND scope STREQUAL "namespace")
              list(APPEND problems "src/${file}:${number}: `${name}` is a class-wide mutable \
data member: keep it in the game context or in the component that owns it")
            elseif(name AND scope STREQUAL "namespace")
              list(APPEND problems "src/${file}:${number}: `${name}` is a mutable variable \
at namespace scope: keep it in the game context, or make it constexpr or const")
            elseif(name AND is_static)
              list(APPEND problems "src/${file}:${number}: `${name}` is a class-wide mutable \
data member: keep it in the game context or in the component that owns it")
            endif()
          endif()
          set(statement "")
        endif()
        if(token STREQUAL "{")
          string(APPEND stack "${kind}")
        endif()
      elseif(token STREQUAL "}")
        if(depth GREATER 0)
          math(EXPR depth "${depth} - 1")
          string(SUBSTRING "${stack}" 0 ${depth} stack)
        endif()
        string(REGEX MATCH "[^NC]" in_body "${stack}")
        if(NOT in_body)
          set(statement "")
        endif()
      elseif(NOT scope STREQUAL "body")
        string(APPEND statement " ${token}")
        # A class's access labels and a constructor's initialisers are not declarations.
        string(REGEX REPLACE "^[ \t]*(public|private|protected)[ \t]*:" "" statement
               "${statement}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n  " listed "${problems}")
  message(FATAL_ERROR "The game keeps state outside its context (${count}):\n  ${listed}\n"
    "See \"State\" in docs/architecture.md for where the game's state lives.")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "statics checked\n")
endif()
