/*
 * Runs the panel that previews a picture or clip together with its title and message, and offers
 * to copy, save or pass it on. With the desktop share sheet, a listener added at start brings each
 * presented request to Present, which reads the file; PresentClip takes a still the caller already
 * has. Both end in Show, which stores the request that the copy, save and share actions later work
 * from. Those actions therefore depend on the last Show or ShowCaptureFailed, and all but ShareOn
 * report through the status line.
 */
#include "shop/share_panel.h"

#include <cstdio>

#include "platform/animation_file.h"
#include "platform/desktop.h"
#include "platform/image_file.h"
#include "platform/log.h"

using namespace engine;

// An empty result means there is no pictures folder; SavePicture and OpenFolder test for it before
// using the path.
std::string SharePanel::SaveFolder() {
    const std::string pictures = PicturesFolder();
    return pictures.empty() ? std::string() : pictures + "/" + kPicturesFolderName;
}

void SharePanel::OnStart() {
    if (Object* p = panel.get()) p->SetActive(false);
    // With any other kind of sheet the cast gives null, so nothing is registered and listening_
    // keeps OnDestroyed from removing a listener that was not added.
    if (auto* desktop = dynamic_cast<DesktopShareSheet*>(&ShareSheet::Get())) {
        desktop->appFolderName = kPicturesFolderName;
        listener_ = desktop->onPresent.AddListener(
            [this](const ShareRequest& request) { Present(request); }, this);
        listening_ = true;
    }
}

void SharePanel::OnDestroyed() {
    // The sheet outlives the scene; the owner check would drop the listener too, this is sooner.
    if (!listening_) return;
    if (auto* desktop = dynamic_cast<DesktopShareSheet*>(&ShareSheet::Get()))
        desktop->onPresent.RemoveListener(listener_);
}

bool SharePanel::IsOpen() const {
    const Object* p = panel.get();
    return p && p->ActiveSelf();
}

namespace {

// Goes by the ending of the path alone, case included; the file is not opened.
bool IsAnimation(const std::string& path) {
    return path.ends_with(kAnimationExtension);
}

// A still of the animated picture at `path`, and how long it plays in *seconds.
std::shared_ptr<Image> ReadStill(const std::string& path, double* seconds, std::string* why) {
    // The first read passes an empty frame list and serves to learn the frame count; the second
    // requests the single frame StillOf picks. If the second fails, its reason is the one
    // reported.
    Outcome<Animation> info = ReadAnimation(path, {});
    if (info && info->frameCount > 0)
        info = ReadAnimation(path, {SharePanel::StillOf(info->frameCount)});
    if (!info || info->frames.empty()) {
        *why = info ? "it has no frames" : info.Reason();
        return nullptr;
    }
    *seconds = info->durationMillis / 1000.0;
    return info->frames.front();
}

}  // namespace

void SharePanel::Present(const ShareRequest& request) {
    std::string why;
    const bool animation = IsAnimation(request.filePath);
    double seconds = 0;
    std::shared_ptr<Image> shot = request.filePath.empty() ? nullptr
                                  : animation ? ReadStill(request.filePath, &seconds, &why)
                                              : ReadPngFile(request.filePath, &why);
    Show(request, shot, animation, seconds, why);
}

void SharePanel::PresentClip(const ShareRequest& request, const std::shared_ptr<Image>& still,
                             double seconds, const std::string& why) {
    Show(request, still, true, seconds, why);
}

// A null shot marks a failed read: picture and file buttons are hidden, but the panel still opens
// so that the reason in `why` can be seen.
void SharePanel::Show(const ShareRequest& request, const std::shared_ptr<Image>& shot,
                      bool animation, double seconds, const std::string& why) {
    request_ = request;
    // A path saved for the previous request would make OpenFolder choose the wrong message for
    // this one.
    lastSaved_.clear();
    if (UiImage* image = picture.get()) {
        image->sprite = Sprite{shot, "SharedPicture"};
        image->preserveAspect = animation;
        image->object().SetActive(shot != nullptr);
    }
    if (Text* t = titleText.get()) t->text = request.title;
    if (Text* t = messageText.get()) t->text = request.text;
    if (Object* buttons = fileButtons.get()) buttons->SetActive(shot != nullptr);
    if (Object* p = panel.get()) p->SetActive(true);
    if (!shot) {
        SetStatus((animation ? "The clip could not be read: " : "The picture could not be read: ") +
                  why);
    } else if (animation) {
        char line[96];
        std::snprintf(line, sizeof line, "An animated clip of %.1f seconds.", seconds);
        SetStatus(line);
    } else {
        SetStatus("");
    }
}

void SharePanel::ShowCaptureFailed() {
    // Dropping the old request keeps CopyText and ShareOn from using the text or file of an
    // earlier share.
    request_ = {};
    lastSaved_.clear();
    if (UiImage* image = picture.get()) image->object().SetActive(false);
    if (Text* t = titleText.get()) t->text = "Nothing to share";
    if (Text* t = messageText.get())
        t->text = "The screen could not be captured, so there is no picture.";
    if (Object* buttons = fileButtons.get()) buttons->SetActive(false);
    if (Object* p = panel.get()) p->SetActive(true);
    SetStatus("");
}

void SharePanel::CopyText() {
    std::string why;
    if (request_.text.empty()) {
        SetStatus("There is no message to copy.");
    } else if (SetClipboardText(request_.text, &why)) {
        SetStatus("Message copied to the clipboard.");
    } else {
        SetStatus("Could not copy the message: " + why + ".");
    }
}

void SharePanel::SavePicture() {
    const std::string folder = SaveFolder();
    if (folder.empty()) {
        SetStatus("No pictures folder was found.");
        return;
    }
    std::string why;
    const bool animation = IsAnimation(request_.filePath);
    // Copies the request's file rather than the image on show, so a clip is saved as an animation,
    // not as its still. An empty return means failure, with the reason in `why`.
    const std::string saved = SaveNumberedCopy(request_.filePath, folder, kPictureStem,
                                               animation ? kAnimationExtension : ".png", &why);
    if (saved.empty()) {
        SetStatus((animation ? "Could not save the clip: " : "Could not save the picture: ") + why +
                  ".");
        Diagnostic("share: could not save the picture (" + why + ")");
        return;
    }
    lastSaved_ = saved;
    SetStatus("Saved as " + saved);
}

void SharePanel::OpenFolder() {
    const std::string folder = SaveFolder();
    if (folder.empty() || !OpenInFileManager(folder)) {
        // Nothing saved for this request suggests the folder may not exist yet, so the player is
        // told to save first.
        SetStatus(lastSaved_.empty() ? "Save the picture first, then open its folder."
                                     : "Could not open " + folder + ".");
        return;
    }
    SetStatus("Opened " + folder);
}

void SharePanel::ShareOn() {
    ShareSheet& sheet = ShareSheet::Get();
    sheet.AttachFile(request_.filePath);
    sheet.SetTitle(request_.title);
    sheet.SetText(request_.text);
    sheet.Share();
}

// Hides the panel but keeps request_ and lastSaved_ until the next Show or ShowCaptureFailed
// replaces them.
void SharePanel::Close() {
    if (Object* p = panel.get()) p->SetActive(false);
}

void SharePanel::SetStatus(const std::string& text) {
    if (Text* t = statusText.get()) t->text = text;
}
