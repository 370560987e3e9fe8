# The check of cmake/check_statics.cmake on small made-up trees: the first keeps all of the
# game's state in members, constants and function-local caches and must pass; each other one
# keeps a piece of state outside the context and must fail naming it.
#   cmake -DCHECK=<check_statics.cmake> -DWORK=<scratch folder> -P check_statics_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/judge_case.cmake")

# A case: its name, the message it must fail with ("" to pass), then its files, each written as
# "path:text", with "|" for a new line and "~" for a semicolon.

tree_case("keeps its state in members and constants" ""
  "play/hud.h:#pragma once|// static int shownScore~ once lived here|class HUD {|  public:|\
    static constexpr int kTick = 3~|    static const int kLag~|    static inline constexpr float kFade = 0.5f~|\
    static int Score()~|    static void Show(int score,|                     bool fast)~|\
    static const HUD& Live()~|    int shownScore = 0~|    std::function<void(int)> onShown~|\
    bool operator==(const HUD& other) const~|  private:|    struct Step {|        int from = 0~|    }~|};"
  "play/hud.cpp:#include \"play/hud.h\"|namespace {|constexpr int kMaxLag = 5~|\
const char* const kPlacement = \"rewarded~video{\"~|const std::string kName = \"HUD\"~|\
/* int gHidden = 0~ */|}  // namespace|static_assert(kMaxLag > 0)~|\
const int HUD::kLag = 5~|int HUD::Score() {|    static const std::string cached = \"x\"~|\
    static int calls = 0~|    return ++calls~|}|void HUD::Show(int score, bool fast) {|\
    int shown = score~|    if (fast) { shown = 0~ }|}|HUD::Step First() { return {}~ }"
  "content/art.cpp:namespace content {|Pictures& State() {|    static Pictures state~|\
    return state~|}|}  // namespace content"
  "platform/world.cpp:namespace engine {|World* gCurrent = nullptr~|}"
  "model/progress.h:#pragma once|struct Run {|    int score = 0~|    int taps{0}~|}~|\
enum class State { played, ended }~|using Score = int~")
tree_case("a class-wide counter in a header" "`count` is a class-wide mutable data member"
  "route/generator.h:#pragma once|class Generator {|  public:|    static int count~|};")
tree_case("a class-wide handle with an initialiser"
  "`instance` is a class-wide mutable data member"
  "play/hud.h:#pragma once|class HUD {|  public:|    static Ref<HUD> instance{}~|};")
tree_case("a class-wide event whose type holds parentheses"
  "`onChanged` is a class-wide mutable data member"
  "play/rod.h:#pragma once|struct Rod {|    static std::function<void(int)> onChanged~|};")
tree_case("an inline class-wide value" "`tally` is a class-wide mutable data member"
  "play/rod.h:#pragma once|struct Rod {|    inline static Tally tally = {}~|};")
tree_case("a class-wide member defined in a source"
  "`Shop::openedFrom` is a class-wide mutable data member"
  "shop/shop.cpp:#include \"shop/shop.h\"|int Shop::openedFrom = 1~")
tree_case("a global in an anonymous namespace" "`gTicks` is a mutable variable at namespace"
  "kit/fader.cpp:namespace {|constexpr int kFrames = 3~|int gTicks = 0~|}  // namespace")
tree_case("a file-scope static" "`seen` is a mutable variable at namespace scope"
  "game/records.cpp:static std::vector<int> seen~|void Remember() {}")
tree_case("a table that can change" "`kTable` is a mutable variable at namespace scope"
  "route/templates.cpp:namespace route::tiles {|int kTable = {1, 2, 3}~|}")
tree_case("a global in a header" "`gLevel` is a mutable variable at namespace scope"
  "game/level.h:#pragma once|inline int gLevel = 0~")

set(failures "")
foreach(i RANGE 1 ${count})
  string(MAKE_C_IDENTIFIER "${name_${i}}" folder)
  set(src "${WORK}/${folder}/src")
  file(REMOVE_RECURSE "${WORK}/${folder}")
  file(MAKE_DIRECTORY "${src}")
  foreach(item IN LISTS files_${i})
    string(FIND "${item}" ":" colon)
    string(SUBSTRING "${item}" 0 ${colon} path)
    math(EXPR colon "${colon} + 1")
    string(SUBSTRING "${item}" ${colon} -1 text)
    string(REPLACE "|" "\n" text "${text}")
    string(REPLACE "~" ";" text "${text}")
    file(WRITE "${src}/${path}" "${text}\n")
  endforeach()

  judge_case(${i} "${src}")
endforeach()

report_cases("state check")
