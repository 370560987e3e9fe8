#include "platform/share_sheet.h"

#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/desktop.h"
#include "platform/log.h"

namespace engine {

namespace {

std::unique_ptr<ShareSheet>& Installed() {
    return Context().services.shareSheet;
}

// The kept copy is the same kind of file as the one shared: a clip stays an animation.
std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot + 1 == path.size())
        return ".png";
    return path.substr(dot);
}

}  // namespace

ShareSheet& ShareSheet::Get() {
    if (!Installed()) Installed() = std::make_unique<DesktopShareSheet>();
    return *Installed();
}

void ShareSheet::Install(std::unique_ptr<ShareSheet> sheet) {
    Installed() = std::move(sheet);
}

ShareRequest ShareSheet::TakeRequest() {
    return std::exchange(request_, {});
}

void DesktopShareSheet::Share() {
    const ShareRequest request = TakeRequest();
    if (onPresent.Count() > 0) {
        onPresent.Invoke(request);
        return;
    }
    // Nothing to show a panel: keep the picture and the message where the player finds them.
    std::string saved;
    if (!request.filePath.empty()) {
        const std::string pictures = PicturesFolder();
        std::string why = "no pictures folder";
        if (!pictures.empty())
            saved = SaveNumberedCopy(request.filePath, pictures + "/" + appFolderName, "shared",
                                     ExtensionOf(request.filePath), &why);
        if (saved.empty()) Diagnostic("share: could not save the picture (" + why + ")");
    }
    const bool copied = !request.text.empty() && SetClipboardText(request.text);
    Diagnostic("share: " +
               (saved.empty() ? std::string("no picture saved") : "picture saved to " + saved) +
               (copied ? ", text copied to the clipboard" : ""));
}

}  // namespace engine
