#pragma once
// The desktop's share sheet, drawn by the game: the picture about to be shared with its title and
// message, and what a desktop player can do with them — copy the message, save the picture into
// their pictures folder (numbered, never replacing one), open that folder — then close and be
// back in the scene that shared. It listens to the desktop share sheet while its scene is
// loaded. An animated picture (a run's clip) shows as a still of one of its frames.
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/share_sheet.h"
#include "platform/ui.h"
#include "platform/world.h"

class SharePanel : public engine::Component {
  public:
    /// Folder made inside the player's pictures folder, and the saved pictures' name.
    static constexpr const char* kPicturesFolderName = "Twirlix";
    static constexpr const char* kPictureStem = "Twirlix";

    // Scene data.
    engine::Ref<engine::Object> panel;     ///< shown while open; hidden at start
    engine::Ref<engine::UiImage> picture;  ///< the picture to share
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> statusText;     ///< what the last button did
    engine::Ref<engine::Object> fileButtons;  ///< save and open-folder: only with a picture

    /// Which frame of an animated picture of `frames` stands for it in the panel: late in the
    /// clip, where a run's clip shows its end, short of its very last frames.
    static int StillOf(int frames) { return frames * 3 / 4; }

    /// Opens the panel for `request`.
    void Present(const engine::ShareRequest& request);
    /// Opens the panel for a clip whose still and length were had elsewhere (the browser's
    /// clip worker, as the page cannot decode one); `still` null with `why` when there is none.
    void PresentClip(const engine::ShareRequest& request,
                     const std::shared_ptr<engine::Image>& still, double seconds,
                     const std::string& why);
    /// Opens the panel saying that no picture could be taken.
    void ShowCaptureFailed();
    bool IsOpen() const;

    // Buttons.
    void CopyText();
    void SavePicture();
    void OpenFolder();
    /// The browser's SHARE: the file and the words to the installed (the browser's) sheet.
    void ShareOn();
    void Close();

    /// Where SavePicture puts pictures ("" without a home folder).
    static std::string SaveFolder();

    void OnStart() override;
    void OnDestroyed() override;

  private:
    void SetStatus(const std::string& text);
    void Show(const engine::ShareRequest& request, const std::shared_ptr<engine::Image>& shot,
              bool animation, double seconds, const std::string& why);
    engine::ShareRequest request_;
    std::string lastSaved_;
    engine::ListenerId listener_ = 0;
    bool listening_ = false;
};

/// The panel and its canvas over the rest of the scene, hidden until a share; a scene that
/// shares builds one (laid out with the showcase's screen).
SharePanel& BuildSharePanel(engine::World& world);
