// Menus and image menu items: touch capture, selection and activation.
#include "engine/core/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"

namespace engine {

// A touch passes through the menu in three steps: its start picks the item under the finger and
// holds it, each move shifts the hold as the finger enters or leaves items, and its end gives up
// the hold and activates the item if the finger is still over it. The held item is the one marked
// as selected. Items with sprites answer that mark by switching which of their two child images is
// visible.
void MenuItem::activate() {
    if (enabled_ && callback_) {
        retain();  // the callback may replace the scene that owns us
        // Calling a copy lets the callback set a new one on this item without destroying the
        // function that is running.
        Callback callback = callback_;
        callback(this);
        release();
    }
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Callback callback) {
    auto* item = new (std::nothrow) MenuItemSprite();
    if (!item) return nullptr;
    item->autorelease();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    return item;
}

void MenuItemSprite::replaceImage(Sprite*& slot, Sprite* sprite) {
    // Setting the same sprite again must stop here, since removing it below could free it before
    // it is added back.
    if (sprite == slot) return;
    if (slot) removeChild(slot, true);
    slot = sprite;
    if (slot) {
        slot->setAnchorPoint({0, 0});  // the image fills the item from its origin
        slot->setPosition(0, 0);
        // setOpacity reaches only the images present at that moment, so a new one takes over the
        // item's current value here.
        slot->setOpacity(opacity_);
        addChild(slot);
    }
}

void MenuItemSprite::setNormalImage(Sprite* sprite) {
    replaceImage(normal_, sprite);
    // Touches are tested against this size, so the hit area follows the normal image even while
    // the selected one shows. Clearing the image keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateShown();
}

void MenuItemSprite::setSelectedImage(Sprite* sprite) {
    replaceImage(selectedImage_, sprite);
    updateShown();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    if (normal_) normal_->setOpacity(opacity);
    if (selectedImage_) selectedImage_->setOpacity(opacity);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::updateShown() {
    // Without a selected image the normal one stays visible during a press.
    bool showSelected = selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    auto* item = new (std::nothrow) MenuItemImage();
    if (!item) return nullptr;
    item->autorelease();
    item->setCallback(std::move(callback));
    item->setNormalImage(Sprite::create(normalImage));
    if (!selectedImage.empty()) item->setSelectedImage(Sprite::create(selectedImage));
    return item;
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* menu = createAutoreleased<Menu>();
    if (!menu) return nullptr;
    for (MenuItem* item : items) menu->addItem(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    // Puts the menu's origin in the middle of the window, so items left at position (0, 0) sit
    // there.
    setPosition(win.width / 2, win.height / 2);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addItem(MenuItem* item) {
    if (item) addChild(item);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 location = touch->getLocation();
    std::vector<Node*> sorted = sortedChildren();
    // Walks from the back, so where items overlap the one sorted last gets the touch.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // An item whose transform has no inverse is skipped, because the touch cannot be mapped
        // into its space.
        if (!item || !item->isVisible() || !item->isEnabled() || !item->hasInvertibleTransform()) continue;
        // Testing in the item's own space makes rotation and scale count. For a 100 by 40 item,
        // local (100, 40) still hits and (101, 40) misses.
        Vec2 local = item->convertToNodeSpace(location);
        Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

Menu::~Menu() {
    holdItem(nullptr);
}

void Menu::holdItem(MenuItem* item) {
    // Retaining before releasing keeps the item alive when it is the one already held.
    if (item) item->retain();
    if (selectedItem_) selectedItem_->release();
    selectedItem_ = item;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_) return false;
    // A hidden ancestor hides the menu while the menu's own flag stays true, so the whole parent
    // chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // A touch cut off without its end (scene switch, new touch) leaves nothing pressed.
    if (selectedItem_) selectedItem_->unselected();
    holdItem(itemForTouch(touch));
    // A touch that hits no item is declined, which leaves it to other listeners.
    if (!selectedItem_) return false;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* current = itemForTouch(touch);
    // Also covers a finger that stays off all items, where both pointers are null. Sliding onto
    // another item selects that one, even if the touch began elsewhere.
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    holdItem(current);
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    MenuItem* item = selectedItem_;  // the hold passes to this call
    // Cleared before the callback can run, so the menu's destructor would not release the item a
    // second time. After activate only the local pointer is used, which lets the callback destroy
    // the menu.
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Only a touch that ends on the item (still in this menu and enabled) activates it.
    if (itemForTouch(touch) == item) item->activate();
    item->release();
}

}  // namespace engine
