// Photo shoot: layout tables, the build in its fixed order, the camera tap, the capture into the
// saved photo and the phone-frame popup with its six buttons.
#include "puzzle_photo/photo_view_playarea.h"

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/ImagePreload.h"
#include "menus/HitTest.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"
#include "puzzle_photo/SpriteRow.h"

namespace {
using engine::Vec2;

constexpr SpriteRow kBackground{"Photo_BG.png", {384, 512}};
constexpr SpriteRow kFocusLight{
    "Focus_Light.png", {172.348328f, 64004.781494f}, 0.8f, 0.8f};  // above the view
constexpr SpriteRow kCharacter{"Photo_char.png", {440.975342f, 500.968811f}};
constexpr SpriteRow kCameraButton{"Camera-Button.png", {80, 730}};

// The camera pulses for ever between these absolute scales.
constexpr float kCameraPulseLow = 0.8f;
constexpr float kCameraPulseTime = 0.5f;
constexpr float kPulseHigh = 1.0f;

constexpr int kPanelZ = 550;
constexpr int kPopupZ = 10;

// The scene's video-ad button: a menu item, scale (sx + sy) / 2, pulsing.
constexpr const char* kVideoImage = "video_ads_button.png";
constexpr Vec2 kVideoMenuAt{700.430603f, 968.23061f};
constexpr int kVideoTag = 1;
constexpr int kVideoZ = 100;
constexpr float kVideoPulseLow = 0.9f;
constexpr float kVideoPulseTime = 0.8f;

// The capture: a texture of the design size, its snapshot and the phone frame over it, both at a
// raw point (not multiplied by sx, sy).
constexpr int kCaptureWidth = 768;
constexpr int kCaptureHeight = 1024;
constexpr Vec2 kCaptureAt{384, 512};                              // raw
constexpr Vec2 kPhoneAt{384, 540};                                // raw
constexpr float kSnapshotScaleX = 0.5f, kSnapshotScaleY = 0.68f;  // times (sx, sy)
constexpr const char* kPhoneFrame = "IPhone_6S_Rose_Gold.png";
constexpr float kPhoneScaleX = 0.55f, kPhoneScaleY = 0.5f;  // times (sx, sy)
constexpr int kPhoneZ = 500;

// Pop-in and pop-out of the popup: three scale steps of 0.2 s after a delay of 0 s.
constexpr float kPopStepTime = 0.2f;
constexpr float kPopOvershoot = 1.1f, kPopUndershoot = 0.9f, kPopOpen = 1.0f, kPopClosed = 0.0f;

constexpr uint8_t kTransparent = 0;
constexpr uint8_t kKeepOpacity = 255;

struct PopupButtonRow {
    const char* image;
    void (photo_view_playarea::*callback)(engine::Ref*);
    float scale;      // times (sx, sy)
    Vec2 position;    // design units
    int z;            // in the popup layer
    uint8_t opacity;  // of the item
};
constexpr PopupButtonRow kPopupButtons[photo_view_playarea::kPopupButtonCount] = {
    {"black_bg.png", &photo_view_playarea::complete_bg, 10, {384, 512}, 0, 150},          // dimmed backdrop
    {"Menu-Button.png", &photo_view_playarea::level, 0.8f, {140, 900}, 0, kKeepOpacity},  // to the map
    {"FaceBook_sharing.png", &photo_view_playarea::facebook, 0.8f, {260, 280}, 500, kKeepOpacity},  // share
    {"video_ads_button.png", &photo_view_playarea::VideoAd, 0.8f, {390, 280}, 500, kKeepOpacity},   // video
    {"Twitter_sharing.png", &photo_view_playarea::Twitter, 0.8f, {510, 280}, 500, kKeepOpacity},    // share
    {"Setting_close.png", &photo_view_playarea::Cancle_popup, 0.5f, {610, 950}, 0, kKeepOpacity},   // close
};

engine::Sequence* popSequence(float last) {
    return engine::Sequence::create(
        {engine::DelayTime::create(0), engine::ScaleTo::create(kPopStepTime, kPopOvershoot),
         engine::ScaleTo::create(kPopStepTime, kPopUndershoot), engine::ScaleTo::create(kPopStepTime, last)});
}

engine::RepeatForever* pulse(float low, float time) {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(time, low), engine::ScaleTo::create(time, kPulseHigh)}));
}
}  // namespace

photo_view_playarea::~photo_view_playarea() {
    if (capture_texture) capture_texture->release();
}

bool photo_view_playarea::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTopAnchor();
    setUpDesignSpace();

    background = addSpriteRow(*this, kBackground);
    focus_light = addSpriteRow(*this, kFocusLight);
    character = addSpriteRow(*this, kCharacter);
    camera_button = addSpriteRow(*this, kCameraButton);
    camera_button->runAction(pulse(kCameraPulseLow, kCameraPulseTime));

    Setting_Playarea1 = Setting_Playarea::create();
    addChild(Setting_Playarea1, kPanelZ);

    popup_layer = engine::Layer::create();
    addChild(popup_layer, kPopupZ);
    popup_layer->setScale(0);

    startViewScaleChain(view_scale::kPhotoShoot);
    registerTouchListener();
    set_keypad_enable(0);
    registerKeyListener();

    video_item = engine::MenuItemImage::create(kVideoImage, kVideoImage,
                                               [this](engine::Ref* sender) { VideoADS_clicked(sender); });
    video_item->setScale((sx + sy) / 2);
    video_item->setTag(kVideoTag);
    video_item->runAction(pulse(kVideoPulseLow, kVideoPulseTime));
    video_menu = engine::Menu::create(video_item);
    video_menu->setPosition(design(kVideoMenuAt.x, kVideoMenuAt.y));
    addChild(video_menu, kVideoZ);
    prepareCapture();
    return true;
}

// Everything a capture needs that costs time the first time, done with the screen: the kept target
// and its read-back buffer, the scene's textures and the popup's images ready to draw, and one
// rehearsal draw into the target (the software renderer maps the memory of its first flipped blits
// there). Nothing is shown, saved or traced by it.
void photo_view_playarea::prepareCapture() {
    capture_texture = engine::RenderTexture::create(kCaptureWidth, kCaptureHeight);
    if (!capture_texture) return;
    capture_texture->retain();
    capture_texture->setPosition(kCaptureAt);
    capture_texture->reserveReadBack();
    engine::prepareTexturesBelow(this);
    // Held by the screen: the switch that brought the screen in lets go of what only the cache holds.
    popup_images_.push_back(engine::preloadImage(kPhoneFrame));
    for (const PopupButtonRow& row : kPopupButtons) popup_images_.push_back(engine::preloadImage(row.image));
    capture_texture->begin();
    capture_texture->visitNode(this);
    capture_texture->end();
}

bool photo_view_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    if (!capture_busy && touchHits(camera_button, touch_point)) {
        capture_busy = true;
        AdmobHelper::AppLovin_FullAd();
        if (Setting_Playarea1 && Setting_Playarea1->panel_open)
            Setting_Playarea1->panel_clicked(Setting_Playarea1->panel_items[SettingsPanel::kSettingsTag]);
        playClick("camera_Click.wav");
        scheduleOnce([this](float) { complete_popup(this); }, 0, "complete_popup");
    }
    return true;
}

void photo_view_playarea::complete_popup(engine::Ref*) {
    engine::RenderTexture* capture = capture_texture;
    if (!capture) {
        capture_busy = false;  // no popup to wait for
        return;
    }
    capture_busy = true;
    engine::Node* hidden[] = {camera_button, video_menu, Setting_Playarea1};
    for (engine::Node* node : hidden)
        if (node) node->setVisible(false);
    capture->beginWithClear(0, 0, 0, 0);  // transparent where the layer draws nothing
    capture->visitNode(this);
    capture->end();
    for (engine::Node* node : hidden)
        if (node) node->setVisible(true);
    capture->saveToFile(photo_shoot::kPhotoFile, engine::ImageFormat::JPEG);

    // The snapshot shows the texture already drawn; it is stored bottom-up.
    snapshot = engine::Sprite::createWithTexture(capture->getTexture());
    snapshot->setScale(kSnapshotScaleX * sx, kSnapshotScaleY * sy);
    snapshot->setPosition(kPhoneAt);
    popup_layer->addChild(snapshot, kPhoneZ);
    snapshot->setFlippedY(true);

    phone_frame = engine::Sprite::create(kPhoneFrame);
    phone_frame->setScale(kPhoneScaleX * sx, kPhoneScaleY * sy);
    phone_frame->setPosition(kPhoneAt);
    popup_layer->addChild(phone_frame, kPhoneZ);

    popup_layer->runAction(popSequence(kPopOpen));
    addPopupButtons();
}

void photo_view_playarea::addPopupButtons() {
    for (int i = 0; i < kPopupButtonCount; ++i) {
        const PopupButtonRow& row = kPopupButtons[i];
        auto callback = row.callback;
        popup_items[i] = engine::MenuItemImage::create(
            row.image, row.image, [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
        if (row.opacity != kKeepOpacity) popup_items[i]->setOpacity(row.opacity);
        popup_items[i]->setScale(row.scale * sx, row.scale * sy);
        popup_menus[i] = engine::Menu::create(popup_items[i]);
        popup_menus[i]->setPosition(design(row.position.x, row.position.y));
        popup_layer->addChild(popup_menus[i], row.z);
    }
}

void photo_view_playarea::complete_bg(engine::Ref*) {}

void photo_view_playarea::level(engine::Ref*) {
    playClick("click.mp3");
    engine::Director::getInstance()->replaceScene(level_screen::createScene());
}

void photo_view_playarea::facebook(engine::Ref*) {
    playClick("click.mp3");
    AdmobHelper::ShareFb();
}

void photo_view_playarea::VideoAd(engine::Ref*) {
    playClick("click.mp3");
    AdmobHelper::showVideo();
}

void photo_view_playarea::Twitter(engine::Ref*) {
    playClick("click.mp3");
    AdmobHelper::shareTwitter();
}

void photo_view_playarea::Cancle_popup(engine::Ref*) {
    capture_busy = false;
    popup_layer->runAction(popSequence(kPopClosed));
    // The close button stays live during the pop-out: a second close finds the handles cleared.
    if (phone_frame) popup_layer->removeChild(phone_frame, true);
    phone_frame = nullptr;
    if (snapshot) popup_layer->removeChild(snapshot, true);
    snapshot = nullptr;
    if (popup_items[kBackdrop]) popup_items[kBackdrop]->setOpacity(kTransparent);
}

void photo_view_playarea::VideoADS_clicked(engine::Ref*) {
    videoButtonTapped();
}

void photo_view_playarea::backAction() {
    level_screen::returnThroughRadialWipe();
}
