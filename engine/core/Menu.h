// Menus and image menu items. A menu is a full-screen layer at its own position whose items sit at
// its origin unless moved. A touch that hits an enabled, visible item of an enabled, visible menu is
// taken by the menu (swallowed) before any listener below; the item's callback runs when the touch
// ends on it. A disabled menu takes no touch. The pressed item is retained until the touch ends.
#pragma once

#include <functional>
#include <initializer_list>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void activate();

  protected:
    MenuItem() { setAnchorPoint({0.5f, 0.5f}); }
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows its normal sprite, or its selected sprite while pressed. Sprites are children of the item.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Callback callback);
    void setNormalImage(Sprite* sprite);
    void setSelectedImage(Sprite* sprite);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    void selected() override;
    void unselected() override;
    // The item's opacity is also its images' (both, whichever is shown).
    void setOpacity(uint8_t opacity) override;

  public:
    MenuItemSprite() = default;

  protected:
    void updateShown();
    void replaceImage(Sprite*& slot, Sprite* sprite);
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback);

  public:
    MenuItemImage() = default;

  protected:
};

class Menu : public Layer {
  public:
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create(MenuItem* item) { return create({item}); }
    static Menu* create() { return create(std::initializer_list<MenuItem*>{}); }
    bool init() override;
    ~Menu() override;
    void addItem(MenuItem* item);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);

  public:
    Menu() = default;

  protected:
    MenuItem* itemForTouch(Touch* touch) const;
    // Retains `item` (may be null) in place of the held one: an item may leave the menu, and be
    // freed, while the finger is still down.
    void holdItem(MenuItem* item);
    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
};

}  // namespace engine
