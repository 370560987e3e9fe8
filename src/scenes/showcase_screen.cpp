// The showcase scene: one paint set on a big turning rod over the game's changing background,
// its rarity below, back and share buttons; while the picture for sharing is taken the buttons
// give way to the wordmark and the hashtag. Over it all, hidden until a share, the desktop's
// share panel.
#include "content/art.h"
#include "core/twirlix_game.h"
#include "paints/share_panel.h"
#include "paints/showcase.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/paint_pictures.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::ButtonSpec;
using kit::LabelSpec;
using kit::Place;
using kit::Span;
using kit::kBottom;
using kit::kMiddle;
using kit::kTop;

namespace {

// Above the showcase canvas, which keeps the default order 0, and below the app's screen fader at
// 1000, so a fade still covers an open panel.
constexpr int kPanelOrder = 50;
constexpr Color kPanelCard = Color::Bytes(24, 54, 74);

// The component lives on its own object, apart from the visible shade. The shade can then be
// switched off while the SharePanel stays active and able to open it again.
SharePanel& BuildSharePanel(World& world) {
    Object& canvas = kit::AddScreenRoot(world, "ShareCanvas", kPanelOrder);
    Object& panelObject = world.CreateObject("SharePanel");
    auto* panel = panelObject.Add<SharePanel>();

    Object& shade = kit::AddRect(canvas, Span{.name = "Panel"}).object();
    // The backdrop takes every press, so the showcase underneath waits while the panel is open.
    kit::AddImage(shade, Span{.name = "Backdrop"}, Art(Pic::Pixel), Color(0.02f, 0.05f, 0.08f, 0.86f),
                  true);
    shade.Add<PointerReceiver>();
    // Everything on the card is placed from the card's centre. The landscape card is 1760 by 980,
    // which leaves 80 units at the sides and 50 above and below on a 1920 by 1080 canvas.
    RectTransform& cardRect =
        kit::AddRect(shade, Place{.name = "Card", .position = {0, 20}, .size = {960, 1520}});
    // Landscape: the picture at the left of a wide card, the words and buttons at its right.
    kit::InLandscape(cardRect, Place{.position = {0, 0}, .size = {1760, 980}});
    Object& card = cardRect.object();
    kit::AddImage(card, Span{.name = "CardBack"}, Art(Pic::Panel), kPanelCard);

    Text& title = kit::AddLabel(card, LabelSpec{.place = {.name = "ShareTitle", .anchor = kMiddle,
                                                          .position = {0, 660}, .size = {860, 100}},
                                                .text = Showcase::kShareTitle,
                                                .fontSize = 64});
    // Starts without an image, since the picture exists only after a share; SharePanel gets the
    // reference below. The rect is just the largest area, and the kept aspect fits any picture
    // shape into it.
    UiImage& picture = kit::AddImage(card, Place{.name = "SharedPicture", .anchor = kMiddle,
                                                 .position = {0, 280}, .size = {560, 640}},
                                     nullptr);
    picture.preserveAspect = true;
    look::AddShadow(picture.object(), {0, -10}, Color(0, 0, 0, 0.35f));
    Text& message = kit::AddLabel(card, LabelSpec{.place = {.name = "ShareText", .anchor = kMiddle,
                                                            .position = {0, -130},
                                                            .size = {860, 150}},
                                                  .text = Showcase::kShareText,
                                                  .fontSize = 44,
                                                  .color = look::kTextDim,
                                                  .wrap = true});

    // Gives the four buttons one size, so the offsets alone form the grid: columns at -220 and 220
    // and rows at -330 and -500 leave 20 units between buttons 420 wide and 150 high.
    auto button = [&](Object& parent, const char* name, float x, float y,
                      const std::shared_ptr<const Image>& icon, const char* caption, Color fill) {
        return kit::AddButton(parent, ButtonSpec{.place = {.name = name, .anchor = kMiddle,
                                                           .position = {x, y}, .size = {420, 150}},
                                                 .icon = icon,
                                                 .caption = caption,
                                                 .fill = fill,
                                                 .fontSize = 54});
    };
    look::ButtonParts copy =
        button(card, "CopyButton", -220, -330, Art(Pic::IconCopy), "COPY TEXT", look::kSecondary);
    look::ButtonParts close =
        button(card, "CloseButton", 220, -500, Art(Pic::IconClose), "CLOSE", look::kCard);
    // Save and folder share this parent so that they can be hidden together while copy and close
    // remain. It spans the whole card, so its children use the same coordinates as the buttons
    // placed directly on the card.
    Object& files = kit::AddRect(card, Span{.name = "FileButtons"}).object();
    look::ButtonParts save =
        button(files, "SaveButton", 220, -330, Art(Pic::IconSave), "SAVE", look::kPrimary);
    look::ButtonParts folder =
        button(files, "FolderButton", -220, -500, Art(Pic::IconFolder), "FOLDER", look::kCard);
    Text& status = kit::AddLabel(card, LabelSpec{.place = {.name = "ShareStatus", .anchor = kMiddle,
                                                           .position = {0, -650},
                                                           .size = {880, 90}},
                                                 .fontSize = 36,
                                                 .color = look::kTextDim,
                                                 .wrap = true});

    // Landscape places for the card's contents, picture left and the rest right. The picture ends
    // 60 units left of the centre and the message begins 30 left of it. A new item on the card
    // needs a row here too, or it keeps its portrait offset on the wide card.
    const struct {
        Object* what;
        Place landscape;
    } wide[] = {
        {&title.object(), {.anchor = kMiddle, .position = {0, 400}, .size = {1600, 90}}},
        {&picture.object(), {.anchor = kMiddle, .position = {-450, -30}, .size = {780, 640}}},
        {&message.object(), {.anchor = kMiddle, .position = {400, 220}, .size = {860, 150}}},
        {&copy.button->object(), {.anchor = kMiddle, .position = {190, 20}, .size = {400, 150}}},
        {&save.button->object(), {.anchor = kMiddle, .position = {610, 20}, .size = {400, 150}}},
        {&folder.button->object(), {.anchor = kMiddle, .position = {190, -160}, .size = {400, 150}}},
        {&close.button->object(), {.anchor = kMiddle, .position = {610, -160}, .size = {400, 150}}},
        {&status.object(), {.anchor = kMiddle, .position = {400, -320}, .size = {860, 90}}},
    };
    for (const auto& w : wide) kit::InLandscape(*w.what->Get<RectTransform>(), w.landscape);

    panel->panel = Ref<Object>(&shade);
    panel->picture = Ref<UiImage>(&picture);
    panel->titleText = Ref<Text>(&title);
    panel->messageText = Ref<Text>(&message);
    panel->statusText = Ref<Text>(&status);
    panel->fileButtons = Ref<Object>(&files);
    copy.button->onClick.AddListener([panel] { panel->CopyText(); }, panel);
    save.button->onClick.AddListener([panel] { panel->SavePicture(); }, panel);
    folder.button->onClick.AddListener([panel] { panel->OpenFolder(); }, panel);
    close.button->onClick.AddListener([panel] { panel->Close(); }, panel);
    // Closed from the start, and done last, after the contents are built and wired.
    shade.SetActive(false);
    return *panel;
}

}  // namespace

// The set on show is chosen once, during the build. Showcase is created early for the listeners to
// capture, and gets its references at the end, when the rod, the texts and the share panel exist.
void BuildShowcaseScene(World& world) {
    Camera& camera = kit::AddScreenCamera(world);
    // Replaces the shared backdrop colour that AddScreenCamera gives, so the clear colour matches
    // the start of the changing background.
    camera.background = BackgroundStart();
    BuildBackground(world);

    Object& root = kit::AddScreenRoot(world, "Canvas");
    Object& showcaseObject = world.CreateObject("Showcase");
    auto* showcase = showcaseObject.Add<Showcase>();

    // Shown only in the shared picture: where it comes from.
    Object& caption = kit::AddRect(root, Span{.name = "ShareCaption"}).object();
    UiImage& logo = kit::AddImage(caption, Place{.name = "Logo", .anchor = kTop,
                                                 .position = {0, -230}, .size = {760, 300}},
                                  Art(Pic::Logo));
    logo.preserveAspect = true;
    kit::InLandscape(*logo.Get<RectTransform>(),
                     Place{.anchor = {0.78f, 1}, .position = {0, -200}, .size = {700, 280}});
    // Takes nearly the same spot as the share button, 230 against 250 units above the bottom. That
    // works because the two are never meant to show together: one is in toShow, the other in
    // toHide.
    kit::AddLabel(caption, LabelSpec{.place = {.name = "Hashtag", .anchor = kBottom,
                                               .position = {0, 230}, .size = {900, 110}},
                                     .text = "#TwirlixPaintSet",
                                     .fontSize = 76,
                                     .color = look::kGold});
    // The label is looked up by name, so this string has to stay the same as the name given just
    // above.
    kit::InLandscape(*caption.FindChild("Hashtag")->Get<RectTransform>(),
                     Place{.anchor = {0.78f, 0}, .position = {0, 190}, .size = {760, 110}});
    caption.SetActive(false);

    // The set itself, large and turning, with its rarity below.
    RectTransform& stageRect = kit::AddRect(
        root, Place{.name = "Stage", .anchor = kMiddle, .position = {0, 120}, .size = {880, 880}});
    // In landscape the rod takes the left and the texts and share button a column at 0.78 of the
    // width. On 1920 units the stage ends near 1131 and the 700-unit logo begins near 1148.
    kit::InLandscape(stageRect,
                     Place{.anchor = {0.36f, 0.5f}, .position = {0, -20}, .size = {880, 880}});
    Object& stage = stageRect.object();
    kit::AddImage(stage, Span{.name = "Glow", .min = {0.02f, 0.02f}, .max = {0.98f, 0.98f}},
                  Art(Pic::SoftGlowSquare), Color(1, 1, 1, 0.08f));
    // Falls back to the set in use when none was picked for the showcase. One of the two must be
    // non-null, because the set is dereferenced to draw the rod.
    const std::shared_ptr<RodPaintSet> set =
        Showcase::current ? Showcase::current : TwirlixGame::GetCurrentSet();
    RodPicture picture = AddRodPicture(stage, Span{.name = "ShowedRod"}, *set, {6, -16});
    // "COMMON" is a placeholder; Showcase receives this label below. In portrait its top lies at
    // -345, 25 units under the stage's lower edge at -320.
    Text& rarity = kit::AddLabel(root, LabelSpec{.place = {.name = "RarityText", .anchor = kMiddle,
                                                           .position = {0, -420},
                                                           .size = {900, 150}},
                                                 .text = "COMMON",
                                                 .fontSize = 120});

    kit::InLandscape(*rarity.Get<RectTransform>(),
                     Place{.anchor = {0.78f, 0.5f}, .position = {0, 130}, .size = {760, 150}});
    look::ButtonParts back = kit::AddBackButton(root);
    look::ButtonParts share = kit::AddButton(
        root, ButtonSpec{.place = {.name = "ShareButton", .anchor = kBottom, .position = {0, 250},
                                   .size = {600, 190}},
                         .icon = Art(Pic::IconShare),
                         .caption = "SHARE",
                         .fontSize = 80});

    kit::InLandscape(*share.button->Get<RectTransform>(),
                     Place{.anchor = {0.78f, 0}, .position = {0, 330}, .size = {600, 190}});
    SharePanel& panel = BuildSharePanel(world);

    showcase->showedRod = Ref<RectTransform>(picture.root);
    showcase->rarityText = Ref<Text>(&rarity);
    showcase->rodParts = picture.parts;
    // The two lists swap for the shared picture: the buttons go and the caption comes. Any new
    // control on this screen must join toHide, or it will appear in the picture.
    showcase->toHide = {Ref<Object>(&back.button->object()), Ref<Object>(&share.button->object())};
    showcase->toShow = {Ref<Object>(&caption)};
    showcase->sharePanel = Ref<SharePanel>(&panel);
    back.button->onClick.AddListener([showcase] { showcase->Exit(); }, showcase);
    share.button->onClick.AddListener([showcase] { showcase->Share(); }, showcase);
    // Captured as a Ref and looked up at each press, so a panel that is gone is noticed and Escape
    // simply leaves the screen.
    const Ref<SharePanel> panelRef(&panel);
    // Escape undoes one layer at a time: with the share panel open the first press closes it, and
    // the next one leaves the showcase.
    showcaseObject.Add<kit::EscapeAction>()->action = [showcase, panelRef] {
        if (SharePanel* p = panelRef.get(); p && p->IsOpen())
            p->Close();
        else
            showcase->Exit();
    };
}
