#pragma once
// The share sheet: a picture file, a title and a text handed to whatever the platform offers for
// sharing. Game code talks to `ShareSheet::Get()`: it attaches the file, sets the title and the
// text, and shares. Every call happens on the main thread.
//
// The default sheet is a desktop one. It has no system sheet to open, so it raises
// `onPresent` with the request and leaves the showing to whoever listens (the game draws its
// own panel with copy, save and open-folder buttons). Nobody listening: the picture is saved
// into the player's pictures folder and the text copied to the clipboard, with one diagnostic
// line saying where. Tests install a sheet that records what it is given.
#include <memory>
#include <string>

#include "platform/event.h"

namespace engine {

/// What one Share() hands over.
struct ShareRequest {
    std::string filePath;  ///< full path of the attached file; empty when none was attached
    std::string title;
    std::string text;
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;

    /// The installed sheet; a desktop one is made on first use. The reference stays valid until
    /// the next Install.
    static ShareSheet& Get();
    /// Replaces the sheet; nullptr goes back to a fresh desktop one.
    static void Install(std::unique_ptr<ShareSheet> sheet);

    /// Attaches a file by its full path (the last one attached wins).
    virtual void AttachFile(const std::string& path) { request_.filePath = path; }
    virtual void SetTitle(const std::string& title) { request_.title = title; }
    virtual void SetText(const std::string& text) { request_.text = text; }
    /// Shares what was set, then starts a new, empty request.
    virtual void Share() = 0;

    const ShareRequest& Pending() const { return request_; }

  protected:
    ShareRequest TakeRequest();

  private:
    ShareRequest request_;
};

/// The desktop sheet described above.
class DesktopShareSheet : public ShareSheet {
  public:
    /// Raised by Share() with the request; the listener shows it to the player.
    EventOf<const ShareRequest&> onPresent;
    /// Where the fallback saves pictures: the player's pictures folder, then this folder name.
    std::string appFolderName = "Shared";

    void Share() override;
};

}  // namespace engine
