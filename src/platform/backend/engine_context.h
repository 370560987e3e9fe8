#pragma once
// Everything the engine keeps for the whole process, in one place: each module's part is named
// after it, and nothing else in the engine holds mutable state outside an object. A part holds
// what outlives one engine (installed services, overrides, registries) or what the public
// functions reach without an engine at hand; what belongs to one engine lives in its objects.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_identity.h"
#include "platform/backend/engine_only.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/ref.h"
#include "platform/render_device.h"
#include "platform/rewarded_video.h"
#include "platform/save_writer.h"
#include "platform/share_sheet.h"

namespace engine {

class AudioDevice;
class AudioSystem;
class Camera;
class Canvas;
class DrawSystem;
class FileManager;
class Graphic;
class PhysicsSystem;
class RandomSource;
class SoundSource;
class SpriteRenderer;
class WallClock;
class World;

struct EngineContext {
    struct AppPart {
        AppIdentity identity;
        bool quitRequested = false;
    } app;

    struct LogPart {
        LogSink debug, diagnostics, notices;
        std::vector<std::string> pendingNotices;  ///< said before anyone listened
        bool showLibraryLogs = false;             ///< let the libraries' own stderr through
    } log;

    struct ChecksPart {
        bool stopOnMisuse = false;  ///< set by the tests; debug builds stop regardless
    } checks;

    struct RandomPart {
        std::uint32_t state[4] = {};  ///< xoshiro128**; seeded on first use
        bool seeded = false;
        RandomSource* source = nullptr;  ///< nullptr: the generator
        WallClock* clock = nullptr;      ///< nullptr: the system's calendar
    } random;

    struct FilePart {
        FileSystem* installed = nullptr;  ///< nullptr: the real one
        void (*replacedListener)(const std::string&) = nullptr;
        // Atomic: the save writer's thread and the game's thread both write files.
        std::atomic<unsigned long> temporarySerial{0};
    } files;

    struct FolderPart {
        std::string persistentOverride, appOverride, picturesOverride;
        FileManager* fileManager = nullptr;  ///< nullptr: xdg-open
    } folders;

    // The folder this process took, as it was when taken: the lock holds on it and not on the
    // path, so a folder deleted (and perhaps made again by another game) must be noticed.
    struct PlayerDataPart {
        int lock = -1;
        std::string folder;
        FileInfo folderInfo;
        bool folderKnown = false;
    } playerData;

    struct PreferencesPart {
        std::uint64_t openings = 0;        ///< counts every Open of every store
        Preferences* installed = nullptr;  ///< nullptr: `own`
        Preferences own;
    } preferences;

    struct AudioPart {
        AudioSystem* system = nullptr;
        AudioDevice* device = nullptr;
        float masterVolume = 1;
        float kindVolume[2] = {1, 1};
        float musicDuck = 1;
        // Every live source, so a kind's volume and the duck reach the sources already playing.
        std::vector<SoundSource*> sources;
    } audio;

    struct InputPart {
        static constexpr size_t kKeySlots = 64;
        std::bitset<kKeySlots> held, down, up;
        std::string typed;
        std::vector<std::pair<std::string, Key>> buttons;
    } input;

    struct WorldPart {
        World* current = nullptr;
    } world;

    struct PhysicsPart {
        PhysicsSystem* current = nullptr;
        std::vector<std::string> layerNames{"Default"};
    } physics;

    struct DrawPart {
        DrawSystem* current = nullptr;
        // Searching every component is only needed when the remembered camera stops qualifying.
        Ref<Camera> mainCamera;
        std::vector<SpriteRenderer*> sprites;
        std::uint64_t nextSpriteSerial = 1;
    } draw;

    struct UiPart {
        std::vector<Canvas*> canvases;
        std::vector<Graphic*> fading;
        std::uint64_t nextCanvasSerial = 1;
        std::vector<DrawVertex> scratchVertices;
        std::vector<int> scratchIndices;
    } ui;

    struct ImagePart {
        // Atomic: atlases are decoded on a thread of their own while the game makes pictures.
        std::atomic<std::uint64_t> nextId{1};
        std::atomic<std::uint64_t> pixelsReadAgain{0};
    } images;

    struct SavePart {
        std::once_flag made;  ///< the writer's thread starts on first use, once
        std::unique_ptr<SaveWriter> writer;
    } saves;

    struct ServicesPart {
        std::unique_ptr<ShareSheet> shareSheet;
        std::unique_ptr<RewardedVideoService> rewardedVideo;
    } services;

#ifdef __EMSCRIPTEN__
    struct WebPart {
        std::function<void(bool)> savedDataReady, visibility;
        std::function<void()> savedDataTaken, savedDataFailed;
        bool savedDataTakenEarly = false;  ///< taken before anyone listened
        int lastHidden = 0;
        RewardedVideoService* showingVideo = nullptr;  ///< whose clip is on the page
    } web;
#endif
};

/// The engine's one context. Never destroyed: the save writer's thread may still be writing
/// through the file layer as the process ends, and must not meet a part that is gone.
inline EngineContext& Context() {
    static EngineContext* const context = new EngineContext;
    return *context;
}

}  // namespace engine
