// The dress-up picker: the girl's house (open) and the boy's house (locked until "boylevel").
#pragma once

#include "menus/HousePicker.h"

class Dressup_level_screen : public HousePickerScreen, public ScreenFactory<Dressup_level_screen> {
  public:
    using ScreenFactory<Dressup_level_screen>::create;
    Dressup_level_screen() : HousePickerScreen(house_picker::kDressupPicker) {}
};
