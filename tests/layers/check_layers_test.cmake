# The layering check of cmake/check_layers.cmake on small made-up trees, each keeping to the
# layers or breaking one rule: the check must pass the first and fail each other one with its
# rule's message.
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/judge_case.cmake")

# A case: its name, the message it must fail with ("" to pass), then its files, each written as
# "path:include,include" (<...> for a library header).

tree_case("keeps the layers" ""
  "platform/world.cpp:platform/backend/sdl/device.h"
  "platform/backend/sdl/device.h:<SDL2/SDL.h>,platform/world.h"
  "model/rod_paint_set.h:platform/math.h"
  "game/game.h:platform/object.h,model/rod_paint_set.h"
  "kit/fader.h:game/game.h"
  "route/tile.h:game/game.h,route/generator.h"
  "route/generator.h:route/tile.h"
  "play/rod.cpp:route/tile.h,game/game.h,model/rod_paint_set.h"
  "shop/shop.cpp:model/rod_paint_set.h,kit/fader.h"
  "editor/editor.cpp:shop/shop.h"
  "scenes/scenes.cpp:play/rod.h,shop/shop.h,editor/editor.h"
  "bot/player.cpp:play/rod.h,scenes/scenes.h")
tree_case("a lower layer includes a higher one" "game may not include play, a higher layer"
  "game/game.cpp:play/hud.h"
  "play/hud.cpp:game/game.h")
tree_case("the engine includes the game" "platform may not include game, a higher layer"
  "platform/world.cpp:game/game.h")
tree_case("the model reaches up" "model may not include game, a higher layer"
  "model/rod_paint_set.h:game/game.h")
tree_case("a game folder includes a backend" "only src/platform includes its backends"
  "play/rod.cpp:platform/backend/sdl/device.h")
tree_case("a game file includes a library" "only src/platform/backend includes SDL2"
  "route/tile.cpp:<box2d/box2d.h>")
tree_case("two folders of a layer include each other" "cycle: play -> shop -> play"
  "play/rod.cpp:shop/wheel.h"
  "shop/wheel.cpp:play/rod.h")
tree_case("three folders go round" "src/shop/wheel.cpp includes \"editor/panel.h\""
  "editor/panel.cpp:menu/menu.h"
  "menu/menu.cpp:shop/wheel.h"
  "shop/wheel.cpp:editor/panel.h")
tree_case("a folder outside the layers" "src/gadgets has no place in the layers"
  "gadgets/thing.cpp:platform/object.h")

set(failures "")
foreach(i RANGE 1 ${count})
  string(MAKE_C_IDENTIFIER "${name_${i}}" folder)
  set(src "${WORK}/${folder}/src")
  file(REMOVE_RECURSE "${WORK}/${folder}")
  file(MAKE_DIRECTORY "${src}")
  foreach(item IN LISTS files_${i})
    string(REGEX REPLACE ":.*" "" path "${item}")
    string(REGEX REPLACE "^[^:]*:" "" includes "${item}")
    string(REPLACE "," ";" includes "${includes}")
    set(text "#pragma once\n")
    foreach(inc IN LISTS includes)
      if(inc MATCHES "^<")
        string(APPEND text "#include ${inc}\n")
      else()
        string(APPEND text "#include \"${inc}\"\n")
      endif()
    endforeach()
    file(WRITE "${src}/${path}" "${text}")
  endforeach()

  judge_case(${i} "${src}")
endforeach()

report_cases("layering check")
