#pragma once
// The rewarded-video advertising service. Game code talks to `RewardedVideoService::Get()`: it
// initialises the service once with the app's game identifier, adds listeners, asks whether a
// placement is ready and shows it. Every callback arrives on the main thread, inside a frame.
//
// The desktop app installs a local service: ready for the placements the app names once
// initialised, it plays a short in-game clip (five real seconds, with a SKIP button) in an
// overlay drawn on top of everything, with the app's caption under it. Tests install a fake
// and decide the outcome.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"

namespace engine {

struct Image;

enum class ShowResult { Finished, Skipped, Failed };

/// Receives the service's reports, in the order listeners were added.
class RewardedVideoListener {
  public:
    virtual ~RewardedVideoListener() = default;
    /// A placement can be shown now.
    virtual void OnReady(const std::string& placementId) = 0;
    /// Something went wrong; `message` is for logs, not for players.
    virtual void OnError(const std::string& message) = 0;
    /// A video for the placement began playing.
    virtual void OnStarted(const std::string& placementId) = 0;
    /// A video for the placement ended; only Finished means it was watched to the end.
    virtual void OnFinished(const std::string& placementId, ShowResult result) = 0;
};

class RewardedVideoService {
  public:
    virtual ~RewardedVideoService() = default;

    /// The installed service; with none, a local one offering no placement (never ready) is
    /// made on first use. The reference stays valid until the next Install.
    static RewardedVideoService& Get();
    /// Replaces the service (and drops its listeners); nullptr goes back to none installed.
    static void Install(std::unique_ptr<RewardedVideoService> service);

    /// Starts the service for the app with this identifier (digits issued by the ad network).
    virtual void Initialize(const std::string& gameId) = 0;
    /// Adds a listener; with an owner, it is skipped and dropped once the owner is destroyed.
    virtual void AddListener(RewardedVideoListener* listener, const Lifetime* owner = nullptr);
    virtual bool IsReady(const std::string& placementId) = 0;
    /// Plays a video for the placement; the outcome comes back through OnFinished.
    virtual void Show(const std::string& placementId) = 0;

    /// Listeners whose owner (if any) is still alive.
    int ListenerCount() const;

  protected:
    void NotifyReady(const std::string& placementId);
    void NotifyError(const std::string& message);
    void NotifyStarted(const std::string& placementId);
    void NotifyFinished(const std::string& placementId, ShowResult result);

  private:
    struct Entry {
        RewardedVideoListener* listener;
        std::shared_ptr<LifeToken> owner;  ///< empty when the listener has no owner
    };
    template <class Call>
    void Notify(const Call& call);
    std::vector<Entry> listeners_;
};

/// What the local service offers.
struct LocalVideoOptions {
    /// Ready for these once initialised with an identifier of digits; OnReady comes for each.
    std::vector<std::string> placements;
    /// The line under the clip: what watching it to the end gives the player.
    std::string caption;
    /// The reward's picture, drawn as it is, asked for each time a clip opens (so the app's art
    /// need not be ready when the service is made). None, or an empty one: the clip's own gem.
    std::function<std::shared_ptr<const Image>()> picture;
};

/// The desktop service described above.
std::unique_ptr<RewardedVideoService> MakeLocalRewardedVideo(LocalVideoOptions options);

}  // namespace engine
