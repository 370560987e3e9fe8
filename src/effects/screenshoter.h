#pragma once
// A developer aid: the input button "Jump" (bound to J) saves a numbered screenshot, enlarged
// by the factor stored under "ScreenshotSuperSize", as Screenshots/Screenshot_N.png in the
// player's data folder, or in the run's pictures folder when the run has one of its own (a
// headless run, whose data folder may be a temporary one). One object, kept across scene
// loads, serves every scene after the first.
#include <string>

#include "platform/object.h"
#include "platform/render_device.h"

class Screenshoter : public engine::Component {
  public:
    /// Preference key of the size factor; written as 1 when missing, never changed afterwards.
    static constexpr const char* kSuperSizeKey = "ScreenshotSuperSize";
    /// Captures larger than this factor are refused by the screen capture, so it is clamped.
    static constexpr int kLargestFactor = 16;
    /// The input button that takes a screenshot, and its key.
    static constexpr const char* kButton = "Jump";
    static constexpr engine::Key kKey = engine::Key::J;

    int current = 0;    ///< number of the next screenshot; 0 at every launch
    int supersize = 1;  ///< width and height of a capture are the screen's times this

    void OnStart() override;
    void OnFrame() override;

    /// "Screenshots/Screenshot_" + n + ".png", relative to Root().
    static std::string FileName(int n);
    /// The folder the file names are relative to: the pictures folder set for the run
    /// (engine::SetPicturesFolderOverride) if any, else the player's data folder.
    static std::string Root();
};
