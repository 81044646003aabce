// One-line TrueType labels. The font is an asset name ("Marker Felt.ttf"); a font that cannot be
// opened leaves an empty label and an error naming the file.
#pragma once

#include <string>

#include "engine/core/Sprite.h"

namespace engine {

class Label : public Sprite {
  public:
    static Label* createWithTTF(const std::string& text, const std::string& fontName, float fontSize);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color);

  public:
    Label() = default;

  protected:
    void rebuild();
    std::string text_, font_;
    float fontSize_ = 12;
    Color4B textColor_;
};

}  // namespace engine
