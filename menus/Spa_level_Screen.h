// The spa picker: the face-spa house (open) and the leg-spa house (locked until "leglevel").
#pragma once

#include "menus/HousePicker.h"

class Spa_level_Screen : public HousePickerScreen, public ScreenFactory<Spa_level_Screen> {
  public:
    using ScreenFactory<Spa_level_Screen>::create;
    Spa_level_Screen() : HousePickerScreen(house_picker::kSpaPicker) {}
};
