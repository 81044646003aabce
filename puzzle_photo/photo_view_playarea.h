// The photo shoot: a posed character in a studio with a pulsing camera button, the in-game settings
// panel and a video-ad button. A camera tap captures the scene (without those three) on the next
// frame into "Image_Save.png" and shows the snapshot in a phone frame on a popup with share buttons.
#pragma once

#include <vector>

#include "app/ScreenLayer.h"
#include "engine/core/Menu.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"

class photo_view_playarea : public ScreenLayer, public ScreenFactory<photo_view_playarea> {
  public:
    using ScreenFactory<photo_view_playarea>::create;
    ~photo_view_playarea() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void VideoADS_clicked(engine::Ref* sender);
    // The capture: renders the layer into a texture, saves it, opens the popup.
    void complete_popup(engine::Ref* sender);
    // Popup buttons.
    void complete_bg(engine::Ref* sender);
    void level(engine::Ref* sender);
    void facebook(engine::Ref* sender);
    void VideoAd(engine::Ref* sender);
    void Twitter(engine::Ref* sender);
    void Cancle_popup(engine::Ref* sender);

    // The popup's buttons, in the order they are added (indexes of popup_items and popup_menus).
    enum PopupButton { kBackdrop, kMenuButton, kFacebook, kVideo, kTwitter, kClose, kPopupButtonCount };

    engine::Sprite* background = nullptr;
    engine::Sprite* focus_light = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* camera_button = nullptr;
    engine::MenuItemImage* video_item = nullptr;
    engine::Menu* video_menu = nullptr;
    engine::Layer* popup_layer = nullptr;  // scale 0 while closed
    // From a camera tap until its popup is closed: the camera does nothing meanwhile, so one tap
    // makes one photo and one popup.
    bool capture_busy = false;
    // The last capture's nodes (each capture overwrites the handles; a close clears the two sprites).
    engine::Sprite* snapshot = nullptr;
    engine::Sprite* phone_frame = nullptr;
    engine::MenuItemImage* popup_items[kPopupButtonCount] = {};
    engine::Menu* popup_menus[kPopupButtonCount] = {};
    // The render texture every capture draws into (retained, not in the scene): made with the
    // screen, so that no capture pays for a new target or read-back buffer.
    engine::RenderTexture* capture_texture = nullptr;

  protected:
    void backAction() override;

  private:
    void addPopupButtons();
    void prepareCapture();

    std::vector<engine::render::TexturePtr> popup_images_;  // preloaded with the screen, held for it
};

// Name of the saved photo in the writable folder.
namespace photo_shoot {
inline constexpr const char* kPhotoFile = "Image_Save.png";
}
