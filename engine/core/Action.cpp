// Actions: timing, easing, sequences, repeats and frame animation.
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {
// Elapsed time is a sum of float frame times and can land a hair short of a duration. Without this
// slack such an action would run one frame longer.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutFactor = 1.525f;
constexpr float kFullTurn = 360.0f;
constexpr float kHalfTurn = 180.0f;

template <class T>
T* autoreleased(T* action) {
    // The caller gets a pointer it does not own. Whatever keeps the action must retain it, as the
    // wrappers and the manager below do.
    action->autorelease();
    return action;
}
}  // namespace

// ---- finite-time base ----

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

bool FiniteTimeAction::isDone() const {
    // Without the started_ test a zero-length action would count as done before it ever ran, since
    // 0 already reaches its duration.
    return started_ && elapsed_ + kTimeEpsilon >= duration_;
}

void FiniteTimeAction::step(float dt) {
    elapsed_ += dt;
    // A finished or zero-length action gets exactly 1, so it lands on its end state and nothing
    // divides by zero. With duration 0.5 and elapsed 0.6 the fraction is 1, not 1.2.
    float t = 1.0f;
    if (duration_ > 0 && !isDone()) t = static_cast<float>(std::min(1.0, elapsed_ / duration_));
    update(t);
}

// ---- moves ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last frame (another move) is carried along.
    Vec2 current = target_->getPosition();
    // With delta 10 from 0, t = 0.5 leaves the node at 5. If another move then pushes it to 8,
    // start_ becomes 3 and t = 0.6 gives 9, so the extra 3 survives.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The offset is worked out from the position at each start, so a restart heads for the same
    // end_. MoveBy then does the moving, which means a second move running alongside still shifts
    // the final position.
    delta_ = end_ - target->getPosition();
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    float cycle = t * jumps_;
    float f = cycle - std::floor(cycle);
    if (t >= 1.0f) f = 0;  // the last jump lands
    // The arc is 0 at f = 0 and peaks at height_ when f = 0.5. With 2 jumps, t = 0.25 gives cycle
    // 0.5, the top of the first jump.
    Vec2 offset(delta_.x * t, delta_.y * t + 4 * height_ * f * (1 - f));
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + offset;
    target_->setPosition(next);
    previous_ = next;
}

// ---- scale and rotation ----

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow the base start, which reads the current scale. Each restart multiplies again:
    // factor 2 under a repeat goes from 1 to 2, then to 4.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // fmod keeps the sign, so -450 becomes -90. From 350 to 10 the difference -340 turns into 20,
    // and the node ends at 370, the same angle as 10.
    start_ = std::fmod(target->getRotation(), kFullTurn);
    diff_ = end_ - start_;
    // Targets beyond a full turn still take the short way.
    while (diff_ > kHalfTurn) diff_ -= kFullTurn;
    while (diff_ < -kHalfTurn) diff_ += kFullTurn;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The angle is not wrapped here, so a delta above 360 makes full turns. Updates write start
    // plus share outright, so two rotations on one node do not add up as moves do.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- instants and delay ----

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}
Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}
void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}
void CallFunc::update(float) {
    if (called_ || !fn_) return;
    // Set before the call, so a callback that leads back into update cannot run a second time in
    // the same round.
    called_ = true;
    fn_();
}

// ---- easing ----

ActionEase::ActionEase(FiniteTimeAction* inner)
    : FiniteTimeAction(inner ? inner->getDuration() : 0), inner_(inner) {
    if (inner_) inner_->retain();
}
ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}
void ActionEase::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The inner action is started but never stepped. Its own elapsed time stays 0, and its
    // progress comes from the fractions update passes on.
    if (inner_) inner_->startWithTarget(target);
}
void ActionEase::stop() {
    if (inner_) inner_->stop();
    FiniteTimeAction::stop();
}
void ActionEase::update(float t) {
    // The back curves leave the range 0 to 1 on purpose, so a wrapped move or scale briefly goes
    // past its start or end.
    if (inner_) inner_->update(ease(t));
}

EaseBackIn* EaseBackIn::create(FiniteTimeAction* inner) {
    return autoreleased(new EaseBackIn(inner));
}
Action* EaseBackIn::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}
float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // Dips below 0 before rising: t = 0.5 gives about -0.088, and t = 1 gives 1.
    return t * t * ((s + 1) * t - s);
}

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    return autoreleased(new EaseBackOut(inner));
}
Action* EaseBackOut::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}
float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    // Shifting t to -1..0 mirrors the ease-in curve, so the overshoot comes near the end: t = 0.5
    // gives about 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

EaseBackInOut* EaseBackInOut::create(FiniteTimeAction* inner) {
    return autoreleased(new EaseBackInOut(inner));
}
Action* EaseBackInOut::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}
float EaseBackInOut::ease(float t) const {
    const float s = kBackOvershoot * kBackInOutFactor;
    // Doubling t lets each half run a whole back curve at half height. The halves meet at 0.5 when
    // t = 0.5, and t = 0.25 gives about -0.1.
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

// ---- sequence ----

namespace {
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float sum = 0;
    for (auto* a : actions) sum += a->getDuration();
    return sum;
}
}  // namespace

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(totalDuration(actions)) {
    float end = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        end += a->getDuration();
        // Runs parallel to actions_. Durations 1, 0 and 2 give ends 1, 1 and 3.
        ends_.push_back(end);
    }
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}

Action* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    // Children are started one at a time by update, when their turn comes, so each captures the
    // state its predecessor left.
    currentStarted_ = false;
}

void Sequence::stop() {
    // Earlier children were stopped as they finished and later ones have not started, so at most
    // the current one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    double time = t * static_cast<double>(duration_);
    // One long frame can finish several children. With durations 1, 0 and 2, t = 0.5 is time 1.5:
    // the first two each get update(1) and the third gets (1.5 - 1) / 2 = 0.25.
    while (current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_];
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
        }
        double end = ends_[current_];
        double begin = end - child->getDuration();
        // At t = 1 every remaining child is completed, whatever rounding did to the summed end
        // times.
        if (t >= 1.0f || time + kTimeEpsilon >= end) {
            child->update(1.0f);
            child->stop();
            if (!target_) return;  // the child stopped our target's actions
            ++current_;
            currentStarted_ = false;
            continue;
        }
        float local =
            child->getDuration() > 0 ? static_cast<float>((time - begin) / child->getDuration()) : 1.0f;
        // The slack above can start a child slightly before its begin time, which would make the
        // fraction negative without the clamp.
        child->update(std::clamp(local, 0.0f, 1.0f));
        break;
    }
}

// ---- repeat ----

RepeatForever::RepeatForever(FiniteTimeAction* inner) : inner_(inner) {
    if (inner_) inner_->retain();
}
RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}
RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    return autoreleased(new RepeatForever(inner));
}
Action* RepeatForever::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    // Carry the time past the end of a round into the next one.
    int guard = 0;
    // A callback inside the inner action may stop this one, hence the target_ test. The guard
    // limits how many rounds one frame can run. With a 0.5 round and dt 1.2, the leftovers are 0.7
    // and then 0.2.
    while (target_ && inner_->isDone() && guard++ < 64) {
        // Read before the restart, which sets the elapsed time back to 0.
        double leftover = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length inner action is done again at once, so it gets one round per frame.
        if (inner_->getDuration() <= 0 || leftover <= kTimeEpsilon) break;
        inner_->step(static_cast<float>(leftover));
    }
}

// ---- frame animation ----

Animation* Animation::create() {
    Animation* a = new Animation();
    a->autorelease();
    return a;
}

void Animation::addSpriteFrameWithFile(const std::string& imageName) {
    names_.push_back(imageName);
    frames_.push_back(TextureCache::getInstance().addImage(imageName));
}

// The length is fixed here: 4 frames at 0.1 last 0.4. Frames added to the animation later share
// that same time.
Animate::Animate(Animation* animation)
    : FiniteTimeAction(animation ? animation->getDelayPerUnit() * animation->frames().size() : 0),
      animation_(animation) {
    if (animation_) animation_->retain();
}
Animate::~Animate() {
    if (animation_) animation_->release();
}
Animate* Animate::create(Animation* animation) {
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No index equals -1, so the first update after any start sets its picture.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    int count = static_cast<int>(animation_->frames().size());
    // At t = 1 the product equals count, one past the last index, so it is capped. With 4 frames,
    // t = 0.6 gives 2.4 and shows index 2.
    int index = std::min(count - 1, static_cast<int>(t * count));
    if (index == shown_) return;
    shown_ = index;
    // A frame without a texture still uses up its time, while the previous picture stays.
    if (const auto& texture = animation_->frames()[index]) sprite->setDisplayTexture(texture);
}

// ---- manager ----

void ActionManager::addAction(Action* action, Node* target) {
    // This reference is released in update's sweep. The target is not retained, so its actions
    // must be removed before the node is destroyed.
    action->retain();
    action->startWithTarget(target);
    entries_.push_back(Entry{action, target, frame_, false});
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.removed) {
            // Entries are flagged, not erased, because a callback may call this in the middle of
            // update's loop. The action stays alive until the sweep, even if it is the one being
            // stepped.
            e.removed = true;
            e.action->stop();
        }
    if (!updating_) update(0, 0);  // sweep only (frame 0 steps nothing)
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.action == action && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
    if (!updating_) update(0, 0);
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [target](const Entry& e) { return e.target == target && !e.removed; });
}

void ActionManager::update(float dt, uint64_t frame) {
    bool stepping = frame != 0;
    if (stepping) {
        frame_ = frame;
        updating_ = true;
        // Indexed because a step may add actions and reallocate entries_. Such new entries carry
        // the current frame number and are skipped until the next one.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].removed || entries_[i].addedFrame >= frame) continue;
            // Actions of a node that is not running keep their place, and their time stands still.
            if (!entries_[i].target->isRunning()) continue;
            Action* action = entries_[i].action;
            action->step(dt);
            // The step may have removed this very action, which has then been stopped already.
            if (!entries_[i].removed && action->isDone()) {
                entries_[i].removed = true;
                action->stop();
            }
        }
        updating_ = false;
    }
    std::vector<Action*> finished;
    std::erase_if(entries_, [&finished](const Entry& e) {
        if (e.removed) finished.push_back(e.action);
        return e.removed;
    });
    // Released after the erase, so anything a destructor sets off finds entries_ already
    // consistent.
    for (Action* a : finished) a->release();
}

}  // namespace engine
