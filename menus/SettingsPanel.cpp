// The settings-panel machine and the difference table of its two variants (main menu, in game).
// Moves are relative and stack, so a fold started mid fan-out still ends at the panel point.
#include "menus/SettingsPanel.h"

#include <vector>

#include "app/AdmobHelper.h"
#include "app/ScreenLayer.h"
#include "app/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace {
using engine::Vec2;

constexpr int kButtonCount = 5;
constexpr int kMenuZ = 100;
constexpr int kAddingOrder[kButtonCount] = {2, 3, 4, 5, 1};  // the settings button ends on top
constexpr float kSettingsButtonScale = 1.2f;                 // times s; the others are s

constexpr float kMenuLockTime = 1.0f;
constexpr const char* kTapSound = "tap_sound.mp3";

// Fan: button i moves kFanStep x (i - 1) units in kFanFirstTime + kFanTimeStep x (i - 1) seconds.
constexpr float kFanStep = 120.0f;
constexpr float kFanFirstTime = 0.5f;
constexpr float kFanTimeStep = 0.2f;
constexpr float kFanDelay = 0.0f;
constexpr float kRotation = 180.0f;
constexpr float kRotationTime = 0.5f;

constexpr const char* kSoundOnImage = "Sound-On.png";
constexpr const char* kSoundOffImage = "Sound-Off.png";
constexpr float kMusicOnVolume = 0.5f;
constexpr float kEffectsOnVolume = 1.0f;
constexpr float kMutedVolume = 0.0f;

// Unit of one design unit in each fan direction (1 down, 2 up, 3 right, 4 left), x in W/768 and
// y in H/1024.
constexpr Vec2 kDirectionUnits[] = {{0, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

Vec2 panelUnits(Vec2 design) {
    const engine::Size win = windowSize();
    return {design.x * win.width / design_space::kWidth, design.y * win.height / design_space::kHeight};
}

engine::MenuItemImage* soundButtonFor(bool musicOn, const engine::MenuItem::Callback& onTap) {
    const char* image = musicOn ? kSoundOnImage : kSoundOffImage;
    return engine::MenuItemImage::create(image, image, onTap);
}
}  // namespace

float panelButtonScale() {
    const engine::Size win = windowSize();
    return (win.width / design_space::kWidth + win.height / design_space::kHeight) / 2;
}

namespace settings_panel {
// Tap animations: scale-to steps in factors of s, run on the tapped button.
constexpr TapAnimation kBounce{{{0.5f, 0.3f}, {1.2f, 0.3f}, {1.0f, 0.2f}}, 3};
constexpr TapAnimation kPop{{{0.9f, 0.2f}, {1.0f, 0.2f}}, 2};
constexpr TapAnimation kShrink{{{0.5f, 0.2f}, {1.0f, 0.2f}}, 2};
constexpr TapAnimation kShrinkAndHold{{{0.5f, 0.3f}, {1.0f, 0.3f}, {1.0f, 0.2f}}, 3};
constexpr TapAnimation kStill{{}, 0};

// The difference table. Rows are indexed by tag; row 0 is unused.
const PanelVariant kMainMenuPanel{
    {700, 150},  // panel point
    2,           // up: open buttons at y 150, 270, 390, 510, 630
    false,       // the settings button does not turn
    {
        {},
        {"Setting-Button.png", kStill, false, nullptr, PanelReaction::None},    // 1 fan
        {"Rate-Us.png", kBounce, false, "RATE US", PanelReaction::RateUs},      // 2 rate us
        {kSoundOnImage, kBounce, false, nullptr, PanelReaction::SoundSwitch},   // 3 sound
        {"Share-Button.png", kShrink, true, nullptr, PanelReaction::ShareApp},  // 4 share
        {"More.png", kBounce, false, "More_games", PanelReaction::MoreGames},   // 5 more games
    },
};

const PanelVariant kInGamePanel{
    {60, 960},  // panel point
    3,          // right: open buttons at x 60, 180, 300, 420, 540
    true,       // the settings button turns by 180 degrees
    {
        {},
        {"Setting-Button.png", kStill, false, nullptr, PanelReaction::None},          // 1 fan
        {"Menu-Button.png", kPop, false, nullptr, PanelReaction::GoToMap},            // 2 Home
        {kSoundOnImage, kStill, false, nullptr, PanelReaction::SoundSwitch},          // 3 sound
        {"Share-Button.png", kShrink, false, nullptr, PanelReaction::ShareApp},       // 4 share
        {"More.png", kShrinkAndHold, false, "More_games", PanelReaction::MoreGames},  // 5 more games
    },
};
}  // namespace settings_panel

bool SettingsPanel::init() {
    if (!Layer::init()) return false;
    panel_item_count = kButtonCount;
    panel_direction = variant_.direction;
    for (int tag : kAddingOrder) addButton(tag, variant_.buttons[tag].image);
    return true;
}

void SettingsPanel::addButton(int tag, const char* image) {
    const float s = panelButtonScale();
    auto onTap = [this](engine::Ref* sender) { panel_clicked(sender); };
    engine::MenuItemImage* item = nullptr;
    if (tag == kSoundTag) {
        // Every build applies the process-wide switch again; muted music keeps playing at volume 0.
        auto& audio = engine::SimpleAudio::getInstance();
        if (is_music_on) {
            item = soundButtonFor(true, onTap);
            audio.setBackgroundMusicVolume(kMusicOnVolume);
            audio.setEffectsVolume(kEffectsOnVolume);
            audio.resumeBackgroundMusic();
        } else {
            audio.setEffectsVolume(kMutedVolume);
            audio.setBackgroundMusicVolume(kMutedVolume);
            item = soundButtonFor(false, onTap);
        }
    } else {
        item = engine::MenuItemImage::create(image, image, onTap);
    }
    item->setScale(tag == kSettingsTag ? kSettingsButtonScale * s : s);
    item->setTag(tag);
    panel_items[tag] = item;
    panel_menus[tag] = engine::Menu::create(item);
    panel_menus[tag]->setPosition(panelUnits(variant_.panelPoint));
    addChild(panel_menus[tag], kMenuZ);
}

void SettingsPanel::panel_clicked(engine::Ref* sender) {
    auto* button = static_cast<engine::MenuItemImage*>(sender);
    const int tag = button->getTag();
    panel_desable(0);
    scheduleOnce([this](float dt) { panel_enable(dt); }, kMenuLockTime, "panel_enable");
    playClick(kTapSound);
    if (tag == kSettingsTag) fan();
    if (tag > kSettingsTag && tag <= panel_item_count) react(button, variant_.buttons[tag]);
}

void SettingsPanel::fan() {
    panel_open = !panel_open;
    const float sign = panel_open ? 1.0f : -1.0f;
    if (variant_.rotatesSettingsButton)
        panel_items[kSettingsTag]->runAction(
            engine::Sequence::create({engine::DelayTime::create(kFanDelay),
                                      engine::RotateBy::create(kRotationTime, sign * kRotation)}));
    const Vec2 unit = kDirectionUnits[panel_direction];
    for (int i = 1; i <= panel_item_count; ++i) {
        const float distance = sign * kFanStep * static_cast<float>(i - 1);
        const float duration = kFanFirstTime + kFanTimeStep * static_cast<float>(i - 1);
        panel_menus[i]->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kFanDelay),
             engine::EaseBackOut::create(engine::MoveBy::create(duration, panelUnits(unit * distance)))}));
    }
}

void SettingsPanel::react(engine::MenuItemImage* button, const ButtonVariant& row) {
    if (row.secondTapSound) playClick(kTapSound);
    if (row.animation.count > 0) {
        const float s = panelButtonScale();
        std::vector<engine::FiniteTimeAction*> steps;
        for (int i = 0; i < row.animation.count; ++i)
            steps.push_back(
                engine::ScaleTo::create(row.animation.steps[i].duration, row.animation.steps[i].factor * s));
        button->runAction(engine::Sequence::create(steps));
    }
    if (row.logLine) engine::log("%s", row.logLine);
    switch (row.reaction) {
        case PanelReaction::RateUs:
            AdmobHelper::rateUs();
            break;
        case PanelReaction::SoundSwitch:
            switchSound(button);
            break;
        case PanelReaction::ShareApp:
            AdmobHelper::shareApp();
            break;
        case PanelReaction::MoreGames:
            AdmobHelper::moreGames();
            break;
        case PanelReaction::GoToMap:
            scheduleGoToMap();
            break;
        case PanelReaction::None:
            break;
    }
}

void SettingsPanel::switchSound(engine::MenuItemImage* button) {
    auto& audio = engine::SimpleAudio::getInstance();
    is_music_on = !is_music_on;
    const char* image = is_music_on ? kSoundOnImage : kSoundOffImage;
    button->setNormalImage(engine::Sprite::create(image));
    button->setSelectedImage(engine::Sprite::create(image));
    if (is_music_on) {
        audio.setEffectsVolume(kEffectsOnVolume);
        audio.setBackgroundMusicVolume(kMusicOnVolume);
        playClick(kTapSound);
    } else {
        audio.setEffectsVolume(kMutedVolume);
        audio.setBackgroundMusicVolume(kMutedVolume);
    }
}

void SettingsPanel::panel_desable(float) {
    for (int i = 1; i <= panel_item_count; ++i) panel_menus[i]->setEnabled(false);
}

void SettingsPanel::panel_enable(float) {
    for (int i = 1; i <= panel_item_count; ++i) panel_menus[i]->setEnabled(true);
}
