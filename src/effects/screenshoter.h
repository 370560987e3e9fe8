#pragma once
// A developer aid: the input button "Jump" (bound to J) saves a numbered screenshot, enlarged
// by the factor stored under "ScreenshotSuperSize", as Screenshots/Screenshot_N.png in the
// player's data folder, or in the run's pictures folder when the run has one of its own (a
// headless run, whose data folder may be a temporary one). The numbers go on from the highest
// already in the folder, so a launch never replaces the pictures of an earlier one. One object,
// kept across scene loads, serves every scene after the first.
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

    int current = 0;    ///< number of the next screenshot: on from the highest in the folder
    int supersize = 1;  ///< width and height of a capture are the screen's times this

    void OnStart() override;
    void OnFrame() override;

    /// "Screenshots/Screenshot_" + n + ".png", relative to Root().
    static std::string FileName(int n);
    /// One above the highest n of the Screenshot_<n>.png files in `folder`; 0 when there are none
    /// (or no folder).
    static int NextNumber(const std::string& folder);
    /// The folder the file names are relative to: the pictures folder set for the run
    /// (engine::SetPicturesFolderOverride) if any, else the player's data folder.
    static std::string Root();
};
