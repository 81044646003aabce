// The tool machinery both spas run: a paged panel of tool icons, tools that are offered (their
// icon pulses), taken (they glide in), held (they follow the finger with their contact marker and
// carried particle), released (they glide home) and finished (the step-done sequence). Each spa
// derives its screen from SpaToolMachine and fills in a SpaToolTable; its touch handlers walk its
// tools in its order through the per-tool parts here, and what a tool does to its targets and when
// its step is done are the screen's hooks. The machine owns no step logic.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/ScreenLayer.h"
#include "engine/core/Action.h"
#include "engine/core/Sprite.h"
#include "engine/particle/ParticleSystem.h"

class SettingsPanel;

namespace spa_tools {

constexpr int kNoTool = -1;
constexpr int kNoIcon = -1;

// offer_state values.
constexpr int kWaiting = 0;
constexpr int kOffered = 1;
constexpr int kTaken = 2;
// drag_state values.
constexpr int kIdle = 0;
constexpr int kHeld = 1;
constexpr int kDone = 2;
// sound_latch values.
constexpr int kLatchOpen = 1;     // the next move of a held tool may start its looping sound
constexpr int kLatchStarted = 2;  // the looping sound was started

// A place that is design units (x * sx, y * sy) plus an unscaled part: x = design.x * sx + raw.x.
struct SpaPoint {
    engine::Vec2 design;
    engine::Vec2 raw{0, 0};
};

// One sprite on tool_layer, in the layer's own coordinates; pages stand 768 design units apart.
struct SpaIconRow {
    const char* image;
    SpaPoint at;
    int tool;  // the tool whose icon it is (tested or pulsing), or kNoTool (never tested)
};

// The step-done sequence: the parts a tool's step runs, in its order.
enum class DonePart {
    End,          // end of the list
    ParkTool,     // tool (and marker, carried node) to their done parks; some stop their actions
    Cheer,        // stop all effects, the cheer as a one-shot
    MarkDone,     // drag_state 2, offer_state the done value, the next tool's offer_state 1
    PulseNext,    // the next tool's pulsing icon starts its pulse
    Particle,     // complition_particle()
    LockInput,    // event dispatch off, settouchenable_true after the step's delay
    PageAdvance,  // tool_layer slides one page
    IconBack,     // the pulsing icon back to its place in the icon table (it left at the tap)
    Extras,       // the screen's stepExtras(tool) hook
    OpenPanel,    // panel_clicked on the screen's settings panel with panel_items[1]
};
constexpr int kMaxDoneParts = 10;

// How a marker or carried node follows the tool at a release or an icon tap.
enum class Follow {
    Stay,             // left where it is
    JumpToTool,       // set at once to the tool's position (plus the row's offset)
    GlideToTool,      // eased 1.0 s move-to to the tool's position (plus offset)
    QuickMoveToTool,  // plain 0.1 s move-to to the tool's position (plus the release offset)
};

// Lock lengths: a literal, or the screen's re-enable delay member.
constexpr float kReenableDelay = -1.0f;
constexpr float kNoLock = 0.0f;

// A step-done sequence, ended by DonePart::End (value-initialised parts are End).
using DoneParts = std::array<DonePart, kMaxDoneParts>;

// A tool's row is its own fields (name, icons, next tool) and its kind: what tools of one kind
// share (the face spa's three showers, say), one part per node and phase. Rows, kinds and parts
// name every field they set (designated initialisers, in declaration order); a field left out
// keeps its default here; kinds and parts that several tools share are named constants.

// The in-scene tool sprite (its image is the kind's).
struct SpaToolSprite {
    int z = 0;
    SpaPoint park{};  // where it waits, out of view
    engine::Vec2 anchor{0.5f, 0.5f};
    SpaPoint workPoint{};           // where it glides in to, 1.0 s eased, at the icon tap
    bool clickOnTouchDown = false;  // "click.mp3"
};

// Contact marker: its box is what the step tests (none: the tool's own box).
struct SpaMarker {
    const char* image = nullptr;
    float scale = 1.0f;  // times (sx, sy)
    int z = 0;
    SpaPoint start{};
    bool visible = false;
    SpaPoint donePark{};
    Follow atTake = Follow::Stay;  // at the icon tap, to the tool's park
    Follow atRelease = Follow::Stay;
};

// Carried particle (the shower's water): follows the tool at its offset while dragged.
struct SpaCarried {
    const char* particle = nullptr;
    SpaPoint start{};
    int z = 0;
    engine::Vec2 offset{0, 0};  // unscaled
    bool jumpsOnDown = false;   // onto the tool's position at the touch-down
    SpaPoint donePark{};
    Follow atTake = Follow::Stay;
    engine::Vec2 takeOffset{0, 0};  // unscaled
    Follow atRelease = Follow::Stay;
    engine::Vec2 releaseOffset{0, 0};  // unscaled, for QuickMoveToTool and GlideToTool
};

// Looping sound while held, started by the first move through the latch.
struct SpaLoop {
    const char* sound = nullptr;
    bool stopEffectsFirst = false;
    bool onEveryMove = false;  // false: the screen's effect hook starts it (startLoopSound)
};

// Step done: the sequence and what its parts use.
struct SpaStepEnd {
    DoneParts done{};
    SpaPoint park{};  // the tool's done park
    bool stopActions = false;
    const char* cheer = nullptr;
    float lockDelay = kReenableDelay;  // seconds, kReenableDelay, or kNoLock
    bool unscheduleFirst = false;      // a pending re-enable, so the delay counts from now
    int offerState = kTaken;           // offer_state once done (the showers 100)
};

// Release: the home glide.
struct SpaRelease {
    SpaPoint home{};
    float seconds = 0;  // eased move-to; 0: no glide
    bool stopActions = false;
};

// What tools of one kind share.
struct SpaToolKind {
    const char* image = nullptr;
    float pulseLow = 0.9f;  // absolute scales of the icon's pulse (some icons swell to 1.1)
    float pulseHigh = 1.0f;
    bool pulseIconLeavesPanel = false;  // the pulsing icon goes to (150, -1000) unscaled at the tap
    bool testedIconStops = false;       // the tested icon also stops its actions at the tap
    SpaToolSprite sprite{};
    SpaMarker marker{};
    SpaCarried carried{};
    SpaLoop loop{};
    SpaStepEnd end{};
    SpaRelease release{};
};

// One tool of a spa.
struct SpaToolRow {
    const char* name = nullptr;  // for tests and traces
    // Icons (indices into the icon table): the one tested for a tap, the one that pulses.
    int testedIcon = kNoIcon;
    int pulseIcon = kNoIcon;
    bool pulsesFromStart = false;     // offered from construction with a pulsing icon
    bool offeredFromStart = false;    // offer_state 1 from construction
    engine::Vec2 markerOffset{0, 0};  // unscaled, from the tool's position to its marker's
    int nextTool = kNoTool;           // offered at the step's end
    SpaToolKind kind{};
};

struct SpaToolTable {
    const SpaToolRow* tools;
    int toolCount;
    const SpaIconRow* icons;
    int iconCount;
};

// Per-tool state and nodes.
struct SpaTool {
    int offer_state = kWaiting;
    int drag_state = kIdle;
    engine::Sprite* sprite = nullptr;
    engine::Sprite* contact_marker = nullptr;
    engine::ParticleSystemQuad* carried = nullptr;  // cleared when the system is removed
};

// Fixed numbers of the machine.
namespace panel {
constexpr float kWidthFactor = 5.0f;      // tool_layer width 5 x W / 768
constexpr float kHeightDivisor = 200.0f;  // tool_layer height H / 200
constexpr engine::Vec2 kAt{0, 10};        // unscaled
constexpr int kZ = 100;
constexpr float kPageWidth = 768.0f;  // unscaled slide per page advance
constexpr float kPageDelay = 0.5f;
constexpr float kPageSlide = 1.0f;
constexpr float kPulseHalf = 0.5f;
constexpr float kGlideIn = 1.0f;
constexpr float kFollowGlide = 1.0f;
constexpr float kFollowMove = 0.1f;
constexpr engine::Vec2 kIconAway{150, -1000};  // unscaled
}  // namespace panel

namespace completion {
constexpr const char* kSound = "Particle_sound.mp3";
constexpr const char* kParticle = "attrection_star.plist";
constexpr float kX = 0.5f;    // times W
constexpr float kY = 450.0f;  // times H / 768
constexpr int kZ = 0;
}  // namespace completion

constexpr const char* kReenableKey = "settouchenable_true";
constexpr const char* kClick = "click.mp3";
constexpr const char* kReleaseSound = "ohono.mp3";

// Every glide of the spas: an ease-back-in-out of a move-to, run as a one-action sequence.
engine::FiniteTimeAction* glide(float seconds, engine::Vec2 to);

}  // namespace spa_tools

class SpaToolMachine : public ScreenLayer {
  public:
    explicit SpaToolMachine(const spa_tools::SpaToolTable& table);
    ~SpaToolMachine() override;
    // Leaving the spa (back key, Home, any scene switch) stops the looping sound it started last,
    // if that still plays; other effects go on.
    void onExit() override;

    // Builds tool_layer and every icon of the table (the argument has no effect).
    void TOOL_PANEL(float dt);
    // The spas' re-enable callback: event dispatch on.
    void settouchenable_true(float dt);
    // The completion effect: "Particle_sound.mp3" and a new "attrection_star.plist" system.
    void complition_particle();

    // Per-tool parts of the three touch phases; each spa's handlers call them in its tools' order,
    // with its own tests between them.
    void touchDownTool(int tool, engine::Vec2 scenePoint);
    // The point in tool_layer's node space (icon tests follow the panel's page).
    engine::Vec2 toToolLayer(engine::Vec2 scenePoint) const;
    void touchIcon(int tool, engine::Vec2 layerPoint);
    // The taken tool's glide from where it stands to its work point.
    void glideIn(int tool);
    void dragTool(int tool, engine::Vec2 scenePoint);
    void releaseTool(int tool);
    // "x= %f  y = %f" with the touch's location: the last line of every touch-ended handler.
    void logTouchUp(engine::Touch* touch) const;
    // Runs the tool's step-done sequence (also from a touch-down or a scheduled callback).
    void finishStep(int tool);

    // Offering outside a step's end (the first tool, or a step of the screen's own).
    void offerTool(int tool);
    void startPulse(int tool);
    // Looping sound of a held tool through the latch (the table says whether effects stop first).
    void startLoopSound(int tool);
    // Event dispatch off and settouchenable_true once after `seconds` (optionally unscheduling a
    // pending one first, so the delay counts from now).
    void lockSpaInput(float seconds, bool unscheduleFirst);
    void advancePage();

    // Shared effects. A scale-to toward (scaleX, scaleY) on `target` (after `delay` seconds, and
    // after stopping the target's other actions if asked), unless one started here is still
    // running toward the same end: so a target overlapped on every move event reaches its end
    // value exactly, and a step can end while the child keeps dragging.
    void scaleToward(engine::Node* target, float seconds, float scaleX, float scaleY,
                     bool stopOthersFirst = false, float delay = 0.0f);
    // A particle system from `file` at `at` with scale (sx, sy) on the scene layer; null when the
    // file yields none. It leaves the scene once finished, and `handle` (if given) is then cleared.
    engine::ParticleSystemQuad* addParticle(const char* file, engine::Vec2 at, int z,
                                            engine::ParticleSystemQuad** handle = nullptr);
    // Both spas' tweezer: every call starts on `sprite`, for ever, a 0.3 s pause and four snip
    // frames of 0.5 s (the animations run side by side until the sprite's actions are stopped).
    void startSnipping(engine::Sprite* sprite);
    static constexpr const char* kPluckParticle = "eyebrow.plist";  // a hair plucked by the tweezer
    // Node builders for the screen's layout walk: each creates, places and adds one node.
    engine::Sprite* buildToolSprite(int tool);
    engine::Sprite* buildMarker(int tool);
    engine::ParticleSystemQuad* buildCarried(int tool);

    engine::Vec2 place(const spa_tools::SpaPoint& p) const {
        return {p.design.x * sx + p.raw.x, p.design.y * sy + p.raw.y};
    }
    // The box a tool's step tests: its marker's, else its own.
    engine::Rect contactBox(int tool) const;
    const spa_tools::SpaToolRow& row(int tool) const { return table_.tools[tool]; }
    const spa_tools::SpaToolKind& kind(int tool) const { return row(tool).kind; }
    int toolCount() const { return table_.toolCount; }
    // Live particle systems the machine added (tests and benches).
    size_t liveParticleCount() const { return particles_.size(); }

    engine::LayerColor* tool_layer = nullptr;
    std::vector<spa_tools::SpaTool> tools;
    std::vector<engine::Sprite*> tool_icons;  // by icon-table index
    int sound_latch = spa_tools::kLatchOpen;
    unsigned loop_effect = 0;  // audio id of the last looping tool sound started (0: none)
    float reenable_delay = 0;  // set to 1.0 by the layer set-up

  protected:
    // Hooks of the spa screen.
    virtual void applyToolEffect(int /*tool*/) {}
    virtual bool isStepDone(int /*tool*/) { return false; }
    virtual void stepExtras(int /*tool*/) {}
    virtual void toolReleased(int /*tool*/) {}
    // The panel the last step opens.
    virtual SettingsPanel* settingsPanel() const { return nullptr; }

    // Per-frame sweep of finished particles.
    void startParticleSweep();

  private:
    void runDonePart(int tool, spa_tools::DonePart part);
    void follow(engine::Node* node, spa_tools::Follow how, engine::Vec2 toolPosition, engine::Vec2 offset);
    void sweepParticles(float dt);

    struct TrackedParticle {
        engine::ParticleSystemQuad* system;
        engine::ParticleSystemQuad** handle;
    };
    struct TrackedScale {
        engine::Action* action;  // retained
        float endX, endY;
    };
    const spa_tools::SpaToolTable& table_;
    std::vector<TrackedParticle> particles_;
    std::unordered_map<engine::Node*, TrackedScale> scales_;
};
