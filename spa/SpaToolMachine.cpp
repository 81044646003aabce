// The spa tool machine: panel, offers, touch-down, drag, release, the step-done sequence, the
// page advance, the completion particle and the sweep of finished particle systems.
#include "spa/SpaToolMachine.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "menus/SettingsPanel.h"

using namespace spa_tools;
using engine::Vec2;

// The target is absolute, in the coordinates of the moved node's parent. The returned action is
// not running yet: the caller hands it to one node's runAction.
engine::FiniteTimeAction* spa_tools::glide(float seconds, Vec2 to) {
    return engine::Sequence::create({engine::EaseBackInOut::create(engine::MoveTo::create(seconds, to))});
}

namespace {
constexpr const char* kSweepKey = "spa_particle_sweep";

constexpr const char* kSnipFrames[] = {"tweezer_2orvalith.png", "tweezer_1orvalith.png",
                                       "tweezer_2orvalith.png", "tweezer_1orvalith.png"};
constexpr float kSnipFrameTime = 0.5f;
constexpr float kSnipPause = 0.3f;

// The second argument asks for looping. The returned id lets onExit stop this one sound and leave
// other effects playing.
unsigned playLoop(const char* sound) {
    return engine::SimpleAudio::getInstance().playEffect(sound, true, 1.0f, 0.0f, 1.0f);
}
}  // namespace

// The table is kept by reference, so it must outlive the machine. Tools not offered from the start
// stay at kWaiting, and touchIcon ignores them until a finished step or offerTool offers them.
SpaToolMachine::SpaToolMachine(const SpaToolTable& table) : table_(table) {
    tools.resize(static_cast<size_t>(table.toolCount));
    for (int i = 0; i < table.toolCount; ++i)
        if (table.tools[i].offeredFromStart) tools[static_cast<size_t>(i)].offer_state = kOffered;
}

// Balances the retain in scaleToward. Finished scales are still in the map, because an entry is
// dropped there just when the same node is scaled again.
SpaToolMachine::~SpaToolMachine() {
    for (auto& [node, track] : scales_) track.action->release();
}

void SpaToolMachine::onExit() {
    // Nothing on the next screens stops effects: a tool still held takes its loop along otherwise.
    engine::SimpleAudio::getInstance().stopEffect(loop_effect);
    loop_effect = 0;
    ScreenLayer::onExit();
}

// Icons become children of tool_layer, so advancePage moves them together. Their positions come
// from place(), not from the layer's size, which is tiny: in a 768 by 1024 window it is 5 by 5.12.
void SpaToolMachine::TOOL_PANEL(float) {
    tool_layer =
        engine::LayerColor::create({0, 0, 0, 0}, panel::kWidthFactor * winSize.width / design_space::kWidth,
                                   winSize.height / panel::kHeightDivisor);
    tool_layer->setPosition(panel::kAt);
    addChild(tool_layer, panel::kZ);
    // Slots are filled by icon-table index, because testedIcon and pulseIcon are used directly as
    // indices into this vector.
    tool_icons.assign(static_cast<size_t>(table_.iconCount), nullptr);
    for (int i = 0; i < table_.iconCount; ++i) {
        const SpaIconRow& icon = table_.icons[i];
        engine::Sprite* sprite = engine::Sprite::create(icon.image);
        sprite->setPosition(place(icon.at));
        sprite->setScale(sx, sy);
        tool_layer->addChild(sprite);
        tool_icons[static_cast<size_t>(i)] = sprite;
    }
    // Pulses start after the icon loop, since startPulse looks up its sprite in tool_icons.
    for (int t = 0; t < table_.toolCount; ++t)
        if (row(t).pulsesFromStart) startPulse(t);
}

// The parked position is where the anchor point sits, so the same holds for the work point, the
// release home and the done park. Build the sprite before its icon can be tapped: glideIn uses it
// without a null test.
engine::Sprite* SpaToolMachine::buildToolSprite(int tool) {
    const SpaToolKind& k = kind(tool);
    engine::Sprite* sprite = engine::Sprite::create(k.image);
    sprite->setAnchorPoint(k.sprite.anchor);
    sprite->setPosition(place(k.sprite.park));
    sprite->setScale(sx, sy);
    addChild(sprite, k.sprite.z);
    tools[static_cast<size_t>(tool)].sprite = sprite;
    return sprite;
}

// A null result is normal for a kind without a marker image. follow, dragTool and ParkTool then
// skip the marker, and contactBox falls back to the tool's own box.
engine::Sprite* SpaToolMachine::buildMarker(int tool) {
    const SpaToolKind& k = kind(tool);
    if (!k.marker.image) return nullptr;
    engine::Sprite* marker = engine::Sprite::create(k.marker.image);
    marker->setPosition(place(k.marker.start));
    marker->setScale(k.marker.scale * sx, k.marker.scale * sy);
    marker->setVisible(k.marker.visible);
    addChild(marker, k.marker.z);
    tools[static_cast<size_t>(tool)].contact_marker = marker;
    return marker;
}

engine::ParticleSystemQuad* SpaToolMachine::buildCarried(int tool) {
    const SpaToolKind& k = kind(tool);
    if (!k.carried.particle) return nullptr;
    SpaTool& t = tools[static_cast<size_t>(tool)];
    // The sweep keeps the address of t.carried, an element of the tools vector. The vector must
    // therefore not be resized while the system is tracked.
    return addParticle(k.carried.particle, place(k.carried.start), k.carried.z, &t.carried);
}

void SpaToolMachine::settouchenable_true(float) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

// The height is scaled by H / 768, not by the design height: in a 768 by 1024 window the effect
// stands at (384, 600).
void SpaToolMachine::complition_particle() {
    playClick(completion::kSound);
    addParticle(completion::kParticle,
                {winSize.width * completion::kX, winSize.height * completion::kY / design_space::kWidth},
                completion::kZ);
}

void SpaToolMachine::startSnipping(engine::Sprite* sprite) {
    engine::Animation* frames = engine::Animation::create();
    for (const char* frame : kSnipFrames) frames->addSpriteFrameWithFile(frame);
    frames->setDelayPerUnit(kSnipFrameTime);
    // One round lasts 0.3 + 4 x 0.5 = 2.3 seconds.
    sprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(kSnipPause), engine::Animate::create(frames)})));
}

engine::ParticleSystemQuad* SpaToolMachine::addParticle(const char* file, Vec2 at, int z,
                                                        engine::ParticleSystemQuad** handle) {
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(file);
    // Written before the null test, so a failed load also clears whatever the handle pointed to
    // before.
    if (handle) *handle = system;
    if (!system) return nullptr;  // the engine has named the file; the effect is left out
    system->setPosition(at);
    system->setScale(sx, sy);
    addChild(system, z);
    // Tracking alone removes nothing: finished systems leave once the screen has called
    // startParticleSweep.
    particles_.push_back({system, handle});
    return system;
}

void SpaToolMachine::startParticleSweep() {
    schedule([this](float dt) { sweepParticles(dt); }, kSweepKey);
}

void SpaToolMachine::sweepParticles(float) {
    std::erase_if(particles_, [](const TrackedParticle& p) {
        if (p.system->isActive()) return false;
        // The handle is cleared only while it still points to this system, as a newer one may have
        // taken its place. This comes before the removal, which can destroy the system.
        if (p.handle && *p.handle == p.system) *p.handle = nullptr;
        p.system->removeFromParent();
        return true;
    });
}

// The sprite's box alone decides; neither offer_state nor drag_state is consulted. Parks must
// therefore lie where no touch can reach them.
void SpaToolMachine::touchDownTool(int tool, Vec2 p) {
    SpaTool& t = tools[static_cast<size_t>(tool)];
    if (!t.sprite || !t.sprite->getBoundingBox().containsPoint(p)) return;
    const SpaToolKind& k = kind(tool);
    t.drag_state = kHeld;
    if (k.sprite.clickOnTouchDown) playClick(kClick);
    if (k.carried.jumpsOnDown && t.carried) t.carried->setPosition(t.sprite->getPosition());
}

Vec2 SpaToolMachine::toToolLayer(Vec2 p) const {
    return tool_layer ? tool_layer->convertToNodeSpace(p) : p;
}

// The point must come from toToolLayer, because icon boxes are in the panel's coordinates and the
// panel slides. Setting kTaken makes a second tap on the icon return at the first test.
void SpaToolMachine::touchIcon(int tool, Vec2 layerPoint) {
    SpaTool& t = tools[static_cast<size_t>(tool)];
    const SpaToolRow& r = row(tool);
    const SpaToolKind& k = r.kind;
    if (t.offer_state != kOffered || r.testedIcon == kNoIcon) return;
    engine::Sprite* tested = tool_icons[static_cast<size_t>(r.testedIcon)];
    if (!tested->getBoundingBox().containsPoint(layerPoint)) return;
    playClick(kClick);
    t.offer_state = kTaken;
    glideIn(tool);
    // glideIn has just started the move, so this is still the place the tool is leaving. The
    // marker and carried node are sent there, not to the work point.
    const Vec2 at = t.sprite->getPosition();
    follow(t.contact_marker, k.marker.atTake, at, {0, 0});
    follow(t.carried, k.carried.atTake, at, k.carried.takeOffset);
    if (r.pulseIcon != kNoIcon) {
        engine::Sprite* pulsing = tool_icons[static_cast<size_t>(r.pulseIcon)];
        // Stopping the pulse leaves the icon at whatever scale it had reached at the tap.
        pulsing->stopAllActions();
        if (k.pulseIconLeavesPanel) pulsing->setPosition(panel::kIconAway);
    }
    if (k.testedIconStops) tested->stopAllActions();
}

void SpaToolMachine::glideIn(int tool) {
    tools[static_cast<size_t>(tool)].sprite->runAction(
        glide(panel::kGlideIn, place(kind(tool).sprite.workPoint)));
}

// The tool and its followers move first, so the effect hook and the done test see positions that
// belong to this touch event.
void SpaToolMachine::dragTool(int tool, Vec2 p) {
    SpaTool& t = tools[static_cast<size_t>(tool)];
    if (t.drag_state != kHeld) return;
    const SpaToolRow& r = row(tool);
    const SpaToolKind& k = r.kind;
    t.sprite->setPosition(p);
    if (t.contact_marker) t.contact_marker->setPosition(t.sprite->getPosition() + r.markerOffset);
    if (t.carried) t.carried->setPosition(t.sprite->getPosition() + k.carried.offset);
    if (k.loop.onEveryMove) startLoopSound(tool);
    applyToolEffect(tool);
    // The state is tested again because applyToolEffect may itself have finished the step. Without
    // this the sequence could run twice.
    if (t.drag_state == kHeld && isStepDone(tool)) finishStep(tool);
}

// The latch keeps a stream of move events from layering a new loop on each one. releaseTool opens
// it again.
void SpaToolMachine::startLoopSound(int tool) {
    const SpaToolKind& k = kind(tool);
    if (!k.loop.sound || sound_latch != kLatchOpen) return;
    sound_latch = kLatchStarted;
    // Must come before playLoop, or it would silence the loop just started.
    if (k.loop.stopEffectsFirst) engine::SimpleAudio::getInstance().stopAllEffects();
    loop_effect = playLoop(k.loop.sound);
}

// A tool whose step ended during the drag is kDone and returns here, so lifting the finger does
// not send it home from its done park.
void SpaToolMachine::releaseTool(int tool) {
    SpaTool& t = tools[static_cast<size_t>(tool)];
    if (t.drag_state != kHeld) return;
    const SpaToolKind& k = kind(tool);
    t.drag_state = kIdle;
    sound_latch = kLatchOpen;
    // Ends the tool's loop, and must precede the release sound, which it would otherwise cut off.
    engine::SimpleAudio::getInstance().stopAllEffects();
    playClick(kReleaseSound);
    // Read before the glide starts, so followers are aimed at the point of release rather than at
    // the tool's home.
    const Vec2 releasedAt = t.sprite->getPosition();
    // Old actions go before the new glide is added; the other way round, the glide would be
    // stopped too.
    if (k.release.stopActions) t.sprite->stopAllActions();
    if (k.release.seconds > 0) t.sprite->runAction(glide(k.release.seconds, place(k.release.home)));
    follow(t.contact_marker, k.marker.atRelease, releasedAt, {0, 0});
    follow(t.carried, k.carried.atRelease, releasedAt, k.carried.releaseOffset);
    toolReleased(tool);
}

void SpaToolMachine::logTouchUp(engine::Touch* touch) const {
    engine::log("x= %f  y = %f", touch->getLocation().x, touch->getLocation().y);
}

// The target is fixed when the action is created. With the tool at (300, 400) and an offset of (0,
// -50), GlideToTool ends at (300, 350) even if the tool moves on meanwhile.
void SpaToolMachine::follow(engine::Node* node, Follow how, Vec2 toolPosition, Vec2 offset) {
    if (!node) return;
    const Vec2 to = toolPosition + offset;
    switch (how) {
        case Follow::Stay:
            break;
        case Follow::JumpToTool:
            node->setPosition(to);
            break;
        case Follow::GlideToTool:
            node->runAction(glide(panel::kFollowGlide, to));
            break;
        case Follow::QuickMoveToTool:
            node->runAction(engine::MoveTo::create(panel::kFollowMove, to));
            break;
    }
}

// The index bound lets a sequence use all ten parts without a closing End. The parts run within
// this one call, so their timed effects overlap unless they carry their own delays.
void SpaToolMachine::finishStep(int tool) {
    const SpaToolKind& k = kind(tool);
    for (int i = 0; i < kMaxDoneParts && k.end.done[i] != DonePart::End; ++i)
        runDonePart(tool, k.end.done[i]);
}

void SpaToolMachine::runDonePart(int tool, DonePart part) {
    SpaTool& t = tools[static_cast<size_t>(tool)];
    const SpaToolRow& r = row(tool);
    const SpaToolKind& k = r.kind;
    switch (part) {
        case DonePart::End:
            break;
        case DonePart::ParkTool:
            // A move still running would carry the tool away from the park set on the next line.
            if (k.end.stopActions) t.sprite->stopAllActions();
            t.sprite->setPosition(place(k.end.park));
            if (t.contact_marker) t.contact_marker->setPosition(place(k.marker.donePark));
            if (t.carried) t.carried->setPosition(place(k.carried.donePark));
            break;
        case DonePart::Cheer:
            engine::SimpleAudio::getInstance().stopAllEffects();
            if (k.end.cheer) playClick(k.end.cheer);
            break;
        case DonePart::MarkDone:
            // kDone makes dragTool and releaseTool ignore the rest of this touch.
            t.drag_state = kDone;
            t.offer_state = k.end.offerState;
            // This makes the next tool's icon respond to a tap; its pulse is a separate part,
            // PulseNext.
            if (r.nextTool != kNoTool) tools[static_cast<size_t>(r.nextTool)].offer_state = kOffered;
            break;
        case DonePart::PulseNext:
            if (r.nextTool != kNoTool) startPulse(r.nextTool);
            break;
        case DonePart::Particle:
            complition_particle();
            break;
        case DonePart::LockInput:
            // kReenableDelay (-1) is a marker, not a time, and is swapped for the member here. If
            // the member is still 0, lockSpaInput returns without locking.
            lockSpaInput(k.end.lockDelay == kReenableDelay ? reenable_delay : k.end.lockDelay,
                         k.end.unscheduleFirst);
            break;
        case DonePart::PageAdvance:
            advancePage();
            break;
        case DonePart::IconBack:
            if (r.pulseIcon != kNoIcon)
                tool_icons[static_cast<size_t>(r.pulseIcon)]->setPosition(
                    place(table_.icons[r.pulseIcon].at));
            break;
        case DonePart::Extras:
            stepExtras(tool);
            break;
        case DonePart::OpenPanel:
            // Without a panel, or without that item in it, this part does nothing.
            if (SettingsPanel* panel = settingsPanel())
                if (panel->panel_items[SettingsPanel::kSettingsTag])
                    panel->panel_clicked(panel->panel_items[SettingsPanel::kSettingsTag]);
            break;
    }
}

void SpaToolMachine::offerTool(int tool) {
    tools[static_cast<size_t>(tool)].offer_state = kOffered;
    startPulse(tool);
}

// Does nothing before TOOL_PANEL has built the icons. The scales are absolute and replace the (sx,
// sy) set there: with the defaults the icon goes to 0.9 and back to 1.0, one second a round.
void SpaToolMachine::startPulse(int tool) {
    const SpaToolRow& r = row(tool);
    const SpaToolKind& k = r.kind;
    if (r.pulseIcon == kNoIcon || tool_icons.empty()) return;
    tool_icons[static_cast<size_t>(r.pulseIcon)]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(panel::kPulseHalf, k.pulseLow),
                                  engine::ScaleTo::create(panel::kPulseHalf, k.pulseHigh)})));
}

void SpaToolMachine::lockSpaInput(float seconds, bool unscheduleFirst) {
    if (seconds <= kNoLock) return;
    if (unscheduleFirst) unschedule(kReenableKey);
    // The dispatcher belongs to the Director, not to this layer, so touches stay off everywhere
    // until the callback scheduled next turns it on.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    scheduleOnce([this](float dt) { settouchenable_true(dt); }, seconds, kReenableKey);
    takeInputLock(kReenableKey);
}

// The move is relative, so repeated calls add up: the panel goes from x = 0 to -768, then -1536.
// An icon at 868 in the layer shows at 100 after one advance, which ends 1.5 seconds after the
// call.
void SpaToolMachine::advancePage() {
    tool_layer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(panel::kPageDelay),
         engine::EaseBackInOut::create(engine::MoveBy::create(panel::kPageSlide, {-panel::kPageWidth, 0}))}));
}

void SpaToolMachine::scaleToward(engine::Node* target, float seconds, float scaleX, float scaleY,
                                 bool stopOthersFirst, float delay) {
    auto it = scales_.find(target);
    if (it != scales_.end()) {
        TrackedScale& track = it->second;
        // isDone alone would not do: an action cut short by stopAllActions is not done, but it has
        // lost its target. Such a scale is started afresh.
        const bool running = track.action->getTarget() == target && !track.action->isDone();
        if (running && track.endX == scaleX && track.endY == scaleY) return;
        track.action->release();
        scales_.erase(it);
    }
    // Comes after the early return, so a repeated request leaves the running scale alone rather
    // than restarting it.
    if (stopOthersFirst) target->stopAllActions();
    auto* toward = engine::ScaleTo::create(seconds, scaleX, scaleY);
    // The closing call sets the end value exactly: done tests compare scales exactly.
    auto* exact = engine::CallFunc::create([target, scaleX, scaleY] { target->setScale(scaleX, scaleY); });
    auto* action = delay > 0 ? engine::Sequence::create({engine::DelayTime::create(delay), toward, exact})
                             : engine::Sequence::create({toward, exact});
    target->runAction(action);
    // Keeps the action readable for the running test above after the engine has dropped it. The
    // matching release is there or in the destructor.
    action->retain();
    scales_[target] = {action, scaleX, scaleY};
}

// dragTool moves the marker before it calls the hooks, so they get the box for the current finger
// position.
engine::Rect SpaToolMachine::contactBox(int tool) const {
    const SpaTool& t = tools[static_cast<size_t>(tool)];
    return t.contact_marker ? t.contact_marker->getBoundingBox() : t.sprite->getBoundingBox();
}
