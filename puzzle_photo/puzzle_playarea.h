// The picture puzzle: three five-piece pictures (both characters, the boy, the girl). Pieces lie in
// a tray; a piece dragged until its box touches its own place snaps in with the puzzle's praise, and
// one second after the fifth the whole picture replaces them. Picture buttons switch pictures after
// 0.5 s; Menu and the back key return to the activity map, More asks for the more-games page.
#pragma once

#include "catalogue/PraiseEffect.h"
#include "engine/core/Sprite.h"

class puzzle_playarea : public PraiseScreen, public ScreenFactory<puzzle_playarea> {
  public:
    using ScreenFactory<puzzle_playarea>::create;
    puzzle_playarea() : PraiseScreen(praise::kPuzzle) {}
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Drag and placement of the held piece.
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    // Release: the held piece eases back to its tray slot and is let go.
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;

    // Builders of a picture's ten sprites (the argument is ignored).
    void Both_Part_Create(float dt);
    void Boy_Part_Create(float dt);
    void girl_Part_Create(float dt);
    // A completed picture's full image replaces its pieces.
    void both_full_Show(float dt);
    void boy_full_Show(float dt);
    void girl_full_Show(float dt);

    // Pictures by their puzzle_choose number; pieces by their number 1 to 5 (index 0 unused).
    enum Picture { kBoth = 1, kBoy = 2, kGirl = 3 };
    static constexpr int kPictureCount = 3;
    static constexpr int kPieceCount = 5;
    enum DragState { kNotHeld = 0, kHeld = 1, kPlacedByDrag = 2 };
    static constexpr int kPlaced = 1;
    static constexpr int kCompleted = 2;  // placed flag 1 once the completion is scheduled

    struct PictureSet {
        engine::Sprite* targets[kPieceCount + 1] = {};  // the pieces in their places (invisible until placed)
        engine::Sprite* tray[kPieceCount + 1] = {};     // the draggable copies in the tray
        int drag_state[kPieceCount + 1] = {};
        // Placed flags touch_var_both1..5, touch_var_boy1..5, touch_var_girl1..5.
        int touch_var[kPieceCount + 1] = {};
    };

    engine::Sprite* background = nullptr;
    engine::Sprite* board = nullptr;
    engine::Sprite* tray_panel = nullptr;
    engine::Sprite* more_button = nullptr;
    engine::Sprite* menu_button = nullptr;
    engine::Sprite* picture_buttons[kPictureCount + 1] = {};
    engine::Sprite* full_pictures[kPictureCount + 1] = {};
    PictureSet pictures[kPictureCount + 1];

  protected:
    void backAction() override;

  private:
    void buildPicture(int picture);
    void showFullPicture(int picture);
    void choosePicture(int picture);
    void parkSet(int picture);
    void placePiece(int picture, int piece);
};
