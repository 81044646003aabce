// The screen table and its two benchmarks per row: BM_ScreenUpdate/<screen> (one frame's update,
// input included; target under 1% of a 16.7 ms frame) and BM_ScreenDraw/<screen> (the director's
// full draw beside the same picture drawn by a hand-written plain SDL program, draw_replay.h;
// target within 1.15 times that program).
// The program's main is here: after the runs it prints one summary line per screen.
#include "bench/screen_bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "bench/draw_replay.h"
#include "dressup/boy_dressup_screen_playarea.h"
#include "dressup/dressup_screen_playarea.h"
#include "engine/core/Director.h"
#include "engine/render/ImageWriter.h"
#include "engine/store/UserStore.h"
#include "makeup/makeup_screen_playarea.h"
#include "menus/Baby_setting_panel.h"
#include "menus/Dressup_level_screen.h"
#include "menus/GamesLink_Screen.h"
#include "menus/HelloWorld.h"
#include "menus/LanguageSelection.h"
#include "menus/Loading_Screen.h"
#include "menus/Rate_Us_Popup_screen.h"
#include "menus/Spa_level_Screen.h"
#include "menus/level_screen.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "puzzle_photo/puzzle_playarea.h"
#include "spa/legspa_screen_playarea.h"
#include "spa/spa_screen_playarea.h"

namespace bench {

ScreenStage::ScreenStage() {
    static int stages = 0;
    storeDir_ = std::filesystem::temp_directory_path() /
                ("velmora-screen-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++stages));
    std::filesystem::create_directories(storeDir_);
    keepTextureSources();        // the plain SDL side loads each texture from its source again
    resetSharedStateForTests();  // each stage starts as a fresh process would
    runner::RunOptions options;
    options.headless = true;
    options.storeDir = storeDir_.string();
    options.seed = 1;
    options.language = "en";
    options.hostViewScale = 1.0f;
    session_ = std::make_unique<runner::GameSession>(options, nullptr);
}

ScreenStage::~ScreenStage() {
    engine::render::ImageWriter::instance().deliverFinished(true);  // no write left into the folder
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(storeDir_, ec);
}

engine::Node* ScreenStage::screen() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

size_t ScreenStage::nodeCount() const {
    size_t count = 0;
    findNode([&count](engine::Node*) {
        ++count;
        return false;
    });
    return count;
}

engine::Node* ScreenStage::findNode(const std::function<bool(engine::Node*)>& match) const {
    std::vector<engine::Node*> open;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) open.push_back(scene);
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (match(node)) return node;
        for (engine::Node* child : node->getChildren()) open.push_back(child);
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 centre{box.getMidX(), box.getMidY()};
    return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
}

namespace {

using Leg = legspa_screen_playarea;

// `frames` frames of a row's input, as a finger keeps the moment going.
void drive(ScreenStage& stage, void (*input)(ScreenStage&, long), long frames) {
    for (long frame = 0; frame < frames; ++frame) {
        input(stage, frame);
        stage.session().stepFrames(1);
    }
}

template <class Screen>
void start(ScreenStage& stage, double settleSeconds) {
    stage.session().startWithScene(Screen::createScene());
    stage.session().stepSeconds(settleSeconds);
}

// Store-key patterns of each catalogue's categories.
constexpr const char* kMakeupKeys[] = {
    store_keys::kEyeLens,       store_keys::kEyeLiner, store_keys::kEyeLash,
    store_keys::kEyeShadow,     store_keys::kBlush,    store_keys::kMakeupHair,
    store_keys::kMakeupEarring, store_keys::kLips,     store_keys::kMakeupCrown};
constexpr const char* kWardrobeKeys[] = {store_keys::kDress,   store_keys::kHair,   store_keys::kCrown,
                                         store_keys::kEarring, store_keys::kFlower, store_keys::kShoes};
constexpr const char* kBoyKeys[] = {store_keys::kBoyDress};
constexpr int kOpenFromStart = 0;  // the catalogue opens its one category itself
constexpr int kGlideFrames = 48;   // a catalogue glide: 0.8 s, in from far off the right edge
constexpr double kGlideSeconds = 0.9;

// A catalogue screen with every lockable (even) item of its categories stored as unlocked, and
// `category` opened, its page glided in.
template <class Screen, const auto& keys, int category>
void openCatalogue(ScreenStage& stage) {
    auto& store = engine::UserStore::getInstance();
    for (const char* pattern : keys)
        for (int item = 2; item <= catalogue::kItemCount; item += 2)
            store.setBoolForKey(itemKey(pattern, item), true);
    store.flush();
    start<Screen>(stage, 2 * runner::kFrameSeconds);
    if (category != kOpenFromStart) stage.screenAs<Screen>()->openCategory(category);
    stage.session().stepSeconds(kGlideSeconds);
}
// The next of the screen's categories opened, its items gliding in from far off the right.
template <class Screen, int count>
void openNextCategory(ScreenStage& stage) {
    stage.screenAs<Screen>()->openCategory(1 + stage.round++ % count);
}
template <class Screen>
bool categoryOpen(ScreenStage& stage) {
    return stage.screenAs<Screen>()->active_category != 0;
}

void scrubLegBubbles(ScreenStage& stage, long frame) {
    auto* leg = stage.screenAs<Leg>();
    stage.session().queueTouchMove(leg->bubbles[frame % (Leg::kBubbleCount - 1)]->getPosition());
}
void holdLegTool(ScreenStage& stage, int tool) {
    start<Leg>(stage, runner::kFrameSeconds);
    auto* leg = stage.screenAs<Leg>();
    if (tool == Leg::kShower)
        for (engine::Sprite* bubble : leg->bubbles) bubble->setScale(1);
    leg->bubbles[Leg::kBubbleCount - 1]->setPosition({2000, 2000});  // never reached: the step stays open
    leg->tools[static_cast<size_t>(tool)].sprite->setPosition({630, 512});
    stage.session().queueTouchDown({630, 512});
    stage.session().stepFrames(1);
    drive(stage, scrubLegBubbles, Leg::kBubbleCount);
}
bool legToolHeld(ScreenStage& stage) {
    auto* leg = stage.screenAs<Leg>();
    for (const auto& tool : leg->tools)
        if (tool.drag_state == spa_tools::kHeld) return true;
    return false;
}

// The face spa with `tool` offered, taken from its panel page and held (earlier steps skipped by
// their states).
using Face = spa_screen_playarea;
void holdFaceTool(ScreenStage& stage, int tool) {
    start<Face>(stage, runner::kFrameSeconds);
    auto* face = stage.screenAs<Face>();
    face->tools[Face::kSoap].offer_state = spa_tools::kTaken;
    face->tools[static_cast<size_t>(tool)].offer_state = spa_tools::kOffered;
    engine::Sprite* icon = face->tool_icons[static_cast<size_t>(face->row(tool).testedIcon)];
    const float page = std::floor(icon->getPosition().x / spa_tools::panel::kPageWidth);
    face->tool_layer->setPosition({-page * spa_tools::panel::kPageWidth, spa_tools::panel::kAt.y});
    stage.session().tap(centreOf(icon));
    stage.session().stepSeconds(spa_tools::panel::kGlideIn + 0.1);
    stage.session().queueTouchDown(face->tools[static_cast<size_t>(tool)].sprite->getPosition());
    stage.session().stepFrames(1);
}
// The finger where the tool's marker lies on `target`.
void moveFaceMarkerTo(ScreenStage& stage, int tool, engine::Vec2 target) {
    stage.session().queueTouchMove(target - stage.screenAs<Face>()->row(tool).markerOffset);
}
// The pimple remover over every pimple but the last, which keeps the step open.
void sweepPimples(ScreenStage& stage, long frame) {
    const int k = static_cast<int>(frame % (Face::kPimpleCount - 1));
    moveFaceMarkerTo(stage, Face::kPimpleRemover, stage.screenAs<Face>()->pimple(k)->getPosition());
}
// The tweezer over a hair already plucked: each move adds a puff and a snip until released.
void wiggleOverBrow(ScreenStage& stage, long frame) {
    const engine::Vec2 hair = stage.screenAs<Face>()->brow(0)->getPosition();
    moveFaceMarkerTo(stage, Face::kTweezer, hair + engine::Vec2{static_cast<float>(frame % 2), 0});
}
template <int tool>
bool faceToolHeld(ScreenStage& stage) {
    return stage.screenAs<Face>()->tools[tool].drag_state == spa_tools::kHeld;
}

// Puzzle piece 1 picked up from the tray and dragged to and fro over the board's lower right,
// away from its place at the top left.
void dragPuzzlePiece(ScreenStage& stage, long frame) {
    stage.session().queueTouchMove(
        {420.0f + static_cast<float>(frame % 24) * 6.0f, 360.0f + (frame % 2) * 8.0f});
}
void holdPuzzlePiece(ScreenStage& stage) {
    start<puzzle_playarea>(stage, 1.0);
    auto* puzzle = stage.screenAs<puzzle_playarea>();
    stage.session().queueTouchDown(centreOf(puzzle->pictures[puzzle_choose].tray[1]));
    stage.session().stepFrames(1);
    drive(stage, dragPuzzlePiece, 24);
}
bool puzzlePieceHeld(ScreenStage& stage) {
    auto* puzzle = stage.screenAs<puzzle_playarea>();
    const auto& set = puzzle->pictures[puzzle_choose];
    return set.drag_state[1] == puzzle_playarea::kHeld && set.touch_var[1] != puzzle_playarea::kPlaced;
}

// The photo shoot's capture: the frame that draws the layer into a target, reads it back, hands it
// to the writer and opens the popup; the popup is closed again between frames.
void capturePhoto(ScreenStage& stage) {
    start<photo_view_playarea>(stage, 2 * runner::kFrameSeconds);
    stage.screenAs<photo_view_playarea>()->complete_popup(nullptr);
    engine::render::ImageWriter::instance().deliverFinished(true);
    stage.session().stepSeconds(1.0);  // the popup has opened
}
// Headless frames wait for every image write to finish (a device's frame does not).
void waitForPhotoWrite(ScreenStage&) {
    engine::render::ImageWriter::instance().deliverFinished(true);
}
void closePhotoPopup(ScreenStage& stage) {
    auto* photo = stage.screenAs<photo_view_playarea>();
    engine::render::ImageWriter::instance().deliverFinished(true);
    photo->Cancle_popup(nullptr);
    photo->popup_layer->removeAllChildren();  // every capture starts from the same scene
    photo->popup_layer->stopAllActions();
    photo->popup_layer->setScale(0);
}

constexpr int kRatePopupZ = 100;  // the map's z-order for the popup

const std::vector<ScreenRow> kScreens = {
    {.name = "loading screen",
     .shows = &typeid(Loading_Screen),
     .reach =
         [](ScreenStage& s) {
             start<Loading_Screen>(s, runner::kFrameSeconds);
             s.screen()->unschedule("Replace_scene");  // clouds, trees, birds and walkers for ever
             s.session().stepSeconds(2.0);
         }},
    {.name = "main menu, language popup, settings open",
     .shows = &typeid(LanguageSelection),
     .reach =
         [](ScreenStage& s) {
             start<HelloWorld>(s, 1.5);
             auto* panel = s.find<Baby_setting_panel>();
             panel->panel_clicked(panel->panel_items[1]);
             s.session().stepSeconds(1.0);
             s.session().tap(centreOf(s.screenAs<HelloWorld>()->language_button));
             s.session().stepSeconds(1.0);
         },
     .stillBusy = [](ScreenStage& s) { return s.find<Baby_setting_panel>()->panel_open; }},
    {.name = "activity map",
     .shows = &typeid(level_screen),
     .reach = [](ScreenStage& s) { start<level_screen>(s, 1.0); }},
    {.name = "spa picker",
     .shows = &typeid(Spa_level_Screen),
     .reach = [](ScreenStage& s) { start<Spa_level_Screen>(s, 1.0); }},
    {.name = "dress-up picker",
     .shows = &typeid(Dressup_level_screen),
     .reach = [](ScreenStage& s) { start<Dressup_level_screen>(s, 1.0); }},
    {.name = "rate-us popup",
     .shows = &typeid(Rate_Us_Popup_screen),
     .reach =
         [](ScreenStage& s) {
             // The map opens its gate on its first frame, so the popup is added as a closed gate's
             // puzzle-house tap adds it.
             start<level_screen>(s, 1.0);
             s.screen()->addChild(Rate_Us_Popup_screen::create(), kRatePopupZ);
             s.session().stepSeconds(1.0);
         }},
    {.name = "more-games page",
     .shows = &typeid(GamesLink_Screen),
     .reach = [](ScreenStage& s) { start<GamesLink_Screen>(s, 1.0); }},
    {.name = "makeup studio, 45 unlocks, category gliding in",
     .shows = &typeid(makeup_screen_playarea),
     .reach = openCatalogue<makeup_screen_playarea, kMakeupKeys, makeup_screen_playarea::kLips>,
     .roundFrames = kGlideFrames,
     .restart = openNextCategory<makeup_screen_playarea, makeup_screen_playarea::kCategoryCount>,
     .stillBusy = categoryOpen<makeup_screen_playarea>},
    {.name = "girl's dress-up, 30 unlocks, category gliding in",
     .shows = &typeid(dressup_screen_playarea),
     .reach = openCatalogue<dressup_screen_playarea, kWardrobeKeys, 1>,
     .roundFrames = kGlideFrames,
     .restart = openNextCategory<dressup_screen_playarea, dressup_screen_playarea::kCategoryCount>,
     .stillBusy = categoryOpen<dressup_screen_playarea>},
    {.name = "boy's dress-up, 5 unlocks, category gliding in",
     .shows = &typeid(boy_dressup_screen_playarea),
     .reach = openCatalogue<boy_dressup_screen_playarea, kBoyKeys, kOpenFromStart>,
     .roundFrames = kGlideFrames,
     .restart =
         [](ScreenStage& s) {
             auto* boy = s.screenAs<boy_dressup_screen_playarea>();
             if (s.round++ % 2 == 0)
                 boy->sideNextArrowHit();
             else
                 boy->sidePreviousArrowHit();
         }},
    {.name = "leg spa, soap over every bubble",
     .shows = &typeid(Leg),
     .reach = [](ScreenStage& s) { holdLegTool(s, Leg::kSoap); },
     .input = scrubLegBubbles,
     .stillBusy = legToolHeld},
    {.name = "leg spa, shower over every bubble",
     .shows = &typeid(Leg),
     .reach = [](ScreenStage& s) { holdLegTool(s, Leg::kShower); },
     .input = scrubLegBubbles,
     .stillBusy = legToolHeld},
    {.name = "face spa, pimple remover over every pimple",
     .shows = &typeid(Face),
     .reach =
         [](ScreenStage& s) {
             holdFaceTool(s, Face::kPimpleRemover);
             drive(s, sweepPimples, Face::kPimpleCount);
         },
     .input = sweepPimples,
     .stillBusy = faceToolHeld<Face::kPimpleRemover>},
    // Puffs and snips pile up while the tweezer stays on the hair: a fixed run of ten seconds.
    {.name = "face spa, tweezer over a plucked hair",
     .shows = &typeid(Face),
     .reach =
         [](ScreenStage& s) {
             holdFaceTool(s, Face::kTweezer);
             drive(s, wiggleOverBrow, 2);
         },
     .input = wiggleOverBrow,
     .stillBusy = faceToolHeld<Face::kTweezer>,
     .updateIterations = 600},
    {.name = "puzzle, piece mid-drag",
     .shows = &typeid(puzzle_playarea),
     .reach = holdPuzzlePiece,
     .input = dragPuzzlePiece,
     .stillBusy = puzzlePieceHeld},
    // The capture draws the whole layer on the frame thread: its budget is the frame itself (and
    // its floor, one draw and one copy of the pixels, in photo_bench.cpp).
    {.name = "photo shoot, capture frame",
     .shows = &typeid(photo_view_playarea),
     .reach = capturePhoto,
     .input = [](ScreenStage& s, long) { s.screenAs<photo_view_playarea>()->complete_popup(nullptr); },
     .untimed = waitForPhotoWrite,
     .roundFrames = 1,
     .restart = closePhotoPopup,
     .updateIterations = 60,
     .updateBudget = 1.0},
};

using Clock = std::chrono::steady_clock;
double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Result {
    double updateSeconds = -1, updateBudget = 0;
    double engineSeconds = -1, handSeconds = -1;
    size_t drawCalls = 0;
    bool lostMoment = false;
};
std::map<std::string, Result>& results() {
    static std::map<std::string, Result> r;
    return r;
}

std::unique_ptr<ScreenStage> reach(const ScreenRow& row) {
    auto stage = std::make_unique<ScreenStage>();
    row.reach(*stage);
    return stage;
}

// False (and the run marked) when the row's moment is gone.
bool checkMoment(benchmark::State& state, const ScreenRow& row, ScreenStage& stage) {
    const bool busy = stage.shows(*row.shows) && (!row.stillBusy || row.stillBusy(stage));
    if (!busy) {
        state.SetLabel("left its busiest moment");
        results()[row.name].lostMoment = true;
    }
    return busy;
}

void BM_ScreenUpdate(benchmark::State& state, const ScreenRow* row) {
    auto stage = reach(*row);
    if (!checkMoment(state, *row, *stage)) {
        state.SkipWithError("the screen's busiest moment was not reached");
        return;
    }
    long frame = 0;
    double total = 0;
    for (auto _ : state) {
        if (row->roundFrames && frame % row->roundFrames == 0) {
            state.PauseTiming();
            if (row->restart) {
                row->restart(*stage);
            } else {
                stage.reset();
                stage = reach(*row);
            }
            state.ResumeTiming();
        }
        const Clock::time_point begin = Clock::now();
        if (row->input) row->input(*stage, frame);
        Clock::time_point resume = begin;
        if (row->untimed) {
            state.PauseTiming();
            total += secondsBetween(begin, Clock::now());
            row->untimed(*stage);
            state.ResumeTiming();
            resume = Clock::now();
        }
        stage->session().stepFrames(1);
        total += secondsBetween(resume, Clock::now());
        ++frame;
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["share_of_16_7ms"] = perFrame / (1.0 / 60);
    state.counters["nodes"] = static_cast<double>(stage->nodeCount());  // what piled up
    checkMoment(state, *row, *stage);
    results()[row->name].updateSeconds = perFrame;
    results()[row->name].updateBudget = row->updateBudget;
}

void BM_ScreenDraw(benchmark::State& state, const ScreenRow* row) {
    auto stage = reach(*row);
    if (!checkMoment(state, *row, *stage)) {
        state.SkipWithError("the screen's busiest moment was not reached");
        return;
    }
    auto* director = engine::Director::getInstance();
    SceneReplay plain;
    if (!plain.complete()) {
        state.SkipWithError("a drawn texture could not be made again from its source");
        return;
    }
    double engineTime = 0, handTime = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        director->renderScene();
        const Clock::time_point middle = Clock::now();
        plain.replay();
        const Clock::time_point end = Clock::now();
        engineTime += secondsBetween(start, middle);
        handTime += secondsBetween(middle, end);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineTime / frames * 1e3;
    state.counters["by_hand_ms"] = handTime / frames * 1e3;
    state.counters["engine_over_by_hand"] = handTime > 0 ? engineTime / handTime : 0;
    state.counters["draw_calls"] = static_cast<double>(plain.drawCalls());
    Result& r = results()[row->name];
    r.engineSeconds = engineTime / frames;
    r.handSeconds = handTime / frames;
    r.drawCalls = plain.drawCalls();
}

constexpr double kDrawBudget = 1.15;  // engine over the hand-written program

void registerScreenBenches() {
    for (const ScreenRow& row : kScreens) {
        auto* update = benchmark::RegisterBenchmark((std::string("BM_ScreenUpdate/") + row.name).c_str(),
                                                    BM_ScreenUpdate, &row);
        update->Unit(benchmark::kMicrosecond);
        if (row.updateIterations) update->Iterations(row.updateIterations);
        benchmark::RegisterBenchmark((std::string("BM_ScreenDraw/") + row.name).c_str(), BM_ScreenDraw, &row)
            ->Unit(benchmark::kMillisecond);
    }
}

void printScreenSummary(FILE* out) {
    if (results().empty()) return;
    std::fprintf(out,
                 "\nScreens at their busiest (update target < 1%% of 16.7 ms unless the row says otherwise; "
                 "draw target <= %.2fx the hand-written plain SDL program)\n",
                 kDrawBudget);
    std::fprintf(out, "%-50s %10s %8s %10s %10s %8s %6s  %s\n", "screen", "update_us", "of_frame",
                 "engine_ms", "by_hand_ms", "ratio", "calls", "verdict");
    for (const ScreenRow& row : kScreens) {
        auto it = results().find(row.name);
        if (it == results().end()) continue;
        const Result& r = it->second;
        std::string verdict;
        char update[32] = "-", share[32] = "-", engine[32] = "-", byHand[32] = "-", ratio[32] = "-";
        if (r.updateSeconds >= 0) {
            const double s = r.updateSeconds / (1.0 / 60);
            std::snprintf(update, sizeof update, "%.1f", r.updateSeconds * 1e6);
            std::snprintf(share, sizeof share, "%.2f%%", s * 100);
            if (s >= r.updateBudget) verdict += " update-over";
        }
        if (r.engineSeconds >= 0 && r.handSeconds > 0) {
            const double q = r.engineSeconds / r.handSeconds;
            std::snprintf(engine, sizeof engine, "%.3f", r.engineSeconds * 1e3);
            std::snprintf(byHand, sizeof byHand, "%.3f", r.handSeconds * 1e3);
            std::snprintf(ratio, sizeof ratio, "%.3f", q);
            if (q > kDrawBudget) verdict += " draw-over";
        }
        if (r.lostMoment) verdict += " LEFT-ITS-MOMENT";
        std::fprintf(out, "%-50s %10s %8s %10s %10s %8s %6zu  %s\n", row.name, update, share, engine, byHand,
                     ratio, r.drawCalls, verdict.empty() ? "ok" : verdict.c_str() + 1);
    }
}

// Two PNGs per row of its moment, named by the row (to see what is timed): as the engine draws it,
// and as the hand-written plain SDL program does ("_by_hand").
int saveScreenshots(const std::string& folder) {
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const ScreenRow& row : kScreens) {
        auto stage = reach(row);
        std::string file;
        for (const char* c = row.name; *c; ++c)
            file += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        const std::string base = (std::filesystem::path(folder) / file).string(), path = base + ".png";
        const bool busy = stage->shows(*row.shows) && (!row.stillBusy || row.stillBusy(*stage));
        SceneReplay byHand;
        byHand.replay();
        const bool saved = stage->session().screenshot(path) && byHand.complete() &&
                           engine::render::savePNG(byHand.picture(), base + "_by_hand.png");
        std::printf("%s %s%s\n", path.c_str(), saved ? "" : "NOT SAVED ",
                    busy ? "" : "(left its busiest moment)");
        failures += !saved || !busy;
    }
    return failures ? 1 : 0;
}

}  // namespace

const std::vector<ScreenRow>& screenRows() {
    return kScreens;
}

std::unique_ptr<ScreenStage> reachScreen(const char* name) {
    for (const ScreenRow& row : kScreens)
        if (std::string(row.name) == name) return reach(row);
    std::fprintf(stderr, "no screen row named \"%s\"\n", name);
    std::abort();
}

}  // namespace bench

// --screenshots=DIR: save each screen row's moment as a PNG instead of running benchmarks (exit 1
// when a row no longer reaches its moment).
int main(int argc, char** argv) {
    constexpr std::string_view kShots = "--screenshots=";
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(kShots))
            return bench::saveScreenshots(std::string(std::string_view(argv[i]).substr(kShots.size())));
    // The summary goes after the console table; beside JSON or CSV on stdout, to stderr.
    bool machineFormat = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        machineFormat |= arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console";
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::registerScreenBenches();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printScreenSummary(machineFormat ? stderr : stdout);
    return 0;
}
