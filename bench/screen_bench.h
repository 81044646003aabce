// Every screen of the game at its busiest moment, one row each: how a fresh headless session gets
// there, the input of each frame that keeps it busy, and how it starts over when the moment ends.
// screen_bench.cpp times each row's frame update and full draw (beside the same draw list in plain
// SDL) and prints a summary; other benches reach a row's moment to time one part of it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Node.h"
#include "tools/headless/GameSession.h"

namespace bench {

// One headless session on a store folder of its own (removed at the end).
class ScreenStage {
  public:
    ScreenStage();
    ~ScreenStage();
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    runner::GameSession& session() { return *session_; }
    // The running scene's screen layer (its first child), or null.
    engine::Node* screen() const;
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    // The first node of class T in the running scene, depth first, or null.
    template <class T>
    T* find() const {
        return dynamic_cast<T*>(findNode([](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    // Whether a node of exactly this class is in the running scene.
    bool shows(const std::type_info& type) const {
        return findNode([&type](engine::Node* n) { return typeid(*n) == type; }) != nullptr;
    }

    // Nodes in the running scene.
    size_t nodeCount() const;

    int round = 0;  // rounds started so far (a row's restart counts them)

  private:
    engine::Node* findNode(const std::function<bool(engine::Node*)>& match) const;
    std::filesystem::path storeDir_;
    std::unique_ptr<runner::GameSession> session_;
};

// Only name, shows and reach are required.
struct ScreenRow {
    const char* name;
    const std::type_info* shows;                        // a node of this class is on screen at the moment
    void (*reach)(ScreenStage&);                        // from a fresh session to the busiest moment
    void (*input)(ScreenStage&, long frame) = nullptr;  // before each timed frame, timed with it
    void (*untimed)(ScreenStage&) = nullptr;            // between the input and the frame, not timed
    int roundFrames = 0;                                // 0: the moment lasts; else restart this often
    void (*restart)(ScreenStage&) = nullptr;            // untimed; null: a fresh session and reach
    bool (*stillBusy)(ScreenStage&) = nullptr;          // checked after the run; null: `shows` only
    int updateIterations = 0;                           // 0: as many as the benchmark library picks
    double updateBudget = 0.01;                         // of a 16.7 ms frame
};

const std::vector<ScreenRow>& screenRows();
// The row of that name (it must exist) reached in a fresh stage.
std::unique_ptr<ScreenStage> reachScreen(const char* name);

// Centre of a node's box in world (design) coordinates: where a finger taps it.
engine::Vec2 centreOf(const engine::Node* node);

}  // namespace bench
