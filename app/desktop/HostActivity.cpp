// Desktop host activity. Its methods run synchronously on the engine thread inside the bridge call,
// like the Java side's static methods; what they show is drawn after the scene through the
// director's overlay drawer. Only window runs show anything.
#include "app/desktop/HostActivity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "app/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Vec2;
using engine::render::Renderer;
using engine::render::TexturePtr;
using engine::render::Vertex;

constexpr const char* kVoidSignature = "()V";
constexpr const char* kFloatSignature = "()F";
constexpr const char* kFontName = "Marker Felt.ttf";

constexpr float kVideoSeconds = 2.0f;  // the bar's run
// When the options refuse rewards the video ends with a line saying so, shown this long after the
// bar has run out, so a refused reward does not look like a granted one.
constexpr float kRefusalSeconds = 1.0f;
constexpr float kNoticeSeconds = 1.5f;

// Layout as fractions of the output size.
constexpr float kVideoTitleY = 0.42f;
constexpr float kVideoBarY = 0.55f;
constexpr float kVideoBarWidth = 0.6f;
constexpr float kVideoBarHeight = 0.02f;
constexpr float kVideoRefusalY = 0.62f;
constexpr float kTitleTextHeight = 0.05f;
// Notices are brief toasts in the bottom right corner, in the strip below every screen's buttons
// and the tool bars' icons (whose lowest edge is at 0.956), clear of the caption centred at the
// bottom and far from the title.
constexpr float kNoticeTextHeight = 0.022f;
constexpr float kNoticeCentreY = 0.978f;
constexpr float kNoticeRightEdge = 0.97f;
constexpr float kNoticePadding = 0.25f;  // of the text height, on each side
// Screens whose bottom right corner holds something to tap or read put the toast elsewhere, by the
// class of their screen layer.
struct NoticeSpot {
    const char* screen;
    float centreY;
};
constexpr NoticeSpot kNoticeSpots[] = {
    {"puzzle_playarea", 0.773f},      // the pieces' tray fills the bottom: between it and the board
    {"photo_view_playarea", 0.905f},  // the share toasts are long: under the phone, over no caption
};
// The exit question: a panel in the middle with the question and two buttons.
constexpr float kExitPanelWidth = 0.8f;
constexpr float kExitPanelHeight = 0.24f;
constexpr float kExitQuestionY = -0.05f;  // from the window's centre, of its height
constexpr float kExitButtonsY = 0.05f;
constexpr float kExitButtonWidth = 0.3f;
constexpr float kExitButtonHeight = 0.06f;
constexpr float kExitButtonGap = 0.06f;  // between the two buttons, of the width
constexpr int kCornerSegments = 8;

constexpr Color4B kVideoShade{10, 10, 20, 255};  // covers the game like the phone's ad activity
constexpr Color4B kExitShade{0, 0, 0, 150};
constexpr Color4B kExitPanel{44, 38, 70, 255};
constexpr Color4B kStayButton{80, 170, 90, 255};
constexpr Color4B kQuitButton{200, 80, 80, 255};
constexpr Color4B kBarTrack{70, 70, 80, 255};
constexpr Color4B kBarFill{255, 196, 40, 255};
constexpr Color4B kBannerColour{30, 30, 40, 210};
constexpr engine::Color3B kTextColour{255, 255, 255};

constexpr const char* kVideoTitle = "Rewarded video";
constexpr const char* kVideoRefusal = "No reward given";
constexpr const char* kExitQuestion = "Do you want to quit the game?";
constexpr const char* kExitYes = "Quit";
constexpr const char* kExitNo = "Stay";

// Host methods that only show a notice in a window run.
struct NoticeMethod {
    const char* name;
    const char* notice;
};
constexpr NoticeMethod kNoticeMethods[] = {
    {"displayVideoAds", "Video ad"},
    {"showFullAd", "Full-screen ad"},
    {"AppLovin_FullAd", "Full-screen ad"},
    {"moreGames", "More games"},
    {"rateUs", "Rate us"},
    {"shareApp", "Share app"},
    {"shareFb", "Share on Facebook"},
    {"shareTwitter", "Share on Twitter"},
    {"isDataConnection", "Data connection check"},
    {"game1_link", "Game link 1"},
    {"game2_link", "Game link 2"},
    {"game3_link", "Game link 3"},
    {"game4_link", "Game link 4"},
};

struct Notice {
    std::string text;
    float remaining;
};

struct HostState {
    runner::RunOptions options;
    engine::java::HostBackend* backend = nullptr;  // owned by the Java bridge while installed
    float videoRemaining = 0;                      // > 0 while the stand-in video plays
    std::optional<Notice> notice;
    bool quit = false;
    bool exitAsked = false;             // the exit question is shown
    int pressedExitButton = -1;         // 0 stay, 1 quit, while a touch that began on it lasts
    bool gameTouchDown = false;         // a touch that began on the game has not ended yet
    engine::Size lastOutput{576, 768};  // output size of the last drawn overlay
    // Text textures by (text, pixel height) while something is shown; a failed one is kept as null so
    // it is not retried.
    std::map<std::pair<std::string, int>, TexturePtr> texts;
    Renderer* textRenderer = nullptr;
};

HostState& state() {
    static HostState host;
    return host;
}

bool windowRun() {
    return !state().options.headless;
}

bool refusingRewards() {
    return state().options.rewards == runner::RewardAnswer::Refuse;
}

// Length of the video's closing line: only a refusing host shows one.
float refusalSeconds() {
    return refusingRewards() ? kRefusalSeconds : 0.0f;
}

void announce(const char* method) {
    // Through the log, so the per-frame view-scale answers are counted like the game's own lines.
    if (state().options.logToStderr) engine::logUntraced(engine::LogPriority::Info, "host", "%s", method);
}

engine::java::HostBackend* installedBackend() {
    HostState& host = state();
    if (!host.backend || &engine::java::backend() != host.backend) return nullptr;
    return host.backend;
}

// --- drawing ---

void drawPolygonFan(Renderer& renderer, const std::vector<Vec2>& outline, Vec2 centre, Color4B colour) {
    std::vector<Vertex> vertices;
    vertices.push_back({centre, colour, {}});
    for (const Vec2& point : outline) vertices.push_back({point, colour, {}});
    std::vector<int> indices;
    int count = static_cast<int>(outline.size());
    for (int i = 0; i < count; ++i) {
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % count});
    }
    renderer.drawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), engine::render::BlendMode::Alpha);
}

// `rect` in output pixels (origin top left).
void drawRect(Renderer& renderer, const Rect& rect, Color4B colour,
              engine::render::Texture* texture = nullptr) {
    float x0 = rect.getMinX(), y0 = rect.getMinY(), x1 = rect.getMaxX(), y1 = rect.getMaxY();
    const Vertex vertices[] = {{{x0, y0}, colour, {0, 0}},
                               {{x1, y0}, colour, {1, 0}},
                               {{x1, y1}, colour, {1, 1}},
                               {{x0, y1}, colour, {0, 1}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(texture, vertices, 4, indices, 6, engine::render::BlendMode::Alpha);
}

void drawRoundedRect(Renderer& renderer, const Rect& rect, float radius, Color4B colour) {
    radius = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    const Vec2 corners[] = {{rect.getMaxX() - radius, rect.getMinY() + radius},
                            {rect.getMaxX() - radius, rect.getMaxY() - radius},
                            {rect.getMinX() + radius, rect.getMaxY() - radius},
                            {rect.getMinX() + radius, rect.getMinY() + radius}};
    std::vector<Vec2> outline;
    for (int corner = 0; corner < 4; ++corner) {
        // Quarter arcs clockwise on screen (y down), starting at the top-right corner's top end.
        float start = -std::numbers::pi_v<float> / 2 + corner * std::numbers::pi_v<float> / 2;
        for (int step = 0; step <= kCornerSegments; ++step) {
            float angle = start + step * (std::numbers::pi_v<float> / 2) / kCornerSegments;
            outline.push_back(
                {corners[corner].x + radius * std::cos(angle), corners[corner].y + radius * std::sin(angle)});
        }
    }
    drawPolygonFan(renderer, outline, {rect.getMidX(), rect.getMidY()}, colour);
}

TexturePtr textTexture(Renderer& renderer, const std::string& text, int pixelHeight) {
    HostState& host = state();
    if (host.textRenderer != &renderer) {
        host.texts.clear();
        host.textRenderer = &renderer;
    }
    auto key = std::make_pair(text, pixelHeight);
    auto it = host.texts.find(key);
    if (it == host.texts.end()) {
        TexturePtr texture = renderer.createTextTexture(engine::files::fullPathForFilename(kFontName),
                                                        pixelHeight, text, kTextColour);
        it = host.texts.emplace(key, std::move(texture)).first;
    }
    return it->second;
}

// Text centred on `centre`; returns its size (zero when the font failed).
engine::Size drawText(Renderer& renderer, const std::string& text, int pixelHeight, Vec2 centre,
                      bool draw = true) {
    TexturePtr texture = textTexture(renderer, text, pixelHeight);
    if (!texture) return {};
    engine::Size size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    if (draw) {
        drawRect(renderer,
                 Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height),
                 Color4B{}, texture.get());
    }
    return size;
}

void drawVideo(Renderer& renderer, engine::Size output) {
    HostState& host = state();
    drawRect(renderer, Rect(0, 0, output.width, output.height), kVideoShade);
    int titleHeight = std::max(1, static_cast<int>(output.height * kTitleTextHeight));
    drawText(renderer, kVideoTitle, titleHeight, {output.width / 2, output.height * kVideoTitleY});
    Rect track(output.width * (1 - kVideoBarWidth) / 2, output.height * kVideoBarY,
               output.width * kVideoBarWidth, output.height * kVideoBarHeight);
    drawRect(renderer, track, kBarTrack);
    const float endCard = refusalSeconds();
    Rect fill = track;
    fill.size.width *= std::clamp((host.videoRemaining - endCard) / kVideoSeconds, 0.0f, 1.0f);
    drawRect(renderer, fill, kBarFill);
    if (host.videoRemaining <= endCard)
        drawText(renderer, kVideoRefusal, titleHeight, {output.width / 2, output.height * kVideoRefusalY});
}

// Height of the toast's centre, as a share of the output height, for the screen now shown.
float noticeCentreY() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::string screen = scene ? scene->screenClassName() : std::string();
    float centreY = kNoticeCentreY;
    for (const NoticeSpot& spot : kNoticeSpots)
        if (screen == spot.screen) centreY = spot.centreY;
    // The screens shrink toward their top edge by the view scale; the toast keeps its place on them.
    return centreY * std::min(1.0f, state().options.hostViewScale);
}

void drawNotice(Renderer& renderer, engine::Size output, const Notice& notice) {
    int textHeight = std::max(1, static_cast<int>(output.height * kNoticeTextHeight));
    engine::Size text = drawText(renderer, notice.text, textHeight, {}, false);
    float padding = textHeight * kNoticePadding;
    float width = std::max(text.width, static_cast<float>(textHeight) * 4) + 2 * padding;
    float height = std::max(text.height, static_cast<float>(textHeight)) + 2 * padding;
    Vec2 centre{output.width * kNoticeRightEdge - width / 2,
                std::max(height / 2, output.height * noticeCentreY())};
    drawRoundedRect(renderer, Rect(centre.x - width / 2, centre.y - height / 2, width, height), height / 2,
                    kBannerColour);
    drawText(renderer, notice.text, textHeight, centre);
}

// Button rectangles of the exit question in output pixels: [0] stay, [1] quit.
std::array<Rect, 2> exitButtons(engine::Size output) {
    const float width = output.width * kExitButtonWidth, height = output.height * kExitButtonHeight;
    const float top = output.height * (0.5f + kExitButtonsY);
    const float gap = output.width * kExitButtonGap;
    return {Rect(output.width / 2 - gap / 2 - width, top, width, height),
            Rect(output.width / 2 + gap / 2, top, width, height)};
}

void drawExitQuestion(Renderer& renderer, engine::Size output) {
    drawRect(renderer, Rect(0, 0, output.width, output.height), kExitShade);
    const float panelWidth = output.width * kExitPanelWidth, panelHeight = output.height * kExitPanelHeight;
    drawRoundedRect(
        renderer,
        Rect((output.width - panelWidth) / 2, (output.height - panelHeight) / 2, panelWidth, panelHeight),
        output.height * 0.03f, kExitPanel);
    const int textHeight = std::max(1, static_cast<int>(output.height * kNoticeTextHeight * 1.2f));
    drawText(renderer, kExitQuestion, textHeight,
             {output.width / 2, output.height * (0.5f + kExitQuestionY)});
    const std::array<Rect, 2> buttons = exitButtons(output);
    const Color4B colours[] = {kStayButton, kQuitButton};
    const char* labels[] = {kExitNo, kExitYes};
    for (int i = 0; i < 2; ++i) {
        drawRoundedRect(renderer, buttons[i], buttons[i].size.height / 2, colours[i]);
        drawText(renderer, labels[i], textHeight, {buttons[i].getMidX(), buttons[i].getMidY()});
    }
}

void drawOverlay(Renderer& renderer) {
    HostState& host = state();
    engine::Size output = renderer.outputSize();
    host.lastOutput = output;
    if (host.videoRemaining > 0) drawVideo(renderer, output);
    if (host.notice) drawNotice(renderer, output, *host.notice);
    if (host.exitAsked) drawExitQuestion(renderer, output);
}

// --- host methods ---

void startRewardedVideo() {
    announce("callRewardedVideo");
    // Headless: the script grants the reward with its `reward` line.
    if (!windowRun()) return;
    HostState& host = state();
    if (host.videoRemaining <= 0) host.videoRemaining = kVideoSeconds + refusalSeconds();
}

// The question is drawn in the window; the frame loop and the module's timers go on meanwhile.
void showExitDialog() {
    announce("extiDialog");
    if (!windowRun()) return;
    state().exitAsked = true;
    state().pressedExitButton = -1;
}

void answerExitQuestion(bool quit) {
    HostState& host = state();
    host.exitAsked = false;
    host.pressedExitButton = -1;
    announce(quit ? "exit: quit" : "exit: stay");
    if (quit) host.quit = true;
}

// The exit button under a window point, or -1.
int exitButtonAt(float x, float y) {
    const std::array<Rect, 2> buttons = exitButtons(state().lastOutput);
    for (int i = 0; i < 2; ++i)
        if (buttons[i].containsPoint({x, y})) return i;
    return -1;
}

void showNotice(const NoticeMethod& method) {
    announce(method.name);
    if (windowRun()) state().notice = Notice{method.notice, kNoticeSeconds};
}

float answerViewScale() {
    announce("getScaleLevel");
    return state().options.hostViewScale;
}

void registerHostMethods(engine::java::HostBackend& backend) {
    backend.registerMethod("callRewardedVideo", kVoidSignature, [] {
        startRewardedVideo();
        return 0.0f;
    });
    backend.registerMethod("extiDialog", kVoidSignature, [] {
        showExitDialog();
        return 0.0f;
    });
    backend.registerMethod("getScaleLevel", kFloatSignature, answerViewScale);
    for (const NoticeMethod& method : kNoticeMethods) {
        backend.registerMethod(method.name, kVoidSignature, [&method] {
            showNotice(method);
            return 0.0f;
        });
    }
}

}  // namespace

void installDesktopHost(const runner::RunOptions& options) {
    HostState& host = state();
    host.options = options;
    host.videoRemaining = 0;
    host.notice.reset();
    host.quit = false;
    host.exitAsked = false;
    host.pressedExitButton = -1;
    host.gameTouchDown = false;
    host.texts.clear();
    host.textRenderer = nullptr;
    auto backend = std::make_unique<engine::java::HostBackend>();
    registerHostMethods(*backend);
    host.backend = backend.get();
    engine::java::setBackend(std::move(backend));
    if (windowRun()) {
        engine::Director::getInstance()->setOverlayDrawer(drawOverlay);
    } else {
        engine::Director::getInstance()->setOverlayDrawer(nullptr);
    }
}

bool exitQuestionShown() {
    return state().exitAsked;
}

bool hostTakesEvent(const engine::platform::Event& event) {
    using Type = engine::platform::Event::Type;
    HostState& host = state();
    const bool modal = windowRun() && (host.videoRemaining > 0 || host.exitAsked);
    switch (event.type) {
        case Type::TouchDown:
            if (!modal) {
                host.gameTouchDown = true;
                return false;
            }
            if (host.exitAsked) host.pressedExitButton = exitButtonAt(event.x, event.y);
            return true;
        case Type::TouchMove:
            return modal && !host.gameTouchDown;
        case Type::TouchUp:
            if (host.gameTouchDown) {
                host.gameTouchDown = false;  // the game sees the end of its own touch
                return false;
            }
            if (host.exitAsked && host.pressedExitButton >= 0 &&
                exitButtonAt(event.x, event.y) == host.pressedExitButton)
                answerExitQuestion(host.pressedExitButton == 1);
            return modal;
        case Type::KeyDown:
            return modal;
        case Type::KeyUp:
            if (host.exitAsked && event.keyCode == engine::kKeyBack) answerExitQuestion(false);
            return modal;
        default:
            return false;
    }
}

void grantReward() {
    announce("reward granted");
    callCppMethod();
}

void setHostViewScale(float scale) {
    state().options.hostViewScale = scale;
}

void removeHostMethod(const std::string& name) {
    if (engine::java::HostBackend* backend = installedBackend()) backend->removeMethod(name);
}

bool quitRequested() {
    return state().quit;
}

void updateHost(float dt) {
    HostState& host = state();
    if (host.notice) {
        host.notice->remaining -= dt;
        if (host.notice->remaining <= 0) host.notice.reset();
    }
    if (host.videoRemaining > 0) {
        host.videoRemaining -= dt;
        if (host.videoRemaining <= 0) {
            host.videoRemaining = 0;
            if (!refusingRewards()) {
                grantReward();
            } else {
                announce("reward refused");
            }
        }
    }
    // Text textures live only while something is shown, so none outlives its renderer.
    if (host.videoRemaining <= 0 && !host.notice && !host.exitAsked) {
        host.texts.clear();
        host.textRenderer = nullptr;
    }
}
