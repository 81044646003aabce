// Main menu: the layout table, the title rule and the touch handler's independent hit tests.
// Hit tests compare the corrected scene point with the sprites' boxes in the layer's own space.
#include "menus/HelloWorld.h"

#include <iterator>
#include <string>

#include "app/AdmobHelper.h"
#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "engine/platform/Language.h"
#include "engine/store/UserStore.h"
#include "menus/Baby_setting_panel.h"
#include "menus/LanguageSelection.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;

constexpr float kZoomStartScale = 2.0f;
constexpr float kZoomDuration = 0.5f;
constexpr float kMoreGamesDelay = 1.0f;
constexpr float kPlayTransition = 1.0f;
constexpr int kSettingsPanelZ = 5;
constexpr int kLanguagePopupZ = 5000;

// Titles are numbered 1 to 11; a stored choice outside that range counts as no choice.
constexpr int kFirstTitle = 1;
constexpr int kLastTitle = 11;
constexpr const char* kTitleImage = "Language_title_%d.png";

// Device language (ISO 639-1) to title number; any other language shows the English title.
struct DeviceTitleRow {
    const char* code;
    int title;
};
constexpr DeviceTitleRow kDeviceTitles[] = {
    {"ar", 1},   // Arabic
    {"zh", 2},   // Chinese
    {"en", 3},   // English
    {"fr", 4},   // French
    {"de", 5},   // German
    {"ja", 8},   // Japanese
    {"ko", 9},   // Korean
    {"ru", 10},  // Russian
    {"es", 11},  // Spanish
};
constexpr int kOtherLanguageTitle = 3;

// Endless two-step animation of a layout node: rock (rotate-to angles) or pulse (absolute scales).
enum class Motion { None, Rock, Pulse };
struct Animation {
    Motion motion;
    float first, second;  // degrees or absolute scales
    float stepTime;       // seconds per step
};
constexpr Animation kStill{Motion::None, 0, 0, 0};

// One row per node, in the order of adding (all at z-order 0). A null image is the title, whose
// image comes from the title rule and may be missing.
struct LayoutRow {
    engine::Sprite* HelloWorld::*member;
    const char* image;
    Vec2 position;
    float scale;  // times (sx, sy)
    Animation animation;
};
constexpr Animation kTitleRock{Motion::Rock, -3, 3, 0.5f};
constexpr Animation kPlayPulse{Motion::Pulse, 0.8f, 0.9f, 0.7f};
constexpr Animation kVideoPulse{Motion::Pulse, 0.9f, 1.0f, 0.7f};
constexpr Animation kLanguagePulse{Motion::Pulse, 1.0f, 1.1f, 0.7f};
const LayoutRow kLayout[] = {
    {&HelloWorld::background, "main_bg.png", {384, 512}, 1, kStill},                    // background
    {&HelloWorld::title, nullptr, {580, 862}, 0.9f, kTitleRock},                        // title
    {&HelloWorld::character, "main_char.png", {351.053711f, 468.072174f}, 1, kStill},   // character
    {&HelloWorld::play_button, "Play-Button.png", {550, 607}, 0.9f, kPlayPulse},        // Play
    {&HelloWorld::video_button, "video_ads_button.png", {80, 130}, 0.9f, kVideoPulse},  // video ad
    {&HelloWorld::language_button, "Multi_Button.png", {200, 130}, 1, kLanguagePulse},  // language
    {&HelloWorld::flower, "flower.png", {570.692932f, 216.485397f}, 1, kStill},         // flower
};

std::string titleImage(int number) {
    return numberedName(kTitleImage, number);
}

int deviceTitleNumber(const std::string& languageCode) {
    for (const DeviceTitleRow& row : kDeviceTitles)
        if (languageCode == row.code) return row.title;
    return kOtherLanguageTitle;
}

engine::Action* endlessAnimation(const Animation& a) {
    engine::FiniteTimeAction *first = nullptr, *second = nullptr;
    if (a.motion == Motion::Rock) {
        first = engine::RotateTo::create(a.stepTime, a.first);
        second = engine::RotateTo::create(a.stepTime, a.second);
    } else {
        first = engine::ScaleTo::create(a.stepTime, a.first);
        second = engine::ScaleTo::create(a.stepTime, a.second);
    }
    return engine::RepeatForever::create(engine::Sequence::create({first, second}));
}

int storedLanguage() {
    return engine::UserStore::getInstance().getIntegerForKey(store_keys::kLanguage);
}
}  // namespace

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    setScale(kZoomStartScale);
    runAction(engine::ScaleTo::create(kZoomDuration, 1.0f));
    scheduleOnce([this](float dt) { more_games(dt); }, kMoreGamesDelay, "more_games");
    setUpDesignSpace();
    setTopAnchor();

    for (const LayoutRow& row : kLayout) {
        engine::Sprite* sprite = nullptr;
        if (row.image) {
            sprite = engine::Sprite::create(row.image);
        } else {
            const int stored = storedLanguage();
            if (stored >= kFirstTitle && stored <= kLastTitle)
                lockopen(0.1f);
            else
                title =
                    engine::Sprite::tryCreate(titleImage(deviceTitleNumber(engine::currentLanguageCode())));
            sprite = title;
            if (!sprite) continue;  // no title image: the menu goes on without a title
        }
        this->*row.member = sprite;
        sprite->setPosition(design(row.position.x, row.position.y));
        sprite->setScale(row.scale * sx, row.scale * sy);
        if (row.animation.motion != Motion::None) sprite->runAction(endlessAnimation(row.animation));
        addChild(sprite);
    }

    addChild(Baby_setting_panel::create(), kSettingsPanelZ);

    startViewScaleChain(view_scale::kMainMenu);
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

void HelloWorld::lockopen(float) {
    engine::log("lockopen");
    engine::log("ID%d", LanguageID);
    title = engine::Sprite::tryCreate(titleImage(storedLanguage()));
}

void HelloWorld::more_games(float) {
    AdmobHelper::moreGames();
}

bool HelloWorld::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);

    if (language_button->getBoundingBox().containsPoint(touch_point)) {
        playClick("click.mp3");
        addChild(LanguageSelection::create(), kLanguagePopupZ);
    }
    if (play_button->getBoundingBox().containsPoint(touch_point)) {
        playClick("play_btn.mp3");
        engine::Director::getInstance()->replaceScene(
            engine::TransitionRadialCW::create(kPlayTransition, level_screen::createScene()));
    }
    if (video_button->getBoundingBox().containsPoint(touch_point)) videoButtonTapped();
    return true;
}

void HelloWorld::backAction() {
    AdmobHelper::exitDialog();
}
