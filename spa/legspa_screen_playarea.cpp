// The leg spa: its layout, icon and tool tables, and the step logic the tool machine calls back
// (tweezer, leg mask, wax strips, soap, shower, towel), with the three touch handlers in the order
// the screen walks its tools.
#include "spa/legspa_screen_playarea.h"

#include "app/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

using namespace spa_tools;
using engine::Vec2;
using Leg = legspa_screen_playarea;

namespace {

// ---- targets ----
constexpr Vec2 kHairAt[Leg::kHairCount] = {
    // long hair k, and water drop k on it
    {131.415726f, 684.715759f}, {136.407471f, 620.820923f}, {136.407471f, 556.926086f},
    {143.396011f, 495.027954f}, {171.349976f, 626.811096f}, {175.343399f, 546.942505f},
    {254.213593f, 638.791321f}, {308.124847f, 570.903076f}, {270.187317f, 570.903076f},
    {325.096954f, 500.019745f},
};
// The index matters as well as the place: applyToolEffect pairs bubble k with water drop k when
// the shower washes it, for k below kDropCount. Reordering these rows changes which drop appears
// with which bubble.
constexpr Vec2 kBubbleAt[Leg::kBubbleCount] = {
    {146.391083f, 729.641846f}, {130.417343f, 672.735474f}, {125.425591f, 609.838989f},  // 1-3
    {125.425591f, 550.935913f}, {124.427208f, 490.036133f}, {190.318756f, 718.659912f},  // 4-6
    {181.333542f, 661.75354f},  {174.345062f, 599.855408f}, {172.348328f, 541.950684f},  // 7-9
    {162.364777f, 477.057495f}, {247.225113f, 709.674683f}, {231.251389f, 651.769958f},  // 10-12
    {280.170898f, 651.769958f}, {248.223465f, 601.852112f}, {300.138031f, 588.873474f},  // 13-15
    {275.179108f, 543.947449f}, {332.085449f, 534.962219f}, {309.12323f, 493.031219f},   // 16-18
    {361.037811f, 479.05423f},  {140.400925f, 441.116669f},                              // 19-20
};

// ---- layout, in the order the nodes are added ----
enum class Kind { Single, Hairs, Bubbles, Drops, ToolSprite, Marker, Carried };
// Transparent nodes are present with opacity 0 and are revealed by raising it, as fillMask and
// peelStrip do. Hidden nodes are switched on with setVisible, as placeStrip does.
enum class Start { Shown, Transparent, Hidden };
// One entry of the layout table, read by buildLayout according to its kind. A Single row needs
// both an image and a member, since the member pointer is dereferenced without a null check. Tool
// rows use only the tool number; their image, scale and z here are not read.
struct LayoutRow {
    Kind kind;
    const char* image;
    Vec2 at;      // design units
    float scale;  // times (sx, sy)
    int z;
    Start start;
    engine::Sprite* Leg::*member;  // Single rows
    int tool;                      // tool rows
};
constexpr int kNone = kNoTool;
// clang-format off
const LayoutRow kLayout[] = {
    {Kind::Single, "leg_spa_bg_orvalith.png", {384, 512}, 1, 0, Start::Shown, &Leg::background, kNone},
    {Kind::Single, "Leg_spa_leg_orvalith.png", {247.225113f, 575.894836f}, 1, 0, Start::Shown, &Leg::legs, kNone},
    {Kind::Single, "L_Leg_Hair_orvalith.png", {153.379578f, 576.893188f}, 1, 0, Start::Shown, &Leg::left_hair, kNone},
    {Kind::Single, "R_Leg_Hair_orvalith.png", {297.142944f, 561.917847f}, 1, 0, Start::Shown, &Leg::right_hair, kNone},
    {Kind::Hairs, "Long_Hairorvalith.png", {}, 1, 0, Start::Shown, nullptr, kNone},
    {Kind::Single, "L_Leg_afterwax_left_leg_orvalith.png", {151.382843f, 583.881714f}, 1, 0, Start::Transparent, &Leg::left_afterwax, kNone},
    {Kind::Single, "R_Leg_afterwax_orvalith.png", {289.156128f, 577.891602f}, 1, 0, Start::Transparent, &Leg::right_afterwax, kNone},
    {Kind::Single, "right_leg_mask_1orvalith.png", {292.151184f, 632.801208f}, 1, 0, Start::Transparent, &Leg::right_mask, kNone},
    {Kind::Single, "left_leg_mask_1orvalith.png", {161.366425f, 596.860352f}, 1, 0, Start::Transparent, &Leg::left_mask, kNone},
    {Kind::Single, "leg_wax_anim1_orvalith.png", {107.455162f, 5850.878479f}, 1, 0, Start::Hidden, &Leg::left_strip_on_leg, kNone},
    {Kind::Single, "right_leg_wax_anim1_orvalith.png", {299.139679f, 6150.829163f}, 1, 0, Start::Hidden, &Leg::right_strip_on_leg, kNone},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kWax},  // left strip tool
    {Kind::Single, "right_leg_wax_anim1_orvalith.png", {1590.369705f, 520.985229f}, 1, 0, Start::Shown, &Leg::right_strip_tool, kNone},
    {Kind::Bubbles, "leg_spa_Bubble_orvalith.png", {}, 0, 0, Start::Shown, nullptr, kNone},
    {Kind::Single, "panel_orvalith.png", {384.998352f, 69.727859f}, 1, 0, Start::Shown, &Leg::bottom_bar, kNone},
    {Kind::Drops, "Water_Drop.png", {}, 0, 0, Start::Shown, nullptr, kNone},
    {Kind::Marker, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kSoap},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kSoap},
    {Kind::Marker, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kShower},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kShower},
    {Kind::Carried, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kShower},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kTowel},
    {Kind::Marker, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kTweezer},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kTweezer},
    {Kind::Marker, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kLegMask},
    {Kind::ToolSprite, nullptr, {}, 1, 0, Start::Shown, nullptr, Leg::kLegMask},
};
// clang-format on
constexpr Vec2 kDropMadeAt{2000, 2000};  // unscaled, before they are put on the hairs

// ---- tool panel: two pages of three ----
enum Icon { kTweezerIcon, kLegMaskIcon, kWaxIcon, kSoapIcon, kSoapIconTop, kShowerIcon, kTowelIcon };
// Entries are looked up through the Icon enum, so both must keep the same order. The soap has two
// entries: one is tested for touches and the other pulses. Page 1 rows put 768, twice the
// background's centre x of 384, in the first pair and the icon's place within its page in the
// second: 140.4, 415.9 and 665.5, close to the 140, 415 and 665 of page 0.
const SpaIconRow kIcons[] = {
    {"tweezer_panel_orvalith.png", {{140, 100}}, Leg::kTweezer},                  // page 0
    {"Leg_Mask_tool_orvalith.png", {{415, 100}}, Leg::kLegMask},                  //
    {"WX_pannel_orvalith.png", {{665, 100}}, Leg::kWax},                          //
    {"sop_01_orvalith.png", {{768, 80}, {140.399704f, 0}}, Leg::kSoap},           // page 1: tested
    {"sop_02_orvalith.png", {{768, 100}, {140.399704f, 0}}, Leg::kSoap},          // pulses, leaves
    {"shower_panel_orvalith.png", {{768, 130}, {415.948761f, 0}}, Leg::kShower},  //
    {"Towel-button_orvalith.png", {{768, 100}, {665.53717f, 0}}, Leg::kTowel},    //
};

// ---- tools ----
constexpr SpaPoint kPark{{1000, 512}};
// The same point as the right strip tool's layout row, so both strips wait at one spot to the
// right of the 768-wide design area.
constexpr SpaPoint kStripPark{{1590.369705f, 520.985229f}};
constexpr SpaPoint kWork{{630, 512}};
constexpr SpaPoint kSoapWork{{580, 512}};
constexpr SpaPoint kUpOut{{154.376724f, -2000}};
constexpr SpaPoint kTowelOut{{665.53717f, -2000}};
constexpr SpaPoint kShowerMarkerStart{{414.948761f, -2000}};
constexpr SpaPoint kShowerMarkerOut{{414.948761f, 512}};
constexpr int kToolZ = 500;
// Level with the layout nodes at z 0, where the order of kLayout decides what covers what; tools
// at kToolZ are above them all.
constexpr int kLowZ = 0;             // the wax strips and the soap
constexpr Vec2 kPinOffset{-80, 20};  // unscaled, tweezer and leg mask markers
constexpr const char* kPin = "Spa_pimple_orvalith.png";
constexpr const char* kStar = "1471709227_Star Red.png";
constexpr const char* kCheer = "ohwow.mp3";
constexpr float kLock = 1.0f;
constexpr float kLastLock = 0.8f;
constexpr float kGlideBack = 1.0f;
constexpr float kSlideBack = 0.5f;

using P = DonePart;
// clang-format off
// The tweezer and the leg mask: a hidden pin marker that glides back with them.
constexpr SpaToolSprite kPinSprite{.z = kToolZ, .park = kPark, .workPoint = kWork, .clickOnTouchDown = true};
constexpr SpaMarker kPinMarker{.image = kPin, .scale = 0.8f, .z = kToolZ, .start = kPark, .donePark = kPark,
                               .atRelease = Follow::GlideToTool};
// The home is also the work point of these two tools, so letting go sends them back to where they
// were first brought in.
constexpr SpaRelease kPinRelease{.home = kWork, .seconds = kGlideBack, .stopActions = true};
// The nextTool fields chain the steps: tweezer, leg mask, wax strips, soap, shower, towel. The
// towel names no next tool and lists OpenPanel where the others list PulseNext. Only the leg mask
// and the shower list Extras, which are the two cases stepExtras handles. The wax row has no
// marker, end or release data because the touch handlers and placeStrip drive it. Designated
// initializers must follow the declaration order of the fields, and a field left out takes its
// default.
const SpaToolRow kTools[Leg::kToolCount] = {
    {.name = "tweezer", .testedIcon = kTweezerIcon, .pulseIcon = kTweezerIcon, .offeredFromStart = true,
     .markerOffset = kPinOffset, .nextTool = Leg::kLegMask,
     .kind = {.image = "tweezer_1orvalith.png", .sprite = kPinSprite, .marker = kPinMarker,
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::LockInput},
                      .park = kPark, .stopActions = true, .cheer = kCheer, .lockDelay = kLock},
              .release = kPinRelease}},
    {.name = "leg mask", .testedIcon = kLegMaskIcon, .pulseIcon = kLegMaskIcon, .markerOffset = kPinOffset,
     .nextTool = Leg::kWax,
     .kind = {.image = "Leg_Mask_tool_orvalith.png", .sprite = kPinSprite, .marker = kPinMarker,
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::LockInput, P::Extras},
                      .park = kUpOut, .stopActions = true, .cheer = kCheer, .lockDelay = kLock},
              .release = kPinRelease}},
    // The wax strips: the machine offers them and glides the left strip in; the screen does the rest.
    {.name = "wax strips", .testedIcon = kWaxIcon, .pulseIcon = kWaxIcon, .nextTool = Leg::kSoap,
     .kind = {.image = "leg_wax_anim1_orvalith.png",
              .sprite = {.z = kLowZ, .park = kStripPark, .workPoint = kWork}}},
    {.name = "soap", .testedIcon = kSoapIcon, .pulseIcon = kSoapIconTop, .nextTool = Leg::kShower,
     .kind = {.image = "sop_03_orvalith.png", .pulseIconLeavesPanel = true, .testedIconStops = true,
              .sprite = {.z = kLowZ, .park = kPark, .workPoint = kSoapWork},
              .marker = {.image = kStar, .z = kLowZ, .start = kPark, .donePark = kUpOut,
                         .atRelease = Follow::JumpToTool},
              .loop = {.sound = "Cream_playing.mp3", .onEveryMove = true},
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput,
                               P::IconBack},
                      .park = kUpOut, .cheer = kCheer},
              .release = {.home = kSoapWork, .seconds = kSlideBack}}},
    {.name = "shower", .testedIcon = kShowerIcon, .pulseIcon = kShowerIcon, .nextTool = Leg::kTowel,
     .kind = {.image = "shower_orvalith.png",
              .sprite = {.z = kToolZ, .park = kPark, .anchor = {0.5f, 0.8f}, .workPoint = kWork},
              .marker = {.image = kStar, .scale = 0.6f, .z = kToolZ, .start = kShowerMarkerStart,
                         .donePark = kShowerMarkerOut},
              .carried = {.particle = "shower_particle.plist", .start = kPark, .z = kToolZ,
                          .offset = {-40, -20}, .jumpsOnDown = true, .donePark = kPark,
                          .atRelease = Follow::QuickMoveToTool, .releaseOffset = {500000, 0}},
              .loop = {.sound = "shower.mp3", .stopEffectsFirst = true, .onEveryMove = true},
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput,
                               P::Extras},
                      .park = kPark, .cheer = "cool.mp3", .unscheduleFirst = true, .offerState = 100},
              .release = {.home = kWork, .seconds = kGlideBack}}},
    {.name = "towel", .testedIcon = kTowelIcon, .pulseIcon = kTowelIcon,
     .kind = {.image = "Towel-use_orvalith.png", .sprite = {.z = kToolZ, .park = kPark, .workPoint = kWork},
              .loop = {.sound = "towel_playing.mp3", .stopEffectsFirst = true, .onEveryMove = true},
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::OpenPanel, P::Particle, P::LockInput},
                      .park = kTowelOut, .cheer = "nice1.mp3", .lockDelay = kLastLock},
              .release = {.home = kSoapWork, .seconds = kSlideBack}}},
};
// clang-format on
const SpaToolTable kTable{kTools, Leg::kToolCount, kIcons, static_cast<int>(std::size(kIcons))};

// ---- step numbers ----
constexpr int kSettingsZ = 5;
// Leg mask: +5 per move event; above 199 it is full.
constexpr int kMaskStep = 5;
// Opacity climbs 5, 10, and so on to 195, and the 40th move event gives 200, which is above 199
// and jumps to kFull. A mask therefore needs 40 move events in contact.
constexpr int kMaskNearlyFull = 199;
constexpr uint8_t kFull = 255;
// Wax strips.
constexpr Vec2 kStripAway{20000, 2000};    // unscaled, a placed strip tool
// Far outside the screen, so a peeled layer disappears from view without being removed; the member
// pointers to these sprites stay in use.
constexpr Vec2 kPeeledAway{20000, 20000};  // unscaled, a peeled strip with its mask and hair
// The layout creates the strips with the same x but with y near 5850 and 6150, out of reach.
// stepExtras moves them here when the leg mask is done, and until then placeStrip finds nothing to
// overlap.
constexpr Vec2 kLeftStripOnLeg{107.455162f, 585.878479f};
constexpr Vec2 kRightStripOnLeg{299.139679f, 615.829163f};
constexpr const char* kPeelFrames[] = {"leg_wax_anim1_orvalith.png", "leg_wax_anim2_orvalith.png",
                                       "leg_wax_anim3_orvalith.png", "leg_wax_anim4_orvalith.png",
                                       "leg_wax_anim5_orvalith.png"};
// Seconds per frame: five frames take 2.5 seconds, with the fifth starting at 2.0.
constexpr float kPeelFrame = 0.5f;
// Matches the start of the fifth peel frame, so the left strip leaves as its last picture appears.
constexpr float kPeelDelay = 2.0f;  // mask and hair layers, and the left strip
// Equals the full 2.5 seconds of the peel animation, so the right strip shows its last frame for
// the whole half second before it leaves.
constexpr float kRightStripDelay = 2.5f;
constexpr float kPeelMove = 0.1f;
// Doubles as a flag: peelStrip sets this opacity, and offerSoapOnceWaxed compares against the
// exact value to learn that a leg is waxed. Another write to the opacity of an afterwax layer
// would break that test.
constexpr uint8_t kWaxed = 250;
constexpr float kStripGlide = 1.0f;
constexpr float kPageLock = 1.0f;
// Soap, shower, towel.
constexpr float kBubbleGrow = 1.0f;
constexpr float kBubbleWash = 0.5f;
constexpr float kDropGrow = 0.5f;
constexpr float kDropDry = 0.5f;

// Builds a new animation from image files, with each frame shown for perFrame seconds. The caller
// hands it to an Animate action, and the names are read only during the call.
engine::Animation* frames(const char* const* names, size_t count, float perFrame) {
    engine::Animation* animation = engine::Animation::create();
    for (size_t i = 0; i < count; ++i) animation->addSpriteFrameWithFile(names[i]);
    animation->setDelayPerUnit(perFrame);
    return animation;
}

// Compares axis-aligned bounding boxes, not pixels, so transparent image corners count as contact.
// The node's box is in its parent's space, and the box passed in must be in the same space.
bool overlaps(const engine::Rect& box, const engine::Node* node) {
    return box.intersectsRect(node->getBoundingBox());
}
// Exact on both axes, so a sprite still partway through a scale action does not count as having
// arrived.
bool scaledTo(const engine::Node* node, float scale) {
    return node->getScaleX() == scale && node->getScaleY() == scale;
}
}  // namespace

// The base gets its table here, before init builds any node. The table is a file-level constant
// and so outlives each screen that uses it.
legspa_screen_playarea::legspa_screen_playarea() : SpaToolMachine(kTable) {}

// Sets up the screen in dependent steps: the design space comes before buildLayout, which needs
// sx, sy and design(). If the base layer fails to initialise, nothing is built and false is
// returned.
bool legspa_screen_playarea::init() {
    if (!Layer::init()) return false;
    // The dispatcher belongs to the Director and is shared between screens, so a disabled state
    // would otherwise carry over into this one.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
    reenable_delay = 1.0f;
    setTopAnchor();
    setUpDesignSpace();
    buildLayout();
    TOOL_PANEL(1.0f);
    settings = Setting_Playarea::create();
    // Kept as well as the settings member because settingsPanel() returns this pointer.
    Setting_Playarealeg = settings;
    addChild(settings, kSettingsZ);
    startViewScaleChain(view_scale::kLegSpa);
    registerTouchListener();
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    registerKeyListener();
    startParticleSweep();
    return true;
}

// Walks kLayout from top to bottom and creates a sprite, a group of sprites or a tool part for
// each row. Nodes with the same z are stacked in the order they are added, so moving a row changes
// what it covers: the afterwax layers, for example, come before the masks and strips that must
// hide them.
void legspa_screen_playarea::buildLayout() {
    // Expects a position that is already in screen units, while the scale is still a design value
    // and is multiplied here. A row scale of 0 gives 0 on both axes, which is how bubbles and
    // drops start out invisible.
    auto sprite = [this](const char* image, Vec2 at, float scale, int z) {
        engine::Sprite* s = engine::Sprite::create(image);
        s->setPosition(at);
        s->setScale(scale * sx, scale * sy);
        addChild(s, z);
        return s;
    };
    for (const LayoutRow& row : kLayout) {
        switch (row.kind) {
            case Kind::Single: {
                engine::Sprite* s = sprite(row.image, design(row.at.x, row.at.y), row.scale, row.z);
                if (row.start == Start::Transparent) s->setOpacity(0);
                if (row.start == Start::Hidden) s->setVisible(false);
                // Stores the sprite in the field the row names, so a new Single row needs no code
                // here, only a field in the class.
                this->*row.member = s;
                break;
            }
            case Kind::Hairs:
                for (int k = 0; k < kHairCount; ++k)
                    long_hairs[k] = sprite(row.image, design(kHairAt[k].x, kHairAt[k].y), row.scale, row.z);
                break;
            case Kind::Bubbles:
                for (int k = 0; k < kBubbleCount; ++k)
                    bubbles[k] = sprite(row.image, design(kBubbleAt[k].x, kBubbleAt[k].y), row.scale, row.z);
                break;
            case Kind::Drops:
                // Drops share the hair positions, so kDropCount must not exceed kHairCount or this
                // would read past the end of kHairAt.
                for (int k = 0; k < kDropCount; ++k) {
                    water_drops[k] = sprite(row.image, kDropMadeAt, row.scale, row.z);
                    water_drops[k]->setPosition(design(kHairAt[k].x, kHairAt[k].y));
                }
                break;
            // For the wax row this makes the left strip, later reached as tool(kWax); the right
            // strip is an ordinary sprite from a Single row.
            case Kind::ToolSprite:
                buildToolSprite(row.tool);
                break;
            case Kind::Marker:
                buildMarker(row.tool);
                break;
            case Kind::Carried:
                buildCarried(row.tool);
                break;
        }
    }
}

void legspa_screen_playarea::backAction() {
    level_screen::returnThroughRadialWipe();
}

SettingsPanel* legspa_screen_playarea::settingsPanel() const {
    return Setting_Playarealeg;
}

// ---- handlers ----

bool legspa_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = correctedTouchPoint(touch);
    touchDownTool(kTweezer, p);
    touchDownTool(kLegMask, p);
    // Only marks the strip as held; onTouchesMoved does the dragging.
    if (tool(kWax)->getBoundingBox().containsPoint(p)) {
        playClick(kClick);
        left_strip_state = kStripHeld;
    }
    if (right_strip_tool->getBoundingBox().containsPoint(p)) {
        playClick(kClick);
        right_strip_state = kStripHeld;
    }
    // Peeling needs both strips on the legs. The right strip reaches kPageTurned only after it has
    // been placed, so this state covers both its placement and the page change. Both calls are
    // made on each touch, and peelStrip ignores the strip that does not contain the point.
    if (left_strip_state == kStripPlaced && right_strip_state == kPageTurned) {
        peelStrip(left_strip_on_leg, left_mask, left_hair, left_afterwax, kPeelDelay, p);
        peelStrip(right_strip_on_leg, right_mask, right_hair, right_afterwax, kRightStripDelay, p);
    }
    // Runs after the peeling, so the touch that peels the second strip also offers the soap.
    offerSoapOnceWaxed();
    touchDownTool(kSoap, p);
    touchDownTool(kShower, p);
    touchDownTool(kTowel, p);
    // The icons live in the tool layer, which has its own coordinates, so the point is converted
    // before they are tested.
    const Vec2 inPanel = toToolLayer(p);
    for (int t = 0; t < kToolCount; ++t) touchIcon(t, inPanel);
    // Claims the touch; without this the later move and end events would not be delivered to this
    // listener.
    return true;
}

// Drags whatever is held and moves the wax step forward: the left strip lands, the right strip
// glides in, the right strip lands, and the panel turns to the next page.
void legspa_screen_playarea::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touch->getLocation();
    dragTool(kTweezer, p);
    dragTool(kLegMask, p);
    if (left_strip_state == kStripHeld) {
        placeStrip(tool(kWax), left_strip_state, left_strip_on_leg, p);
        // placeStrip changes the state through its reference, so this sees a landing in the same
        // event. The block is skipped once the state is no longer kStripHeld, so one landing
        // starts one glide.
        if (left_strip_state == kStripPlaced) right_strip_tool->runAction(glide(kStripGlide, place(kWork)));
    }
    if (right_strip_state == kStripHeld)
        placeStrip(right_strip_tool, right_strip_state, right_strip_on_leg, p);
    // The placed state of the right strip lasts only until this check. Moving on to kPageTurned at
    // once keeps further move events from advancing the page again, and it opens the peeling
    // branch in onTouchBegan.
    if (right_strip_state == kStripPlaced) {
        right_strip_state = kPageTurned;
        advancePage();
        lockSpaInput(kPageLock, false);
    }
    dragTool(kSoap, p);
    dragTool(kShower, p);
    dragTool(kTowel, p);
}

void legspa_screen_playarea::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    // The wax tool is left out because its row has no release data; its strips are handled in the
    // began and moved handlers.
    for (int t : {kTweezer, kLegMask, kSoap, kShower, kTowel}) releaseTool(t);
    logTouchUp(touch);
}

// ---- steps ----

void legspa_screen_playarea::applyToolEffect(int t) {
    const engine::Rect contact = contactBox(t);
    const float full = (sx + sy) / 2;
    switch (t) {
        case kTweezer:
            pluckHair();
            break;
        case kLegMask:
            fillMask();
            break;
        case kSoap:
            for (engine::Sprite* bubble : bubbles)
                if (overlaps(contact, bubble)) scaleToward(bubble, kBubbleGrow, full, full);
            break;
        case kShower:
            for (int k = 0; k < kBubbleCount; ++k) {
                // Drops are grown by index and not by contact: washing bubble 0 grows drop 0,
                // which sits on hair 0. Bubbles from kDropCount upward only shrink.
                if (!overlaps(contact, bubbles[k])) continue;
                scaleToward(bubbles[k], kBubbleWash, 0, 0, true);
                if (k < kDropCount) scaleToward(water_drops[k], kDropGrow, full, full);
            }
            break;
        case kTowel:
            for (engine::Sprite* drop : water_drops)
                if (overlaps(contact, drop)) scaleToward(drop, kDropDry, 0, 0);
            break;
        default:
            break;
    }
}

// Removes the first hair in array order that the tweezer touches. Setting the scale to 0 both
// hides it and marks it as plucked for isStepDone.
void legspa_screen_playarea::pluckHair() {
    startSnipping(tool(kTweezer));
    const engine::Rect contact = contactBox(kTweezer);
    for (engine::Sprite* hair : long_hairs) {
        if (!overlaps(contact, hair)) continue;
        engine::SimpleAudio::getInstance().stopAllEffects();
        hair->setScale(0);
        hair_cut_particle_method(0.1f);
        return;  // one hair per move event
    }
}

// The argument is ignored. The burst appears at the tweezer's contact marker, not at the centre of
// the hair.
void legspa_screen_playarea::hair_cut_particle_method(float) {
    addParticle(kPluckParticle, tools[kTweezer].contact_marker->getPosition(), 0);
}

// Raises the opacity of one mask per move event. When the contact box touches both masks, the
// right one is chosen.
void legspa_screen_playarea::fillMask() {
    const engine::Rect contact = contactBox(kLegMask);
    engine::Sprite* mask = overlaps(contact, right_mask)  ? right_mask
                           : overlaps(contact, left_mask) ? left_mask
                                                          : nullptr;
    // Leaving early on a full mask also keeps the sum below from passing 255 and wrapping in the
    // cast: a mask that gets past this line is at 195 at most, so the result is at most 200.
    if (!mask || mask->getOpacity() == kFull) return;
    engine::log("intersects....");
    const int raised = mask->getOpacity() + kMaskStep;
    mask->setOpacity(static_cast<uint8_t>(raised));
    if (raised > kMaskNearlyFull) {
        engine::log("opacity increase....");
        // Lands on exactly kFull, the value isStepDone compares with.
        mask->setOpacity(kFull);
        engine::SimpleAudio::getInstance().stopAllEffects();
    }
}

// Works out the answer from the sprites each time, with no counters to keep in step. The wax step
// falls to the default and gives false; its end is detected by offerSoapOnceWaxed.
bool legspa_screen_playarea::isStepDone(int t) {
    switch (t) {
        case kTweezer:
            for (const engine::Sprite* hair : long_hairs)
                if (!scaledTo(hair, 0)) return false;
            return true;
        case kLegMask:
            return left_mask->getOpacity() == kFull && right_mask->getOpacity() == kFull;
        case kSoap:
            for (const engine::Sprite* bubble : bubbles)
                if (!scaledTo(bubble, 1)) return false;
            return true;
        // Bubbles are created at scale 0, so this is also true before the soap has been used. The
        // answer has meaning only after the soap step, and the same goes for the towel and the
        // drops that the shower grows.
        case kShower:
            for (const engine::Sprite* bubble : bubbles)
                if (!scaledTo(bubble, 0)) return false;
            return true;
        case kTowel:
            for (const engine::Sprite* drop : water_drops)
                if (!scaledTo(drop, 0)) return false;
            return true;
        default:
            return false;
    }
}

// Extra work at the end of a step. The leg mask brings the hidden strip targets within reach for
// the wax step, and the shower removes the waxed look from the legs.
void legspa_screen_playarea::stepExtras(int t) {
    switch (t) {
        case kLegMask:
            left_strip_on_leg->setPosition(design(kLeftStripOnLeg.x, kLeftStripOnLeg.y));
            right_strip_on_leg->setPosition(design(kRightStripOnLeg.x, kRightStripOnLeg.y));
            break;
        case kShower:
            engine::log("water... drop....");
            // Hides the layer but leaves its opacity at kWaxed, so offerSoapOnceWaxed still counts
            // both legs as waxed afterwards.
            left_afterwax->setVisible(false);
            right_afterwax->setVisible(false);
            break;
        default:
            break;
    }
}

// Moves a held strip to the finger and, once it overlaps its target on the leg, swaps the two: the
// target becomes visible and the tool is sent away. The target is tested while still invisible,
// since visibility does not affect its bounding box.
void legspa_screen_playarea::placeStrip(engine::Sprite* stripTool, int& state, engine::Sprite* onLeg,
                                        Vec2 p) {
    stripTool->setPosition(p);
    if (!overlaps(stripTool->getBoundingBox(), onLeg)) return;
    state = kStripPlaced;
    onLeg->setVisible(true);
    stripTool->setPosition(kStripAway);
    // A glide that is still running would otherwise go on setting the position and bring the strip
    // tool back into view.
    stripTool->stopAllActions();
}

// Starts the peel for one leg if the point is on its strip. The animation and the delayed moves
// run side by side, and the mask and hair leave after kPeelDelay while the strip uses its own
// delay.
void legspa_screen_playarea::peelStrip(engine::Sprite* onLeg, engine::Sprite* mask, engine::Sprite* hair,
                                       engine::Sprite* afterwax, float stripDelay, Vec2 p) {
    if (!onLeg->getBoundingBox().containsPoint(p)) return;
    onLeg->runAction(engine::Animate::create(frames(kPeelFrames, std::size(kPeelFrames), kPeelFrame)));
    // Returns a new sequence on each call, because an action object can run on only one node at a
    // time.
    auto away = [](float delay) {
        return engine::Sequence::create(
            {engine::DelayTime::create(delay), engine::MoveTo::create(kPeelMove, kPeeledAway)});
    };
    onLeg->runAction(away(stripDelay));
    mask->runAction(away(kPeelDelay));
    hair->runAction(away(kPeelDelay));
    // Set at once and not after the delay: the mask and strip still cover this layer, so it comes
    // into view when they move off, and offerSoapOnceWaxed can see the leg as waxed within the
    // same touch.
    afterwax->setOpacity(kWaxed);
}

// Ends the wax step in place of the machine. It is called on each touch and does nothing until
// both legs have been peeled, in whichever order.
void legspa_screen_playarea::offerSoapOnceWaxed() {
    if (left_afterwax->getOpacity() != kWaxed || right_afterwax->getOpacity() != kWaxed) return;
    // Both opacities stay at kWaxed from then on, so this check is what stops later touches from
    // repeating the cheer and the offer once the soap is no longer waiting.
    if (tools[kSoap].offer_state != kWaiting) return;
    playClick(kCheer);
    offerTool(kSoap);
}
