// TrueType labels, drawn as sprites of a rendered line of text.
#include "engine/core/Label.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// A label is a sprite whose texture is rendered from its stored text, font, size and colour.
// Creation and the setters store their values first and then call rebuild, which works from those
// fields and replaces the display texture.
Label* Label::createWithTTF(const std::string& text, const std::string& fontName, float fontSize) {
    auto* label = new (std::nothrow) Label();
    if (!label || !label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->text_ = text;
    label->font_ = fontName;
    label->fontSize_ = fontSize;
    label->rebuild();
    return label;
}

void Label::setString(const std::string& text) {
    // Equal text returns early and saves rendering a new texture.
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    rebuild();
}

void Label::rebuild() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || text_.empty()) {
        setDisplayTexture(nullptr);
        return;
    }
    std::string path = files::fullPathForFilename(font_);
    // Stays null when the font file is missing, so the old texture is dropped as well.
    render::TexturePtr texture;
    // The size is rounded by adding 0.5 and truncating: 17.5 becomes 18, 17.4 becomes 17.
    if (!files::isFileExist(path))
        logError("cannot open font %s: file not found (%s)", font_.c_str(), path.c_str());
    else
        texture = view->renderer()->createTextTexture(path, static_cast<int>(fontSize_ + 0.5f), text_,
                                                      Color3B{textColor_.r, textColor_.g, textColor_.b});
    setDisplayTexture(texture);
}

}  // namespace engine
