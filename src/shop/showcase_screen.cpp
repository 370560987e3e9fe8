// The showcase scene: one paint set on a big turning rod over the game's changing background,
// its rarity below, back and share buttons; while the picture for sharing is taken the buttons
// give way to the wordmark and the hashtag. Over it all, hidden until a share, the desktop's
// share panel.
#include "content/art.h"
#include "effects/background_scene.h"
#include "game/twirlix_game.h"
#include "kit/screen_kit.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "shop/paint_pictures.h"
#include "shop/share_panel.h"
#include "shop/shop_scenes.h"
#include "shop/showcase.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::kTop;
using kit::Place;
using kit::Span;

namespace {

// A page keeps no pictures folder, and SDL's clipboard there is only SDL's own memory: the
// panel's one button there hands the picture and the message to the browser's share sheet,
// which downloads the one and copies the other where the browser cannot share files.
#ifdef __EMSCRIPTEN__
constexpr bool kBrowserPanel = true;
#else
constexpr bool kBrowserPanel = false;
#endif

constexpr int kPanelOrder = 50;
constexpr Color kPanelCard = Color::Bytes(24, 54, 74);
// Landscape: the set at the left, the words and the share button in a column at the right.
constexpr float kWordsColumn = 0.78f;
constexpr Vec2 kPanelButtonSize{420, 150};
constexpr Vec2 kPanelButtonSizeLandscape{400, 150};

constexpr kit::TextStyle kShareTitleText{.fontSize = 64};
constexpr kit::TextStyle kShareMessageText{.fontSize = 44, .color = kit::kTextDim, .wrap = true};
constexpr kit::TextStyle kShareStatusText{.fontSize = 36, .color = kit::kTextDim, .wrap = true};
constexpr kit::ButtonStyle kShareButton{.fontSize = 80};

// One of the share panel's four buttons, at `spec`'s position on a tall card and at its
// landscape one on a wide card; the sizes are the panel's.
kit::ButtonParts AddPanelButton(Object& parent, kit::ButtonSpec spec, Color fill) {
    spec.size = kPanelButtonSize;
    if (spec.landscape) spec.landscape->size = kPanelButtonSizeLandscape;
    return kit::AddButton(parent, spec, {.fill = fill, .fontSize = 54});
}

// The card's words and picture: the title, the picture to share, the message and the status.
struct CardTexts {
    Text* title = nullptr;
    UiImage* picture = nullptr;
    Text* message = nullptr;
};

CardTexts AddCardTexts(Object& card) {
    CardTexts texts;
    texts.title = &kit::AddLabel(card,
                                 {.name = "ShareTitle",
                                  .text = Showcase::kShareTitle,
                                  .position = {0, 660},
                                  .size = {860, 100},
                                  .landscape = Place{.position = {0, 400}, .size = {1600, 90}}},
                                 kShareTitleText);
    texts.picture =
        &kit::AddImage(card, {.name = "SharedPicture", .position = {0, 280}, .size = {560, 640}});
    kit::AddShadow(texts.picture->object(), {.offset = {0, -10}, .color = Color(0, 0, 0, 0.35f)});
    kit::InLandscape(*texts.picture->Get<RectTransform>(),
                     Place{.position = {-450, -40}, .size = {780, 760}});
    texts.message = &kit::AddLabel(card,
                                   {.name = "ShareText",
                                    .text = Showcase::kShareText,
                                    .position = {0, -130},
                                    .size = {860, 150},
                                    .landscape = Place{.position = {400, 220}, .size = {860, 150}}},
                                   kShareMessageText);
    return texts;
}

}  // namespace

SharePanel& BuildSharePanel(World& world) {
    Object& canvas = kit::AddScreenCanvas(world, "ShareCanvas", kPanelOrder);
    Object& panelObject = world.CreateObject("SharePanel");
    auto* panel = panelObject.Add<SharePanel>();

    Object& shade = kit::AddRect(canvas, Span{.name = "Panel"}).object();
    // The backdrop takes every press, so the showcase underneath waits while the panel is open.
    kit::AddImage(shade, Span{.name = "Backdrop"}, Art(Pic::Pixel),
                  Color(0.02f, 0.05f, 0.08f, 0.86f), true);
    shade.Add<PointerReceiver>();
    // Landscape: the picture at the left of a wide card, the words and buttons at its right.
    Object& card =
        kit::AddRect(shade, {.name = "Card",
                             .position = {0, 20},
                             .size = {960, 1520},
                             .landscape = Place{.position = {0, 0}, .size = {1760, 980}}})
            .object();
    kit::AddImage(card, Span{.name = "CardBack"}, Art(Pic::Panel), kPanelCard);
    const CardTexts texts = AddCardTexts(card);

    kit::ButtonParts copy = AddPanelButton(card,
                                           {.name = "CopyButton",
                                            .icon = Art(Pic::IconCopy),
                                            .caption = "COPY TEXT",
                                            .position = {-220, -330},
                                            .landscape = Place{.position = {190, 20}}},
                                           kit::kSecondary);
    kit::ButtonParts close =
        AddPanelButton(card,
                       {.name = "CloseButton",
                        .icon = Art(Pic::IconClose),
                        .caption = "CLOSE",
                        // Under SHARE, alone on its row, in the browser.
                        .position = {kBrowserPanel ? 0 : 220, -500},
                        .landscape = Place{.position = {kBrowserPanel ? 400 : 610, -160}}},
                       kit::kCard);
    Object& files = kit::AddRect(card, Span{.name = "FileButtons"}).object();
    kit::ButtonParts save =
        AddPanelButton(files,
                       {.name = "SaveButton",
                        .icon = Art(kBrowserPanel ? Pic::IconShare : Pic::IconSave),
                        .caption = kBrowserPanel ? "SHARE" : "SAVE",
                        .position = {kBrowserPanel ? 0 : 220, -330},
                        .landscape = Place{.position = {kBrowserPanel ? 400 : 610, 20}}},
                       kit::kPrimary);
    kit::ButtonParts folder = AddPanelButton(files,
                                             {.name = "FolderButton",
                                              .icon = Art(Pic::IconFolder),
                                              .caption = "FOLDER",
                                              .position = {-220, -500},
                                              .landscape = Place{.position = {190, -160}}},
                                             kit::kCard);
    Text& status = kit::AddLabel(card,
                                 {.name = "ShareStatus",
                                  .position = {0, -650},
                                  .size = {880, 90},
                                  .landscape = Place{.position = {400, -320}, .size = {860, 90}}},
                                 kShareStatusText);

    panel->panel = Ref<Object>(&shade);
    panel->picture = Ref<UiImage>(texts.picture);
    panel->titleText = Ref<Text>(texts.title);
    panel->messageText = Ref<Text>(texts.message);
    panel->statusText = Ref<Text>(&status);
    panel->fileButtons = Ref<Object>(&files);
    copy.button->onClick.AddListener([panel] { panel->CopyText(); }, panel);
    if (kBrowserPanel) {
        save.button->onClick.AddListener([panel] { panel->ShareOn(); }, panel);
        copy.button->object().SetActive(false);
        folder.button->object().SetActive(false);
    } else {
        save.button->onClick.AddListener([panel] { panel->SavePicture(); }, panel);
        folder.button->onClick.AddListener([panel] { panel->OpenFolder(); }, panel);
    }
    close.button->onClick.AddListener([panel] { panel->Close(); }, panel);
    shade.SetActive(false);
    return *panel;
}

namespace {

// Shown only in the shared picture: where it comes from.
Object& AddShareCaption(Object& root) {
    Object& caption = kit::AddRect(root, Span{.name = "ShareCaption"}).object();
    kit::AddImage(caption,
                  {.name = "Logo",
                   .picture = Art(Pic::Logo),
                   .anchor = kTop,
                   .position = {0, -230},
                   .size = {760, 300},
                   .landscape = Place{
                       .anchor = {kWordsColumn, 1}, .position = {0, -200}, .size = {700, 280}}});
    kit::AddLabel(
        caption,
        {.name = "Hashtag",
         .text = "#TwirlixPaintSet",
         .anchor = kBottom,
         .position = {0, 230},
         .size = {900, 110},
         .landscape = Place{.anchor = {kWordsColumn, 0}, .position = {0, 190}, .size = {760, 110}}},
        {.fontSize = 76, .color = kit::kGold});
    caption.SetActive(false);
    return caption;
}

}  // namespace

void BuildShowcaseScene(World& world) {
    kit::AddCamera(world, {.background = BackgroundStart()});
    BuildBackground(world);

    Object& root = kit::AddScreenCanvas(world, "Canvas");
    Object& showcaseObject = world.CreateObject("Showcase");
    auto* showcase = showcaseObject.Add<Showcase>();
    Object& caption = AddShareCaption(root);

    // The set itself, large and turning, with its rarity below.
    Object& stage =
        kit::AddRect(
            root,
            {.name = "Stage",
             .position = {0, 120},
             .size = {880, 880},
             .landscape = Place{.anchor = {0.36f, 0.5f}, .position = {0, -20}, .size = {880, 880}}})
            .object();
    kit::AddImage(stage, Span{.name = "Glow", .min = {0.02f, 0.02f}, .max = {0.98f, 0.98f}},
                  Art(Pic::SoftGlowSquare), Color(1, 1, 1, 0.08f));
    const ShowcaseRequest* asked = world.SceneRequest<ShowcaseRequest>();
    const std::shared_ptr<RodPaintSet> set =
        asked && asked->set ? asked->set : TwirlixGame::GetCurrentSet();
    showcase->current = set;
    RodPicture picture = AddRodPicture(stage, Span{.name = "ShowedRod"}, *set, {6, -16});
    Text& rarity = kit::AddLabel(
        root,
        {.name = "RarityText",
         .text = "COMMON",
         .position = {0, -420},
         .size = {900, 150},
         .landscape =
             Place{.anchor = {kWordsColumn, 0.5f}, .position = {0, 130}, .size = {760, 150}}},
        {.fontSize = 120});
    kit::ButtonParts back = kit::AddBackButton(root);
    kit::ButtonParts share = kit::AddButton(
        root,
        {.name = "ShareButton",
         .icon = Art(Pic::IconShare),
         .caption = "SHARE",
         .anchor = kBottom,
         .position = {0, 250},
         .size = {600, 190},
         .landscape = Place{.anchor = {kWordsColumn, 0}, .position = {0, 330}, .size = {600, 190}}},
        kShareButton);
    SharePanel& panel = BuildSharePanel(world);

    showcase->showedRod = Ref<RectTransform>(picture.root);
    showcase->rarityText = Ref<Text>(&rarity);
    showcase->rodParts = picture.parts;
    showcase->toHide = {Ref<Object>(&back.button->object()), Ref<Object>(&share.button->object())};
    showcase->toShow = {Ref<Object>(&caption)};
    showcase->sharePanel = Ref<SharePanel>(&panel);
    back.button->onClick.AddListener([showcase] { showcase->Exit(); }, showcase);
    share.button->onClick.AddListener([showcase] { showcase->Share(); }, showcase);
    const Ref<SharePanel> panelRef(&panel);
    showcaseObject.Add<kit::EscapeAction>()->action = [showcase, panelRef] {
        if (SharePanel* p = panelRef.get(); p && p->IsOpen())
            p->Close();
        else
            showcase->Exit();
    };
}
