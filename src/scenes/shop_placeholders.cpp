// The shop-side scenes while their screens are being made: each shows its title, a short note
// and a way back to the menu (the back button or Escape).
#include <string>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "scenes/menu_look.h"
#include "scenes/scene_parts.h"
#include "screens/back_to_menu.h"

using namespace engine;

namespace {

// Fills a world with one complete screen: camera, canvas, a card holding icon, title and note, and
// a button at the bottom that leads back. The four scene builders below differ just in the title
// they pass in. The screen component is made after the button, and the listener added last ties
// the two together, so without it the button would be drawn but lead nowhere.
void BuildPlaceholder(World& world, const std::string& title, const std::string& note) {
    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.SetLocalPosition({0, 0, -10});
    cameraObject.Add<Camera>()->background = look::kBackground;

    Canvas& canvas = look::AddScreenCanvas(world, "Canvas");
    Object& root = canvas.object();

    RectTransform& panel = look::AddRect(world, root, "Panel", {0.5f, 0.5f}, {0, 60}, {860, 620});
    auto* back = panel.object().Add<UiImage>();
    back->sprite = Sprite{content::Panel(), "Panel"};
    back->color = look::kCard;
    // The card is decoration, so it is kept out of the search for what a press hits.
    back->raycastTarget = false;

    look::AddPicture(world, panel.object(), "Icon", content::IconShop(), {0.5f, 0.5f}, {0, 150},
                     {150, 150}, look::kSecondary);
    look::LabelStyle heading;
    heading.fontSize = 120;
    look::AddLabel(world, panel.object(), "Title", title, {0.5f, 0.5f}, {0, -20}, {760, 150},
                   heading);
    look::LabelStyle body;
    body.fontSize = 52;
    body.color = look::kTextDim;
    look::AddLabel(world, panel.object(), "Note", note, {0.5f, 0.5f}, {0, -160}, {760, 80}, body);

    look::ButtonStyle backStyle;
    backStyle.fill = look::kSecondary;
    look::ButtonParts backButton =
        look::AddButton(world, root, "BackButton", {0.5f, 0}, {0, 220}, {560, 175},
                        content::IconBack(), "BACK", backStyle);

    Object& screenObject = world.CreateObject("Screen");
    auto* leave = screenObject.Add<BackToMenu>();
    // The lambda holds a bare pointer, so the component on the "Screen" object has to be alive
    // whenever the button is pressed; the same component is also passed as the second argument.
    backButton.button->onClick.AddListener([leave] { leave->Back(); }, leave);
}

}  // namespace

void BuildShopScene(World& world) {
    BuildPlaceholder(world, "Shop", "coming soon");
}

void BuildRollScene(World& world) {
    BuildPlaceholder(world, "Roll", "coming soon");
}

void BuildFreeSetsScene(World& world) {
    BuildPlaceholder(world, "Free Sets", "coming soon");
}

void BuildShowcaseScene(World& world) {
    BuildPlaceholder(world, "Showcase", "coming soon");
}
