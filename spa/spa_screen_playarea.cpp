// Face spa: the layout table, the fifteen steps as tool rows of the spa tool machine, the per-move
// effects and done tests, the cucumber offers and the two timed step ends.
#include "spa/spa_screen_playarea.h"

#include <array>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

using namespace spa_tools;
using engine::Vec2;
using Spa = spa_screen_playarea;

namespace {
constexpr SpaPoint at(float x, float y) {
    return {{x, y}};
}
constexpr SpaPoint rawAt(float x, float y) {
    return {{0, 0}, {x, y}};
}

constexpr SpaPoint kPark = at(1000, 512);  // every tool waits here, right of the view
constexpr SpaPoint kWorkPoint = at(630, 512);
constexpr SpaPoint kPaintWorkPoint = at(580, 512);  // soap and masks glide in here
constexpr SpaPoint kShortHome = at(580, 512);       // home of the 0.5 s release glides
constexpr SpaPoint kSteamStart{{1000, 512}, {0, -200}};
constexpr SpaPoint kPaintDonePark = at(154.376724f, -2000);
constexpr SpaPoint kTowelDonePark = at(665.53717f, -2000);
constexpr SpaPoint kShowerMarkerStart = at(414.948761f, -2000);
constexpr SpaPoint kShowerMarkerDonePark = at(414.948761f, 512);
constexpr SpaPoint kFarAway = rawAt(2000, 2000);
constexpr float kShortGlide = 0.5f;
constexpr float kLongGlide = 1.0f;
constexpr float kLiteralLock = 0.8f;
constexpr int kFaceZ = 0;
constexpr int kToolZ = 500;
constexpr int kSteamZ = 501;
constexpr int kPanelZ = 5;
constexpr float kPulseLow = 0.9f;
constexpr float kPulseHigh = 1.0f;
constexpr float kCucumberPulseHigh = 1.1f;  // the cucumber and steamer icons swell a little more

constexpr const char* kMarkerStar = "1471709227_Star Red.png";
constexpr const char* kMarkerDot = "Spa_pimple_orvalith.png";
constexpr const char* kCreamLoop = "Cream_playing.mp3";

// ---- Tool panel: icons on tool_layer in the order they are added, in the layer's coordinates.
// Page 1 scales only its page offset 768; the other pages scale the whole point.
constexpr SpaIconRow kIcons[Spa::kIconCount] = {
    {"sop_01_orvalith.png", at(140.399704f, 60), Spa::kSoap},                              // soap: tested
    {"sop_02_orvalith.png", at(140.399704f, 80), Spa::kSoap},                              // soap: pulses
    {"shower_panel_orvalith.png", at(415.948761f, 100), Spa::kShower1},                    // shower 1
    {"Towel-button_orvalith.png", at(665.53717f, 90), Spa::kTowel1},                       // towel 1
    {"Blackheads-button_orvalith.png", {{768, 100.549347f}, {145, 0}}, Spa::kBlackheads},  // page 1
    {"pimpleRemover_panel_orvalith.png", {{768, 100}, {415, 0}}, Spa::kPimpleRemover},     // page 1
    {"tweezer_panel_orvalith.png", {{768, 100}, {665, 0}}, Spa::kTweezer},                 // page 1
    {"Spa_panelMask_02_orvalith.png", at(1681, 100), Spa::kMask1},                         // mask 1: tested
    {"Spa_panelMask_03_orvalith.png", at(1696, 100), Spa::kMask1},                         // mask 1: pulses
    {"shower_panel_orvalith.png", at(1951, 100), Spa::kShower2},                           // shower 2
    {"Towel-button_orvalith.png", at(2201, 100), Spa::kTowel2},                            // towel 2
    {"Spa_panelMask_orvalith.png", at(2449, 100), Spa::kMask2},                            // mask 2: tested
    {"Spa_panelMask02_orvalith.png", at(2464, 100), Spa::kMask2},                          // mask 2: pulses
    {"shower_panel_orvalith.png", at(2719, 100), Spa::kShower3},                           // shower 3
    {"Towel-button_orvalith.png", at(2969, 100), Spa::kTowel3},                            // towel 3
    {"Plate_orvalith.png", at(3222, 100.416504f), kNoTool},                   // plate: never tested
    {"cucumber_panel_01_orvalith.png", at(3182, 110.416504f), Spa::kSlice1},  // cucumber 1
    {"cucumber_panel_02_orvalith.png", at(3257, 110.416504f), Spa::kSlice2},  // cucumber 2
    {"Steamer_panel_orvalith.png", at(3472, 130), Spa::kSteamer},             // steamer
    {"Towel-button_orvalith.png", at(3737, 100), Spa::kTowel4},               // towel 4
};

// ---- Tools. Every row starts from the common one and states what sets it apart.
constexpr SpaToolRow commonTool(const char* name, const char* image, int icon, int pulseIcon, int next) {
    SpaToolRow r{};
    r.name = name;
    r.image = image;
    r.z = kToolZ;
    r.park = kPark;
    r.testedIcon = icon;
    r.pulseIcon = pulseIcon;
    r.pulseLow = kPulseLow;
    r.pulseHigh = kPulseHigh;
    r.workPoint = kWorkPoint;
    r.clickOnTouchDown = true;
    r.markerScale = 1;
    r.markerZ = kToolZ;
    r.markerStart = kPark;
    r.donePark = kPark;
    r.markerDonePark = kPark;
    r.carriedDonePark = kPark;
    r.lockDelay = kReenableDelay;
    r.nextTool = next;
    r.doneOfferState = kTaken;
    r.home = kWorkPoint;
    r.homeSeconds = kLongGlide;
    return r;
}

template <size_t N>
constexpr void setDone(SpaToolRow& r, const DonePart (&parts)[N]) {
    static_assert(N < kMaxDoneParts);
    for (size_t i = 0; i < N; ++i) r.done[i] = parts[i];
    r.done[N] = DonePart::End;
}

using P = DonePart;
// Soap and the two masks: paint their layer through their marker; the looping sound starts only
// over the layer. The pulsing sprite leaves the panel while the tool is out and comes back at the end.
constexpr SpaToolRow paintTool(const char* name, const char* image, int icon, int pulseIcon, int next) {
    SpaToolRow r = commonTool(name, image, icon, pulseIcon, next);
    r.workPoint = kPaintWorkPoint;
    r.pulseIconLeavesPanel = true;
    r.markerImage = kMarkerDot;  // the masks' markers show; the soap's star is hidden
    r.markerScale = 0.8f;
    r.markerVisible = true;
    r.loopSound = kCreamLoop;
    setDone(r, {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput, P::Extras});
    r.donePark = kPaintDonePark;
    r.markerDonePark = kPaintDonePark;
    r.cheer = "ohwow.mp3";
    r.unscheduleBeforeLock = true;
    r.home = kShortHome;
    r.homeSeconds = kShortGlide;
    r.markerAtRelease = Follow::JumpToTool;
    return r;
}

// Showers: grow the drops under their star, wash their layer off; the water particle rides along.
constexpr SpaToolRow showerTool(const char* name, int icon, int next, bool stopEffectsFirst) {
    SpaToolRow r = commonTool(name, "shower_orvalith.png", icon, icon, next);
    r.anchor = {0.5f, 0.8f};
    r.carriedJumpsOnDown = true;
    r.markerImage = kMarkerStar;
    r.markerScale = 0.6f;
    r.markerStart = kShowerMarkerStart;
    r.carriedParticle = "shower_particle.plist";
    r.carriedStart = kPark;
    r.carriedZ = kToolZ;
    r.carriedOffset = {-40, -20};
    r.loopSound = "shower.mp3";
    r.stopEffectsBeforeLoop = stopEffectsFirst;
    r.loopOnEveryMove = true;
    setDone(r, {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput, P::Extras});
    r.markerDonePark = kShowerMarkerDonePark;
    r.cheer = "cool.mp3";
    r.unscheduleBeforeLock = true;
    r.doneOfferState = 100;
    r.markerAtRelease = Follow::GlideToTool;
    r.carriedAtRelease = Follow::MoveToToolBy;
    r.carriedReleaseOffset = {500000, 0};
    r.markerAtTake = Follow::GlideToTool;
    r.carriedAtTake = Follow::GlideToTool;
    return r;
}

// Towels: dry the drops under their own box. Their step-done order: park, cheer, states, page
// advance, lock, particle, pulse.
enum class TowelEnd { Page, PageAndExtras, Spa };
constexpr SpaToolRow towelTool(const char* name, int icon, int next, bool stopEffectsFirst, TowelEnd end) {
    SpaToolRow r = commonTool(name, "Towel-use_orvalith.png", icon, icon, next);
    r.loopSound = "towel_playing.mp3";
    r.stopEffectsBeforeLoop = stopEffectsFirst;
    r.loopOnEveryMove = true;
    switch (end) {
        case TowelEnd::Page:
            setDone(r, {P::ParkTool, P::Cheer, P::MarkDone, P::PageAdvance, P::LockInput, P::Particle,
                        P::PulseNext});
            break;
        case TowelEnd::PageAndExtras:  // the ad right after the slide starts, then the cucumber offer
            setDone(r, {P::ParkTool, P::Cheer, P::MarkDone, P::PageAdvance, P::Extras, P::LockInput,
                        P::Particle});
            break;
        case TowelEnd::Spa:  // the last step: the settings panel fans out
            setDone(r, {P::ParkTool, P::Cheer, P::MarkDone, P::LockInput, P::Particle, P::OpenPanel});
            break;
    }
    r.donePark = kTowelDonePark;
    r.cheer = "nice1.mp3";
    r.lockDelay = kLiteralLock;
    r.home = kShortHome;
    r.homeSeconds = kShortGlide;
    return r;
}

// Cucumber slices: offered without an icon test (the screen's own offers), placed on their eye.
constexpr SpaToolRow sliceTool(const char* name, int pulseIcon, int next) {
    SpaToolRow r = commonTool(name, "cucumber_01_orvalith.png", kNoIcon, pulseIcon, next);
    r.pulseHigh = kCucumberPulseHigh;
    r.home = kShortHome;
    r.homeSeconds = kShortGlide;
    return r;
}

constexpr std::array<SpaToolRow, Spa::kToolCount> makeTools() {
    std::array<SpaToolRow, Spa::kToolCount> t{};
    SpaToolRow& soap = t[Spa::kSoap];
    soap = paintTool("soap", "sop_03_orvalith.png", Spa::kSoapIcon, Spa::kSoapIconTop, Spa::kShower1);
    soap.z = kFaceZ;
    soap.offeredFromStart = true;
    soap.pulsesFromStart = true;
    soap.testedIconStops = true;
    soap.markerImage = kMarkerStar;
    soap.markerScale = 1;
    soap.markerZ = kFaceZ;
    soap.markerVisible = false;
    soap.unscheduleBeforeLock = false;

    t[Spa::kShower1] = showerTool("shower 1", Spa::kShower1Icon, Spa::kTowel1, false);
    t[Spa::kTowel1] = towelTool("towel 1", Spa::kTowel1Icon, Spa::kBlackheads, false, TowelEnd::Page);

    // Blackheads tool: snaps onto the blackheads; Blackheads_Remove ends the step 3.0 s later,
    // without a cheer and without stopping the sounds.
    SpaToolRow& blackheads = t[Spa::kBlackheads];
    blackheads = commonTool("blackheads tool", "Blackheads-use-2_orvalith.png", Spa::kBlackheadsIcon,
                            Spa::kBlackheadsIcon, Spa::kPimpleRemover);
    setDone(blackheads, {P::Extras, P::ParkTool, P::MarkDone, P::Particle, P::PulseNext, P::LockInput});
    blackheads.unscheduleBeforeLock = true;
    blackheads.home = kShortHome;
    blackheads.homeSeconds = kShortGlide;

    SpaToolRow& pimples = t[Spa::kPimpleRemover];
    pimples = commonTool("pimple remover", "pimpleRemover_orvalith.png", Spa::kPimpleRemoverIcon,
                         Spa::kPimpleRemoverIcon, Spa::kTweezer);
    pimples.markerImage = kMarkerDot;
    pimples.markerOffset = {-110, 30};
    setDone(pimples, {P::ParkTool, P::Cheer, P::MarkDone, P::Particle, P::PulseNext, P::LockInput});
    pimples.cheer = "ohwow.mp3";
    pimples.unscheduleBeforeLock = true;
    pimples.markerAtRelease = Follow::GlideToTool;
    pimples.markerAtTake = Follow::GlideToTool;

    SpaToolRow& tweezer = t[Spa::kTweezer];
    tweezer =
        commonTool("tweezer", "tweezer_1orvalith.png", Spa::kTweezerIcon, Spa::kTweezerIcon, Spa::kMask1);
    tweezer.markerImage = kMarkerDot;
    tweezer.markerScale = 0.8f;
    tweezer.markerOffset = {-80, 20};
    setDone(tweezer,
            {P::ParkTool, P::Cheer, P::LockInput, P::MarkDone, P::PageAdvance, P::Extras, P::PulseNext});
    tweezer.stopActionsAtDone = true;
    tweezer.cheer = "ohwow.mp3";
    tweezer.unscheduleBeforeLock = true;
    tweezer.stopActionsAtRelease = true;
    tweezer.markerAtRelease = Follow::GlideToTool;
    tweezer.markerAtTake = Follow::GlideToTool;

    t[Spa::kMask1] = paintTool("mask 1 tool", "Spa_panelMask_03_orvalith.png", Spa::kMask1Icon,
                               Spa::kMask1IconTop, Spa::kShower2);
    t[Spa::kShower2] = showerTool("shower 2", Spa::kShower2Icon, Spa::kTowel2, false);
    t[Spa::kTowel2] = towelTool("towel 2", Spa::kTowel2Icon, Spa::kMask2, false, TowelEnd::Page);
    t[Spa::kMask2] = paintTool("mask 2 tool", "Spa_panelMask02_orvalith.png", Spa::kMask2Icon,
                               Spa::kMask2IconTop, Spa::kShower3);
    t[Spa::kShower3] = showerTool("shower 3", Spa::kShower3Icon, Spa::kTowel3, true);
    t[Spa::kTowel3] = towelTool("towel 3", Spa::kTowel3Icon, kNoTool, true, TowelEnd::PageAndExtras);

    t[Spa::kSlice1] = sliceTool("cucumber slice 1", Spa::kCucumber1Icon, kNoTool);
    // cucumber_finish ends the step on slice 2's row: no cheer, the sounds go on, a 0.8 s lock.
    t[Spa::kSlice2] = sliceTool("cucumber slice 2", Spa::kCucumber2Icon, Spa::kSteamer);
    setDone(t[Spa::kSlice2], {P::Extras, P::LockInput, P::Particle, P::PulseNext});
    t[Spa::kSlice2].lockDelay = kLiteralLock;

    // Steamer: the steam rides along; drops 1 to 6 come out wherever it moves. No lock, no particle.
    SpaToolRow& steamer = t[Spa::kSteamer];
    steamer =
        commonTool("steamer", "Steamer_orvalith.png", Spa::kSteamerIcon, Spa::kSteamerIcon, Spa::kTowel4);
    steamer.pulseHigh = kCucumberPulseHigh;
    steamer.carriedParticle = "steam.plist";
    steamer.carriedStart = kSteamStart;
    steamer.carriedZ = kSteamZ;
    steamer.carriedOffset = {0, 30};
    steamer.loopSound = "steam_playing.mp3";
    steamer.loopOnEveryMove = true;
    setDone(steamer, {P::ParkTool, P::MarkDone, P::Cheer, P::PulseNext});
    steamer.carriedDonePark = kSteamStart;
    steamer.cheer = "ohwow.mp3";
    steamer.lockDelay = kNoLock;
    steamer.carriedAtRelease = Follow::GlideToTool;
    steamer.carriedReleaseOffset = {-400000, 40};
    steamer.carriedAtTake = Follow::GlideToTool;
    steamer.carriedTakeOffset = {-400, 40};

    t[Spa::kTowel4] = towelTool("towel 4", Spa::kTowel4Icon, kNoTool, true, TowelEnd::Spa);
    return t;
}
constexpr std::array<SpaToolRow, Spa::kToolCount> kTools = makeTools();
const SpaToolTable kTable{kTools.data(), Spa::kToolCount, kIcons, Spa::kIconCount};

// ---- What each tool does on a move event, and to which of the scene's nodes.
enum class Effect { Paint, Wash, Dry, Snap, Shrink, Pluck, Place, Steam };
struct EffectRow {
    Effect effect;
    int layer;       // painted or washed layer; the eye of a slice
    int washedAway;  // made invisible when the wash is through
};
constexpr int kNone = -1;
constexpr EffectRow kEffects[Spa::kToolCount] = {
    {Effect::Paint, Spa::kFoamLayer, kNone},             // soap
    {Effect::Wash, Spa::kFoamLayer, Spa::kDustLayer},    // shower 1: the foam stays, at opacity 0
    {Effect::Dry, kNone, kNone},                         // towel 1
    {Effect::Snap, Spa::kBlackheadsLayer, kNone},        // blackheads tool
    {Effect::Shrink, kNone, kNone},                      // pimple remover
    {Effect::Pluck, kNone, kNone},                       // tweezer
    {Effect::Paint, Spa::kMask1Layer, kNone},            // mask 1 tool
    {Effect::Wash, Spa::kMask1Layer, Spa::kMask1Layer},  // shower 2
    {Effect::Dry, kNone, kNone},                         // towel 2
    {Effect::Paint, Spa::kMask2Layer, kNone},            // mask 2 tool
    {Effect::Wash, Spa::kMask2Layer, Spa::kMask2Layer},  // shower 3
    {Effect::Dry, kNone, kNone},                         // towel 3
    {Effect::Place, Spa::kLeftEyeSlice, kNone},          // cucumber slice 1
    {Effect::Place, Spa::kRightEyeSlice, kNone},         // cucumber slice 2
    {Effect::Steam, kNone, kNone},                       // steamer
    {Effect::Dry, kNone, kNone},                         // towel 4
};

// Painting and washing arithmetic (8-bit opacity).
constexpr int kPaintStep = 2;
constexpr int kPaintFullAbove = 239;  // jumps to 255 once above
constexpr int kWashStep = 2;
constexpr int kWashGoneAtOrBelow = 49;  // jumps to 0 once at or below
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kClear = 0;
constexpr float kDropGrow = 0.2f;  // seconds of a shower's or the steamer's drop scale-to
constexpr float kDropDry = 0.5f;
constexpr float kPimpleShrink = 1.0f;
constexpr float kSteamDelays[Spa::kSteamedDrops] = {0.2f, 0.5f, 1.0f, 1.4f, 1.6f, 1.8f};
constexpr float kBlackheadsWait = 3.0f;
constexpr float kCucumberWait = 3.0f;

// Tweezer: every move event starts, forever, a 0.3 s pause and four frames of 0.5 s.
constexpr const char* kTweezerFrames[] = {"tweezer_2orvalith.png", "tweezer_1orvalith.png",
                                          "tweezer_2orvalith.png", "tweezer_1orvalith.png"};
constexpr float kTweezerFrameTime = 0.5f;
constexpr float kTweezerPause = 0.3f;
constexpr const char* kPluckParticle = "eyebrow.plist";

// ---- Layout: nodes 1 to 45 in the order they are added; tools, markers and particles are built
// from their tool rows.
enum class Kind { Face, Tool, Marker, Carried };
enum class Start { Plain, Clear, Hidden, Turned };  // opacity 0, invisible, rotated 180
struct LayoutRow {
    Kind kind;
    int id;  // FaceNode, or the tool of a machine node
    const char* image = nullptr;
    Vec2 position{};  // design units
    float scale = 1;  // times (sx, sy)
    int z = kFaceZ;
    Start start = Start::Plain;
};
constexpr LayoutRow face(int id, const char* image, Vec2 position, float scale = 1,
                         Start start = Start::Plain, int z = kFaceZ) {
    return {Kind::Face, id, image, position, scale, z, start};
}
constexpr LayoutRow tool(int t) {
    return {Kind::Tool, t};
}
constexpr LayoutRow marker(int t) {
    return {Kind::Marker, t};
}
constexpr LayoutRow carried(int t) {
    return {Kind::Carried, t};
}
constexpr const char* kPimple = "Spa_pimple_orvalith.png";
constexpr const char* kDrop = "Water_Drop.png";
constexpr const char* kSlice = "cucumber_01_orvalith.png";
constexpr Vec2 kMaskAt{385.985229f, 604.847168f};

constexpr LayoutRow kLayout[] = {
    face(Spa::kBackground, "Spa_bg_orvalith.png", {384, 512}),                      // 1 background
    face(Spa::kCharacter, "spa_char_orvalith.png", {359.041077f, 522.981934f}),     // 2 character
    face(Spa::kFaceOverlay, "DummyFace_orvalith.png", {370.022552f, 792.539185f}),  // 3 face overlay
    face(Spa::kBrowL01, "eyebrow_L01_orvalith.png", {316.111755f, 703.68457f}),     // 4 brow L01
    face(Spa::kBrowL02, "eyebrow_L02_orvalith.png", {273.182404f, 717.66156f}),     // 5 brow L02
    face(Spa::kBrowR01, "eyebrow_R01_orvalith.png", {494.817627f, 720.656616f}, 1, Start::Turned),  // 6
    face(Spa::kBrowR02, "eyebrow_R02_orvalith.png", {450.889923f, 700.689453f}),       // 7 brow R02
    face(Spa::kPimple1 + 0, kPimple, {253.214417f, 550.714722f}),                      // 8 pimple 1
    face(Spa::kPimple1 + 1, kPimple, {296.14389f, 460.831116f}),                       //   pimple 2
    face(Spa::kPimple1 + 2, kPimple, {496.814331f, 550.729431f}),                      //   pimple 3
    face(Spa::kPimple1 + 3, kPimple, {436.912689f, 445.904907f}),                      //   pimple 4
    face(Spa::kPimple1 + 4, kPimple, {392.984833f, 590.673706f}),                      //   pimple 5
    face(Spa::kPimple1 + 5, kPimple, {407.960205f, 740.414612f}),                      //   pimple 6
    face(Spa::kDustLayer, "spa_maskdust_orvalith.png", {395.980286f, 607.842285f}),    // 9 dust layer
    face(Spa::kBlackheadsLayer, "blackdot_orvalith.png", {390.988495f, 563.914551f}),  // 10 blackheads
    face(Spa::kBottomBar, "panel_orvalith.png", {384.998352f, 69.727859f}),            // 11 bottom bar
    face(Spa::kDrop1 + 0, kDrop, {318.107819f, 708.513f}, 0),                          // 12 drop 1
    face(Spa::kDrop1 + 1, kDrop, {383.999573f, 705.517883f}, 0),                       //    drop 2
    face(Spa::kDrop1 + 2, kDrop, {454.883179f, 714.503174f}, 0),                       //    drop 3
    face(Spa::kDrop1 + 3, kDrop, {505.79953f, 504.847534f}, 0),                        //    drop 4
    face(Spa::kDrop1 + 4, kDrop, {463.868408f, 460.958984f}, 0),                       //    drop 5
    face(Spa::kDrop1 + 5, kDrop, {330.088135f, 440.004913f}, 0),                       //    drop 6
    face(Spa::kDrop1 + 6, kDrop, {270.186523f, 490.913086f}, 0),                       //    drop 7
    face(Spa::kDrop1 + 7, kDrop, {299.138977f, 532.801575f}, 0),                       //    drop 8
    face(Spa::kDrop1 + 8, kDrop, {381.004486f, 530.804871f}, 0),                       //    drop 9
    face(Spa::kDrop1 + 9, kDrop, {377.011047f, 626.647461f}, 0),                       //    drop 10
    face(Spa::kFoamLayer, "soap_mask_orvalith.png", {380.993408f, 605.845581f}, 1, Start::Clear),  // 13
    marker(Spa::kSoap),                                                        // 14 soap marker
    tool(Spa::kSoap),                                                          // 15 soap
    marker(Spa::kShower1),                                                     // 16
    tool(Spa::kShower1),                                                       // 17
    carried(Spa::kShower1),                                                    // 18 its water
    tool(Spa::kTowel1),                                                        // 19
    tool(Spa::kBlackheads),                                                    // 20
    marker(Spa::kPimpleRemover),                                               // 21
    tool(Spa::kPimpleRemover),                                                 // 22
    marker(Spa::kTweezer),                                                     // 23
    tool(Spa::kTweezer),                                                       // 24
    face(Spa::kMask1Layer, "mask_01_orvalith.png", kMaskAt, 1, Start::Clear),  // 25 mask 1 layer
    marker(Spa::kMask1),                                                       // 26 (visible)
    tool(Spa::kMask1),                                                         // 27
    marker(Spa::kShower2),                                                     // 28
    tool(Spa::kShower2),                                                       // 29
    carried(Spa::kShower2),                                                    // 30
    tool(Spa::kTowel2),                                                        // 31
    face(Spa::kMask2Layer, "mask_02_orvalith.png", kMaskAt, 1, Start::Clear),  // 32 mask 2 layer
    marker(Spa::kMask2),                                                       // 33 (visible)
    tool(Spa::kMask2),                                                         // 34
    marker(Spa::kShower3),                                                     // 35
    tool(Spa::kShower3),                                                       // 36
    carried(Spa::kShower3),                                                    // 37
    tool(Spa::kTowel3),                                                        // 38
    face(Spa::kLeftEyeSlice, kSlice, {289.156128f, 645.779846f}, 1, Start::Hidden, kToolZ),   // 39
    face(Spa::kRightEyeSlice, kSlice, {492.820862f, 642.784729f}, 1, Start::Hidden, kToolZ),  // 40
    tool(Spa::kSlice1),                                                                       // 41
    tool(Spa::kSlice2),                                                                       // 42
    tool(Spa::kSteamer),                                                                      // 43
    carried(Spa::kSteamer),                                                                   // 44 steam
    tool(Spa::kTowel4),                                                                       // 45
};

engine::FiniteTimeAction* glide(float seconds, Vec2 to) {
    return engine::Sequence::create({engine::EaseBackInOut::create(engine::MoveTo::create(seconds, to))});
}

bool overlap(const engine::Node* a, const engine::Rect& box) {
    return a->getBoundingBox().intersectsRect(box);
}
}  // namespace

spa_screen_playarea::spa_screen_playarea() : SpaToolMachine(kTable) {}

bool spa_screen_playarea::init() {
    if (!Layer::init()) return false;
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);  // a lock may be left over
    setKeypadEnabled(true);
    reenable_delay = 1.0f;
    setTopAnchor();
    setUpDesignSpace();
    buildLayout();
    TOOL_PANEL(1.0f);
    class Setting_Playarea* panel = Setting_Playarea::create();
    ::Setting_Playarea = panel;
    addChild(panel, kPanelZ);
    startViewScaleChain(view_scale::kFaceSpa);
    registerSpaTouchListener();
    set_keypad_enable(0);
    registerKeyListener();
    startParticleSweep();
    return true;
}

void spa_screen_playarea::buildLayout() {
    for (const LayoutRow& row : kLayout) {
        switch (row.kind) {
            case Kind::Tool:
                buildToolSprite(row.id);
                break;
            case Kind::Marker:
                buildMarker(row.id);
                break;
            case Kind::Carried:
                buildCarried(row.id);
                break;
            case Kind::Face: {
                engine::Sprite* sprite = engine::Sprite::create(row.image);
                sprite->setPosition(design(row.position.x, row.position.y));
                sprite->setScale(row.scale * sx, row.scale * sy);
                if (row.start == Start::Clear) sprite->setOpacity(kClear);
                if (row.start == Start::Hidden) sprite->setVisible(false);
                if (row.start == Start::Turned) sprite->setRotation(180);
                addChild(sprite, row.z);
                nodes_[static_cast<size_t>(row.id)] = sprite;
                break;
            }
        }
    }
}

void spa_screen_playarea::backAction() {
    level_screen::returnThroughRadialWipe();
}

SettingsPanel* spa_screen_playarea::settingsPanel() const {
    return ::Setting_Playarea;
}

void spa_screen_playarea::logShowerState() const {
    engine::log("Shower_Panel =%d", tools[kShower1].offer_state);
    engine::log("Shower_use =%d", tools[kShower1].drag_state);
}

// ---- Touch handlers: the tools in their fixed order; the cucumber offers stand at the slices' places.
bool spa_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = correctedTouchPoint(touch);
    for (int t = 0; t < kToolCount; ++t) touchDownTool(t, p);
    const Vec2 inPanel = toToolLayer(p);
    for (int t = 0; t < kToolCount; ++t) {
        if (t == kSlice1 || t == kSlice2)
            offerSlice(t);
        else
            touchIcon(t, inPanel);
    }
    logShowerState();
    return true;
}

void spa_screen_playarea::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touch->getLocation();
    for (int t = 0; t < kToolCount; ++t) {
        dragTool(t, p);
        // Both slices on their eyes: the step ends 3.0 s after the first such event (a pending
        // request keeps its delay).
        if (t == kSlice2 && sliceState(kSlice1) == kSlicePlaced && sliceState(kSlice2) == kSlicePlaced)
            scheduleOnce([this](float dt) { cucumber_finish(dt); }, kCucumberWait, "cucumber_finish");
    }
    logShowerState();
}

void spa_screen_playarea::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    for (int t = 0; t < kToolCount; ++t) releaseTool(t);
    logShowerState();
    engine::log("x= %f  y = %f", touch->getLocation().x, touch->getLocation().y);
}

// While the slices are offered, any touch-down takes the next one out, silently.
void spa_screen_playarea::offerSlice(int t) {
    const int offeredAt = t == kSlice1 ? kCucumberOffered : kSlice1Placed;
    if (cucumber_state != offeredAt) return;
    cucumber_state = t == kSlice1 ? kSlice1Out : kSlice2Out;
    tools[static_cast<size_t>(t)].sprite->runAction(glide(kLongGlide, place(row(t).workPoint)));
    engine::Sprite* sliceIcon = icon(t == kSlice1 ? kCucumber1Icon : kCucumber2Icon);
    sliceIcon->setVisible(false);
    sliceIcon->stopAllActions();
}

void spa_screen_playarea::toolReleased(int t) {
    if (t == kSlice1) icon(kCucumber1Icon)->setVisible(true);  // back on the plate
    if (t == kSlice2) icon(kCucumber2Icon)->setVisible(false);
}

// ---- Per-move effects.
void spa_screen_playarea::applyToolEffect(int t) {
    switch (kEffects[t].effect) {
        case Effect::Paint:
            paint(t);
            break;
        case Effect::Wash:
            wash(t);
            break;
        case Effect::Dry:
            dry(t);
            break;
        case Effect::Snap:
            snapBlackheads();
            break;
        case Effect::Shrink:
            shrinkPimple();
            break;
        case Effect::Pluck:
            pluckBrows();
            break;
        case Effect::Place:
            placeSlice(t);
            break;
        case Effect::Steam:
            steam();
            break;
    }
}

void spa_screen_playarea::paint(int t) {
    engine::Sprite* layer = nodes_[static_cast<size_t>(kEffects[t].layer)];
    if (!overlap(layer, contactBox(t))) return;
    startLoopSound(t);
    if (layer->getOpacity() == kOpaque) return;
    engine::log("intersects....");
    layer->setOpacity(static_cast<uint8_t>(layer->getOpacity() + kPaintStep));
    if (layer->getOpacity() > kPaintFullAbove) {
        engine::log("opacity increase....");
        layer->setOpacity(kOpaque);
        engine::SimpleAudio::getInstance().stopAllEffects();
    }
}

void spa_screen_playarea::wash(int t) {
    const engine::Rect box = contactBox(t);
    const float grown = (sx + sy) / 2;
    for (int k = 0; k < kDropCount; ++k)
        if (overlap(drop(k), box)) scaleToward(drop(k), kDropGrow, grown, grown);
    engine::Sprite* layer = nodes_[static_cast<size_t>(kEffects[t].layer)];
    if (!overlap(layer, box) || layer->getOpacity() == kClear) return;
    engine::log("intersects....");
    layer->setOpacity(static_cast<uint8_t>(layer->getOpacity() - kWashStep));
    if (layer->getOpacity() <= kWashGoneAtOrBelow) {
        engine::log("opacity decres....");
        layer->setOpacity(kClear);
        for (int k = 0; k < kDropCount; ++k) drop(k)->setScale(1.0f);
        nodes_[static_cast<size_t>(kEffects[t].washedAway)]->setVisible(false);
        engine::SimpleAudio::getInstance().stopAllEffects();
    }
}

void spa_screen_playarea::dry(int t) {
    const engine::Rect box = contactBox(t);
    for (int k = 0; k < kDropCount; ++k)
        if (overlap(drop(k), box)) scaleToward(drop(k), kDropDry, 0, 0);
}

// The tool stops on the blackheads and no longer follows the finger; a later snap keeps the
// pending end where it is.
void spa_screen_playarea::snapBlackheads() {
    SpaTool& t = tools[kBlackheads];
    engine::Sprite* layer = node(kBlackheadsLayer);
    if (!overlap(t.sprite, layer->getBoundingBox())) return;
    t.drag_state = kIdle;
    t.sprite->setPosition(layer->getPosition());
    scheduleOnce([this](float dt) { Blackheads_Remove(dt); }, kBlackheadsWait, "Blackheads_Remove");
}

// Only the first pimple under the marker starts shrinking in one event; a vanished pimple keeps a
// box of no size, which still counts while the marker covers its point.
void spa_screen_playarea::shrinkPimple() {
    const engine::Rect box = contactBox(kPimpleRemover);
    for (int k = 0; k < kPimpleCount; ++k) {
        if (!overlap(pimple(k), box)) continue;
        engine::SimpleAudio::getInstance().stopAllEffects();
        scaleToward(pimple(k), kPimpleShrink, 0, 0);
        return;
    }
}

// Every hair under the marker goes at once, each with a puff; the snipping animations pile up
// until the tweezer stops its actions (release or step end).
void spa_screen_playarea::pluckBrows() {
    SpaTool& t = tools[kTweezer];
    engine::Animation* frames = engine::Animation::create();
    for (const char* frame : kTweezerFrames) frames->addSpriteFrameWithFile(frame);
    frames->setDelayPerUnit(kTweezerFrameTime);
    t.sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kTweezerPause), engine::Animate::create(frames)})));
    const engine::Rect box = contactBox(kTweezer);
    for (int k = 0; k < kBrowCount; ++k) {
        if (!overlap(brow(k), box)) continue;
        engine::SimpleAudio::getInstance().stopAllEffects();
        brow(k)->setScale(0);
        addParticle(kPluckParticle, t.contact_marker->getPosition(), kFaceZ);
    }
}

// A slice lies down only on its own eye; slice 1 there offers slice 2.
void spa_screen_playarea::placeSlice(int t) {
    SpaTool& slice = tools[static_cast<size_t>(t)];
    engine::Sprite* eye = nodes_[static_cast<size_t>(kEffects[t].layer)];
    if (!overlap(slice.sprite, eye->getBoundingBox())) return;
    slice.drag_state = kSlicePlaced;
    eye->setVisible(true);
    slice.sprite->stopAllActions();
    slice.sprite->setPosition(place(kPark));
    if (t == kSlice1) {
        cucumber_state = kSlice1Placed;
        startPulse(kSlice2);
    }
}

// Drops 1 to 6 come out one after another wherever the steamer moves.
void spa_screen_playarea::steam() {
    const float grown = (sx + sy) / 2;
    for (int k = 0; k < kSteamedDrops; ++k)
        scaleToward(drop(k), kDropGrow, grown, grown, false, kSteamDelays[k]);
}

// ---- Done tests: exact comparisons, run on move events only.
bool spa_screen_playarea::allAtScale(FaceNode first, int count, float scale) const {
    for (int k = 0; k < count; ++k) {
        const engine::Sprite* target = nodes_[static_cast<size_t>(first + k)];
        if (target->getScaleX() != scale || target->getScaleY() != scale) return false;
    }
    return true;
}

bool spa_screen_playarea::isStepDone(int t) {
    const EffectRow& e = kEffects[t];
    switch (e.effect) {
        case Effect::Paint: {
            engine::Sprite* layer = nodes_[static_cast<size_t>(e.layer)];
            return overlap(layer, contactBox(t)) && layer->getOpacity() == kOpaque;
        }
        case Effect::Wash:
            return allAtScale(kDrop1, kDropCount, 1.0f) &&
                   nodes_[static_cast<size_t>(e.layer)]->getOpacity() == kClear;
        case Effect::Dry:
            return allAtScale(kDrop1, kDropCount, 0.0f);
        case Effect::Shrink:
            return allAtScale(kPimple1, kPimpleCount, 0.0f);
        case Effect::Pluck:
            return allAtScale(kBrowL01, kBrowCount, 0.0f);
        case Effect::Steam:
            return allAtScale(kDrop1, kSteamedDrops, 1.0f);
        case Effect::Snap:   // ends in Blackheads_Remove
        case Effect::Place:  // ends in cucumber_finish
            return false;
    }
    return false;
}

// ---- Step ends outside a move event, and the parts of the step-done rows that are the spa's own.
void spa_screen_playarea::Blackheads_Remove(float) {
    finishStep(kBlackheads);
}

void spa_screen_playarea::cucumber_finish(float) {
    finishStep(kSlice2);
}

void spa_screen_playarea::stepExtras(int t) {
    switch (t) {
        case kSoap:  // the pulsing sprites come back onto the panel
            icon(kSoapIconTop)->setPosition(place(kIcons[kSoapIconTop].at));
            break;
        case kMask1:
            icon(kMask1IconTop)->setPosition(place(kIcons[kMask1IconTop].at));
            break;
        case kMask2:
            icon(kMask2IconTop)->setPosition(place(kIcons[kMask2IconTop].at));
            break;
        case kShower1:
        case kShower2:
        case kShower3:
            engine::log("water... drop....");
            break;
        case kBlackheads:
            node(kBlackheadsLayer)->setPosition(place(kFarAway));
            break;
        case kTweezer:
            AdmobHelper::AppLovin_FullAd();
            break;
        case kTowel3:
            AdmobHelper::AppLovin_FullAd();
            cucumber_state = kCucumberOffered;
            startPulse(kSlice1);
            break;
        case kSlice2:
            node(kLeftEyeSlice)->setPosition(place(kFarAway));
            node(kRightEyeSlice)->setPosition(place(kFarAway));
            tools[kSlice2].drag_state = kSlice2Finished;  // ends the re-requests of cucumber_finish
            tools[kSteamer].offer_state = kOffered;
            break;
        default:
            break;
    }
}
