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
constexpr float kCucumberPulseHigh = 1.1f;  // the cucumber and steamer icons swell a little more

constexpr const char* kMarkerStar = "1471709227_Star Red.png";
constexpr const char* kMarkerDot = "Spa_pimple_orvalith.png";
constexpr const char* kSlice = "cucumber_01_orvalith.png";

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

// ---- Tools: one row each, in the order every handler walks them: the machine's row, and what the
// tool does on a move event to which of the scene's nodes.
enum class Effect { Paint, Wash, Dry, Snap, Shrink, Pluck, Place, Steam };
constexpr int kNone = -1;
struct FaceTool {
    SpaToolRow tool{};
    Effect effect{};
    int layer = kNone;       // painted or washed layer; the eye of a slice
    int washedAway = kNone;  // hidden once the wash is through (kNone: the washed layer itself)
};

// Parts and kinds several tools share.
using P = DonePart;
constexpr const char* kWow = "ohwow.mp3";
constexpr const char* kNice = "nice1.mp3";
// clang-format off
constexpr SpaToolSprite kToolSprite{.z = kToolZ, .park = kPark, .workPoint = kWorkPoint,
                                    .clickOnTouchDown = true};
constexpr SpaRelease kShortRelease{.home = kShortHome, .seconds = kShortGlide};
constexpr SpaRelease kLongRelease{.home = kWorkPoint, .seconds = kLongGlide};
// Soap and the two masks paint their layer through their marker (the masks' markers show, the
// soap's star is hidden); the looping sound starts only over the layer. The pulsing icon leaves the
// panel while the tool is out and comes back at the end.
constexpr DoneParts kPaintEnd{P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput,
                              P::IconBack};
constexpr SpaToolSprite kPaintSprite{.z = kToolZ, .park = kPark, .workPoint = kPaintWorkPoint,
                                     .clickOnTouchDown = true};
constexpr SpaLoop kCreamSound{.sound = "Cream_playing.mp3"};
constexpr SpaMarker kMaskDot{.image = kMarkerDot, .scale = 0.8f, .z = kToolZ, .start = kPark, .visible = true,
                             .donePark = kPaintDonePark, .atRelease = Follow::JumpToTool};
constexpr SpaStepEnd kMaskEnd{.done = kPaintEnd, .park = kPaintDonePark, .cheer = kWow,
                              .unscheduleFirst = true};
constexpr SpaToolKind kMask1{.image = "Spa_panelMask_03_orvalith.png", .pulseIconLeavesPanel = true,
                             .sprite = kPaintSprite, .marker = kMaskDot, .loop = kCreamSound, .end = kMaskEnd,
                             .release = kShortRelease};
constexpr SpaToolKind kMask2{.image = "Spa_panelMask02_orvalith.png", .pulseIconLeavesPanel = true,
                             .sprite = kPaintSprite, .marker = kMaskDot, .loop = kCreamSound, .end = kMaskEnd,
                             .release = kShortRelease};
// Showers grow the drops under their star and wash their layer off; the water rides along.
constexpr const char* kShowerImage = "shower_orvalith.png";
constexpr const char* kShowerLoop = "shower.mp3";
constexpr SpaToolSprite kShowerSprite{.z = kToolZ, .park = kPark, .anchor = {0.5f, 0.8f},
                                      .workPoint = kWorkPoint, .clickOnTouchDown = true};
constexpr SpaMarker kShowerStar{.image = kMarkerStar, .scale = 0.6f, .z = kToolZ, .start = kShowerMarkerStart,
                                .donePark = kShowerMarkerDonePark, .atTake = Follow::GlideToTool,
                                .atRelease = Follow::GlideToTool};
constexpr SpaCarried kShowerWater{.particle = "shower_particle.plist", .start = kPark, .z = kToolZ,
                                  .offset = {-40, -20}, .jumpsOnDown = true, .donePark = kPark,
                                  .atTake = Follow::GlideToTool, .atRelease = Follow::QuickMoveToTool,
                                  .releaseOffset = {500000, 0}};
constexpr SpaStepEnd kShowerEnd{.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle,
                                         P::LockInput, P::Extras},
                                .park = kPark, .cheer = "cool.mp3", .unscheduleFirst = true,
                                .offerState = 100};
constexpr SpaToolKind kShower{.image = kShowerImage, .sprite = kShowerSprite, .marker = kShowerStar,
                              .carried = kShowerWater, .loop = {.sound = kShowerLoop, .onEveryMove = true},
                              .end = kShowerEnd, .release = kLongRelease};
// The last shower's sound stops the others first, as do the last two towels'.
constexpr SpaToolKind kLastShower{.image = kShowerImage, .sprite = kShowerSprite, .marker = kShowerStar,
                                  .carried = kShowerWater,
                                  .loop = {.sound = kShowerLoop, .stopEffectsFirst = true,
                                           .onEveryMove = true},
                                  .end = kShowerEnd, .release = kLongRelease};
// Towels dry the drops under their own box; the first two end with a page advance.
constexpr const char* kTowelImage = "Towel-use_orvalith.png";
constexpr const char* kTowelLoop = "towel_playing.mp3";
constexpr SpaToolKind kTowel{.image = kTowelImage, .sprite = kToolSprite,
                             .loop = {.sound = kTowelLoop, .onEveryMove = true},
                             .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PageAdvance,
                                              P::LockInput, P::Particle, P::PulseNext},
                                     .park = kTowelDonePark, .cheer = kNice, .lockDelay = kLiteralLock},
                             .release = kShortRelease};
constexpr SpaLoop kLastTowelSound{.sound = kTowelLoop, .stopEffectsFirst = true, .onEveryMove = true};

constexpr FaceTool kTools[Spa::kToolCount] = {
    {.tool = {.name = "soap", .testedIcon = Spa::kSoapIcon, .pulseIcon = Spa::kSoapIconTop,
              .pulsesFromStart = true, .offeredFromStart = true, .nextTool = Spa::kShower1,
              .kind = {.image = "sop_03_orvalith.png", .pulseIconLeavesPanel = true, .testedIconStops = true,
                       .sprite = {.z = kFaceZ, .park = kPark, .workPoint = kPaintWorkPoint,
                                  .clickOnTouchDown = true},
                       .marker = {.image = kMarkerStar, .z = kFaceZ, .start = kPark,
                                  .donePark = kPaintDonePark, .atRelease = Follow::JumpToTool},
                       .loop = kCreamSound,
                       .end = {.done = kPaintEnd, .park = kPaintDonePark, .cheer = kWow},
                       .release = kShortRelease}},
     .effect = Effect::Paint, .layer = Spa::kFoamLayer},
    {.tool = {.name = "shower 1", .testedIcon = Spa::kShower1Icon, .pulseIcon = Spa::kShower1Icon,
              .nextTool = Spa::kTowel1, .kind = kShower},
     .effect = Effect::Wash, .layer = Spa::kFoamLayer, .washedAway = Spa::kDustLayer},  // the foam stays
    {.tool = {.name = "towel 1", .testedIcon = Spa::kTowel1Icon, .pulseIcon = Spa::kTowel1Icon,
              .nextTool = Spa::kBlackheads, .kind = kTowel}, .effect = Effect::Dry},
    // Snaps onto the blackheads; Blackheads_Remove ends the step 3.0 s later, without a cheer and
    // without stopping the sounds.
    {.tool = {.name = "blackheads tool", .testedIcon = Spa::kBlackheadsIcon,
              .pulseIcon = Spa::kBlackheadsIcon, .nextTool = Spa::kPimpleRemover,
              .kind = {.image = "Blackheads-use-2_orvalith.png", .sprite = kToolSprite,
                       .end = {.done = {P::Extras, P::ParkTool, P::MarkDone, P::Particle, P::PulseNext,
                                        P::LockInput},
                               .park = kPark, .unscheduleFirst = true},
                       .release = kShortRelease}},
     .effect = Effect::Snap, .layer = Spa::kBlackheadsLayer},
    {.tool = {.name = "pimple remover", .testedIcon = Spa::kPimpleRemoverIcon,
              .pulseIcon = Spa::kPimpleRemoverIcon, .markerOffset = {-110, 30}, .nextTool = Spa::kTweezer,
              .kind = {.image = "pimpleRemover_orvalith.png", .sprite = kToolSprite,
                       .marker = {.image = kMarkerDot, .z = kToolZ, .start = kPark, .donePark = kPark,
                                  .atTake = Follow::GlideToTool, .atRelease = Follow::GlideToTool},
                       .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::Particle, P::PulseNext,
                                        P::LockInput},
                               .park = kPark, .cheer = kWow, .unscheduleFirst = true},
                       .release = kLongRelease}},
     .effect = Effect::Shrink},
    {.tool = {.name = "tweezer", .testedIcon = Spa::kTweezerIcon, .pulseIcon = Spa::kTweezerIcon,
              .markerOffset = {-80, 20}, .nextTool = Spa::kMask1,
              .kind = {.image = "tweezer_1orvalith.png", .sprite = kToolSprite,
                       .marker = {.image = kMarkerDot, .scale = 0.8f, .z = kToolZ, .start = kPark,
                                  .donePark = kPark, .atTake = Follow::GlideToTool,
                                  .atRelease = Follow::GlideToTool},
                       .end = {.done = {P::ParkTool, P::Cheer, P::LockInput, P::MarkDone, P::PageAdvance,
                                        P::Extras, P::PulseNext},
                               .park = kPark, .stopActions = true, .cheer = kWow, .unscheduleFirst = true},
                       .release = {.home = kWorkPoint, .seconds = kLongGlide, .stopActions = true}}},
     .effect = Effect::Pluck},
    {.tool = {.name = "mask 1 tool", .testedIcon = Spa::kMask1Icon, .pulseIcon = Spa::kMask1IconTop,
              .nextTool = Spa::kShower2, .kind = kMask1}, .effect = Effect::Paint, .layer = Spa::kMask1Layer},
    {.tool = {.name = "shower 2", .testedIcon = Spa::kShower2Icon, .pulseIcon = Spa::kShower2Icon,
              .nextTool = Spa::kTowel2, .kind = kShower}, .effect = Effect::Wash, .layer = Spa::kMask1Layer},
    {.tool = {.name = "towel 2", .testedIcon = Spa::kTowel2Icon, .pulseIcon = Spa::kTowel2Icon,
              .nextTool = Spa::kMask2, .kind = kTowel}, .effect = Effect::Dry},
    {.tool = {.name = "mask 2 tool", .testedIcon = Spa::kMask2Icon, .pulseIcon = Spa::kMask2IconTop,
              .nextTool = Spa::kShower3, .kind = kMask2}, .effect = Effect::Paint, .layer = Spa::kMask2Layer},
    {.tool = {.name = "shower 3", .testedIcon = Spa::kShower3Icon, .pulseIcon = Spa::kShower3Icon,
              .nextTool = Spa::kTowel3, .kind = kLastShower},
     .effect = Effect::Wash, .layer = Spa::kMask2Layer},
    // The ad right after the slide starts, then the cucumber offer.
    {.tool = {.name = "towel 3", .testedIcon = Spa::kTowel3Icon, .pulseIcon = Spa::kTowel3Icon,
              .kind = {.image = kTowelImage, .sprite = kToolSprite, .loop = kLastTowelSound,
                       .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PageAdvance, P::Extras,
                                        P::LockInput, P::Particle},
                               .park = kTowelDonePark, .cheer = kNice, .lockDelay = kLiteralLock},
                       .release = kShortRelease}},
     .effect = Effect::Dry},
    // Cucumber slices: offered without an icon test (the screen's own offers), placed on their eye.
    // cucumber_finish ends the step on slice 2's row: no cheer, the sounds go on, a 0.8 s lock.
    {.tool = {.name = "cucumber slice 1", .pulseIcon = Spa::kCucumber1Icon,
              .kind = {.image = kSlice, .pulseHigh = kCucumberPulseHigh, .sprite = kToolSprite,
                       .release = kShortRelease}},
     .effect = Effect::Place, .layer = Spa::kLeftEyeSlice},
    {.tool = {.name = "cucumber slice 2", .pulseIcon = Spa::kCucumber2Icon, .nextTool = Spa::kSteamer,
              .kind = {.image = kSlice, .pulseHigh = kCucumberPulseHigh, .sprite = kToolSprite,
                       .end = {.done = {P::Extras, P::LockInput, P::Particle, P::PulseNext},
                               .lockDelay = kLiteralLock},
                       .release = kShortRelease}},
     .effect = Effect::Place, .layer = Spa::kRightEyeSlice},
    // Steamer: the steam rides along; drops 1 to 6 come out wherever it moves. No lock, no particle.
    {.tool = {.name = "steamer", .testedIcon = Spa::kSteamerIcon, .pulseIcon = Spa::kSteamerIcon,
              .nextTool = Spa::kTowel4,
              .kind = {.image = "Steamer_orvalith.png", .pulseHigh = kCucumberPulseHigh,
                       .sprite = kToolSprite,
                       .carried = {.particle = "steam.plist", .start = kSteamStart, .z = kSteamZ,
                                   .offset = {0, 30}, .donePark = kSteamStart, .atTake = Follow::GlideToTool,
                                   .takeOffset = {-400, 40}, .atRelease = Follow::GlideToTool,
                                   .releaseOffset = {-400000, 40}},
                       .loop = {.sound = "steam_playing.mp3", .onEveryMove = true},
                       .end = {.done = {P::ParkTool, P::MarkDone, P::Cheer, P::PulseNext}, .park = kPark,
                               .cheer = kWow},
                       .release = kLongRelease}},
     .effect = Effect::Steam},
    // The last step: the settings panel fans out.
    {.tool = {.name = "towel 4", .testedIcon = Spa::kTowel4Icon, .pulseIcon = Spa::kTowel4Icon,
              .kind = {.image = kTowelImage, .sprite = kToolSprite, .loop = kLastTowelSound,
                       .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::LockInput, P::Particle,
                                        P::OpenPanel},
                               .park = kTowelDonePark, .cheer = kNice, .lockDelay = kLiteralLock},
                       .release = kShortRelease}},
     .effect = Effect::Dry},
};
// clang-format on

// The machine's rows, copied out of the tool rows.
constexpr std::array<SpaToolRow, Spa::kToolCount> machineRows() {
    std::array<SpaToolRow, Spa::kToolCount> rows{};
    for (size_t t = 0; t < rows.size(); ++t) rows[t] = kTools[t].tool;
    return rows;
}
constexpr std::array<SpaToolRow, Spa::kToolCount> kToolRows = machineRows();
const SpaToolTable kTable{kToolRows.data(), Spa::kToolCount, kIcons, Spa::kIconCount};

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
    registerTouchListener();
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
    logTouchUp(touch);
}

// While the slices are offered, any touch-down takes the next one out, silently.
void spa_screen_playarea::offerSlice(int t) {
    const int offeredAt = t == kSlice1 ? kCucumberOffered : kSlice1Placed;
    if (cucumber_state != offeredAt) return;
    cucumber_state = t == kSlice1 ? kSlice1Out : kSlice2Out;
    glideIn(t);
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
    switch (kTools[t].effect) {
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
    engine::Sprite* layer = nodes_[static_cast<size_t>(kTools[t].layer)];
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
    engine::Sprite* layer = nodes_[static_cast<size_t>(kTools[t].layer)];
    if (!overlap(layer, box) || layer->getOpacity() == kClear) return;
    engine::log("intersects....");
    layer->setOpacity(static_cast<uint8_t>(layer->getOpacity() - kWashStep));
    if (layer->getOpacity() <= kWashGoneAtOrBelow) {
        engine::log("opacity decres....");
        layer->setOpacity(kClear);
        for (int k = 0; k < kDropCount; ++k) drop(k)->setScale(1.0f);
        const int away = kTools[t].washedAway;
        (away == kNone ? layer : nodes_[static_cast<size_t>(away)])->setVisible(false);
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
    startSnipping(t.sprite);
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
    engine::Sprite* eye = nodes_[static_cast<size_t>(kTools[t].layer)];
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
    const FaceTool& e = kTools[t];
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
