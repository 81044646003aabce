// Photo shoot, driven headless: the camera tap's order (fold the panel, capture on the next frame),
// the saved photo's pixels, a full disk, the popup's life over several captures, the two video
// buttons and the back key.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using engine::Vec2;

constexpr float kFanTime = 1.3f;    // the farthest panel button's move
constexpr float kPanelLock = 1.0f;  // the panel's menus are off after each tap
constexpr float kPopTime = 0.6f;    // pop-in and pop-out
constexpr uint8_t kBackdropOpacity = 150;

struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

// Pixel of a decoded image at a design point (origin bottom left; the image's first row is its top).
Pixel at(const engine::render::Image& image, Vec2 design) {
    const int x = static_cast<int>(design.x);
    const int y = image.height - 1 - static_cast<int>(design.y);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

engine::render::Image load(const std::string& path) {
    engine::render::Image image;
    EXPECT_TRUE(engine::render::loadImage(path, image)) << path;
    return image;
}
engine::render::Image asset(const std::string& name) {
    return load(std::string(VELMORA_ASSET_DIR) + "/" + name);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small tmpfs of its own (the tests run as root), unmounted at the end.
class SmallDisk {
  public:
    explicit SmallDisk(size_t bytes) {
        ::mkdir(dir_.str().c_str(), 0755);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            refusal_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& refusal() const { return refusal_; }
    std::string folder() const { return dir_.str() + "/"; }
    // Fills the disk with a filler file, then gives back `spare` bytes of it.
    void fillLeaving(size_t spare) {
        const std::string filler = folder() + "filler";
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), block.size())) {
        }
        out.close();
        std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - spare);
    }
    void emptyFiller() { std::filesystem::remove(folder() + "filler"); }

  private:
    testing_support::TempDir dir_;
    bool mounted_ = false;
    std::string refusal_;
};

struct PhotoShootTest : menus_test::MenuTest {
    void SetUp() override {
        photo = start<photo_view_playarea>();
        ASSERT_NE(photo, nullptr);
        game.clear();
    }
    std::string savedPath() const { return engine::files::writablePath() + photo_shoot::kPhotoFile; }
    // Trace lines "error ..." that name `path`.
    size_t errorsNaming(const std::string& path) const {
        size_t errors = 0;
        for (const std::string& line : game.bodies())
            if (line.rfind("error ", 0) == 0 && line.find(path) != std::string::npos) ++errors;
        return errors;
    }
    void closePopup() {
        session().stepSeconds(kPopTime);
        tapNode(photo->popup_items[photo_view_playarea::kClose]);
        session().stepSeconds(kPopTime);
    }
    // Camera tap, then the frame of the capture and the frame on which the write reports.
    void takePhoto() {
        tapNode(photo->camera_button);
        session().stepFrames(2);
    }
    void fanOutPanel() {
        tapNode(Setting_Playarea1->panel_items[SettingsPanel::kSettingsTag]);
        session().stepSeconds(kFanTime + kPanelLock);
        ASSERT_TRUE(Setting_Playarea1->panel_open);
    }
    size_t popupSprites() const {
        size_t n = 0;
        for (engine::Node* child : photo->popup_layer->getChildren())
            if (dynamic_cast<engine::Sprite*>(child)) ++n;
        return n;
    }

    photo_view_playarea* photo = nullptr;
};

TEST_F(PhotoShootTest, CameraTapFoldsThePanelAndCapturesOnTheNextFrame) {
    fanOutPanel();
    game.clear();
    session().queueTouchDown(centreOf(photo->camera_button));
    session().stepFrames(1);  // the tap frame: ad, fold, shutter; no capture yet
    EXPECT_FALSE(Setting_Playarea1->panel_open);
    EXPECT_EQ(photo->snapshot, nullptr);
    const std::vector<std::string> tapFrame{"java AppLovin_FullAd ()V", "effect camera_Click.wav once"};
    std::vector<std::string> seen;
    for (const std::string& line : game.bodies())
        if (line.rfind("java AppLovin", 0) == 0 || line.rfind("effect camera", 0) == 0) seen.push_back(line);
    EXPECT_EQ(seen, tapFrame);
    EXPECT_FALSE(game.has("input off"));  // a camera tap locks nothing

    session().stepFrames(1);  // the capture
    ASSERT_NE(photo->snapshot, nullptr);
    EXPECT_TRUE(photo->snapshot->isFlippedY());
    EXPECT_EQ(photo->popup_layer->getScale(), 0.0f);  // the pop-in starts after a delay of 0 s
    session().queueTouchUp(centreOf(photo->camera_button));
    session().stepFrames(1);  // the write reports on the next frame
    EXPECT_EQ(game.count("saved Image_Save.png"), 1u);
    EXPECT_TRUE(std::filesystem::exists(savedPath()));

    session().stepSeconds(kPopTime);
    EXPECT_FLOAT_EQ(photo->popup_layer->getScale(), 1.0f);
    EXPECT_TRUE(photo->camera_button->isVisible());
    EXPECT_TRUE(photo->video_menu->isVisible());
    EXPECT_TRUE(Setting_Playarea1->isVisible());
}

// Upright, the character where it stands, and no trace of the camera, the video button or the
// fanned-out panel: at their places the photo shows the background.
TEST_F(PhotoShootTest, SavedPhotoIsTheSceneUprightWithoutItsControls) {
    fanOutPanel();
    std::vector<Vec2> controls{centreOf(photo->camera_button), centreOf(photo->video_item)};
    for (int i = 1; i <= Setting_Playarea1->panel_item_count; ++i)
        controls.push_back(centreOf(Setting_Playarea1->panel_items[i]));
    takePhoto();

    const engine::render::Image photoFile = load(savedPath());
    ASSERT_EQ(photoFile.width, 768);
    ASSERT_EQ(photoFile.height, 1024);
    // PNG header: bit depth 8, colour type 6 (RGBA).
    std::ifstream file(savedPath(), std::ios::binary);
    char header[26] = {};
    file.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    EXPECT_EQ(header[24], 8);
    EXPECT_EQ(header[25], 6);
    const engine::render::Image background = asset("Photo_BG.png");
    const engine::render::Image character = asset("Photo_char.png");
    // The character's image centre lies at its design position.
    const Pixel dress = at(character, {character.width / 2.0f, character.height / 2.0f});
    EXPECT_EQ(at(photoFile, photo->character->getPosition()), dress);
    const Vec2 hair = photo->character->getPosition() + Vec2{0, character.height * 0.46f};
    EXPECT_EQ(at(photoFile, hair), at(character, {character.width / 2.0f, character.height * 0.96f}));
    for (const Vec2& p : controls) EXPECT_EQ(at(photoFile, p), at(background, p)) << p.x << ", " << p.y;
}

TEST_F(PhotoShootTest, EveryCaptureOverwritesThePhoto) {
    takePhoto();
    std::filesystem::remove(savedPath());
    session().stepSeconds(kPopTime);
    tapNode(photo->popup_items[photo_view_playarea::kClose]);
    session().stepSeconds(kPopTime);
    takePhoto();
    EXPECT_TRUE(std::filesystem::exists(savedPath()));
    EXPECT_EQ(game.count("saved Image_Save.png"), 2u);
}

// A failed write names the file; the game goes on.
TEST_F(PhotoShootTest, FailedWriteIsReportedAsAnErrorNamingTheFile) {
    std::filesystem::create_directories(savedPath());  // nothing can be renamed over a folder
    takePhoto();
    EXPECT_FALSE(game.has("saved Image_Save.png"));
    EXPECT_EQ(errorsNaming(savedPath()), 1u);
    EXPECT_NE(photo->snapshot, nullptr);  // the popup still shows the picture
    for (const auto& entry : std::filesystem::directory_iterator(engine::files::writablePath()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// On a full disk the write fails part way: the old photo stays as it was, an error names the file,
// no "saved" line, no temporary file left; once there is room again the next capture saves.
TEST_F(PhotoShootTest, FullDiskKeepsThePreviousPhoto) {
    takePhoto();
    const std::string good = contents(savedPath());
    ASSERT_FALSE(good.empty());
    const std::string storeFolder = engine::files::writablePath();
    SmallDisk disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.refusal();
    engine::files::setWritablePath(disk.folder());
    std::ofstream(savedPath(), std::ios::binary) << good;
    disk.fillLeaving(8 * 1024);  // the temporary file gets its first blocks, then ENOSPC

    closePopup();
    game.clear();
    takePhoto();
    EXPECT_FALSE(game.has("saved Image_Save.png"));
    EXPECT_EQ(errorsNaming(savedPath()), 1u);
    EXPECT_TRUE(contents(savedPath()) == good) << "the old photo was replaced";
    for (const auto& entry : std::filesystem::directory_iterator(disk.folder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    disk.emptyFiller();
    closePopup();
    game.clear();
    takePhoto();
    EXPECT_EQ(game.count("saved Image_Save.png"), 1u);
    EXPECT_EQ(load(savedPath()).width, 768);
    engine::files::setWritablePath(storeFolder);
}

// A second camera tap while the capture is pending or its popup is shown does nothing: one photo,
// one snapshot and frame, and after the close no snapshot and one dimmed backdrop per later popup.
TEST_F(PhotoShootTest, SecondCameraTapBeforeTheCloseDoesNothing) {
    tapNode(photo->camera_button);  // the capture runs on the frame of the touch-up
    tapNode(photo->camera_button);  // the popup is still at (almost) scale 0
    session().stepFrames(1);
    EXPECT_EQ(count("java AppLovin_FullAd ()V"), 1u);
    EXPECT_EQ(count("effect camera_Click.wav once"), 1u);
    EXPECT_EQ(popupSprites(), 2u);
    EXPECT_EQ(game.count("saved Image_Save.png"), 1u);

    closePopup();
    EXPECT_EQ(popupSprites(), 0u);
    takePhoto();  // after the close the camera answers again
    session().stepSeconds(kPopTime);
    EXPECT_EQ(popupSprites(), 2u);
    size_t dimmed = 0;  // backdrops still dimming: the closed ones are transparent
    for (engine::Node* child : photo->popup_layer->getChildren())
        for (engine::Node* item : child->getChildren())
            if (auto* image = dynamic_cast<engine::MenuItemImage*>(item);
                image && image->getOpacity() == kBackdropOpacity)
                ++dimmed;
    EXPECT_EQ(dimmed, 1u);
}

// The popup's images are loaded with the screen, quietly: a missing one is still reported by the
// capture that shows the popup, not by the screen's start.
TEST_F(PhotoShootTest, MissingPhoneFrameIsReportedByTheCaptureNotByTheStart) {
    const std::string phoneFrame = "IPhone_6S_Rose_Gold.png";
    testing_support::TempDir assets;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR))
        if (entry.path().filename() != phoneFrame)
            std::filesystem::create_symlink(entry.path(), assets.path() / entry.path().filename());
    engine::files::setAssetRoot(assets.str());
    engine::TextureCache::getInstance().removeAll();
    game.clear();
    engine::Director::getInstance()->replaceScene(photo_view_playarea::createScene());
    session().stepFrames(1);
    photo = screen<photo_view_playarea>();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(errorsNaming(phoneFrame), 0u);
    takePhoto();
    EXPECT_EQ(errorsNaming(phoneFrame), 1u);
    EXPECT_EQ(game.count("saved Image_Save.png"), 1u);
    engine::files::setAssetRoot(VELMORA_ASSET_DIR);
    engine::TextureCache::getInstance().removeAll();
}

// After a close the next capture shows one snapshot in one frame; the earlier menus pile up below
// the newest, which answer once per tap.
TEST_F(PhotoShootTest, RecaptureAfterCloseShowsOneSnapshotAndOneFrame) {
    takePhoto();
    session().stepSeconds(kPopTime);
    engine::Menu* firstBackdrop = photo->popup_menus[photo_view_playarea::kBackdrop];
    tapNode(photo->popup_items[photo_view_playarea::kClose]);
    EXPECT_EQ(photo->snapshot, nullptr);
    EXPECT_EQ(photo->phone_frame, nullptr);
    EXPECT_EQ(popupSprites(), 0u);
    EXPECT_EQ(photo->popup_items[photo_view_playarea::kBackdrop]->getOpacity(), 0);
    session().stepSeconds(kPopTime);
    EXPECT_EQ(photo->popup_layer->getScale(), 0.0f);

    takePhoto();  // the closed popup's menus take no touch: the camera answers
    session().stepSeconds(kPopTime);
    EXPECT_EQ(popupSprites(), 2u);
    EXPECT_EQ(photo->popup_layer->getChildren().size(), 2u + 2 * photo_view_playarea::kPopupButtonCount);
    EXPECT_NE(photo->popup_menus[photo_view_playarea::kBackdrop], firstBackdrop);

    game.clear();
    tapNode(photo->popup_items[photo_view_playarea::kFacebook]);
    tapNode(photo->popup_items[photo_view_playarea::kTwitter]);
    EXPECT_EQ(count("java shareFb ()V"), 1u);
    EXPECT_EQ(count("java shareTwitter ()V"), 1u);
    EXPECT_EQ(count("effect click.mp3 once"), 2u);
    EXPECT_FALSE(game.has("java AppLovin_FullAd ()V"));  // the backdrop keeps touches off the camera
}

// The close button stays live during the pop-out: a second close removes nothing twice.
TEST_F(PhotoShootTest, ClosingTwiceDuringThePopOutIsSafe) {
    takePhoto();
    session().stepSeconds(kPopTime);
    tapNode(photo->popup_items[photo_view_playarea::kClose]);
    session().stepSeconds(0.1f);
    photo->Cancle_popup(nullptr);
    session().stepSeconds(kPopTime);
    EXPECT_EQ(popupSprites(), 0u);
    EXPECT_EQ(photo->popup_layer->getScale(), 0.0f);
    EXPECT_FALSE(game.has("effect click.mp3 once"));  // closing is silent
}

TEST_F(PhotoShootTest, PopupVideoButtonDoesNotLockInputButTheScenesDoes) {
    takePhoto();
    session().stepSeconds(kPopTime);
    game.clear();
    tapNode(photo->popup_items[photo_view_playarea::kVideo]);
    EXPECT_EQ(count("java displayVideoAds ()V"), 1u);
    EXPECT_FALSE(game.has("input off"));

    game.clear();
    tapNode(photo->video_item);
    EXPECT_EQ(count("java displayVideoAds ()V"), 1u);
    const long off = game.firstFrame("input off");
    ASSERT_GE(off, 0);
    session().stepSeconds(1.0);
    EXPECT_EQ(game.firstFrame("input on") - off, 48);  // 0.8 s
}

TEST_F(PhotoShootTest, BackKeyLeavesAtOnceAlsoWithThePopupOpen) {
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});

    engine::Director::getInstance()->replaceScene(photo_view_playarea::createScene());
    session().stepFrames(1);
    photo = screen<photo_view_playarea>();
    ASSERT_NE(photo, nullptr);
    takePhoto();
    session().stepSeconds(kPopTime);
    game.clear();
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

TEST_F(PhotoShootTest, PopupMenuButtonReturnsToTheMap) {
    takePhoto();
    session().stepSeconds(kPopTime);
    game.clear();
    tapNode(photo->popup_items[photo_view_playarea::kMenuButton]);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
}

// The phone frame is drawn over the popup's buttons: it leaves the Menu and close buttons whole, and
// its screen is clear wherever the snapshot lies, up to the snapshot's edges.
TEST_F(PhotoShootTest, PhoneFrameLeavesTheButtonsAndTheSnapshotShowing) {
    takePhoto();
    session().stepSeconds(kPopTime);
    auto worldBox = [](const engine::Node* node) {
        return node->getParent()->getNodeToWorldTransform().applyToRect(node->getBoundingBox());
    };
    const engine::Rect frame = worldBox(photo->phone_frame);
    for (const int button : {photo_view_playarea::kMenuButton, photo_view_playarea::kClose})
        EXPECT_FALSE(frame.intersectsRect(worldBox(photo->popup_items[button]))) << "button " << button;

    const engine::render::Image frameImage = asset("IPhone_6S_Rose_Gold.png");
    const engine::Rect shot = worldBox(photo->snapshot);
    for (const float fx : {0.01f, 0.5f, 0.99f}) {
        for (const float fy : {0.01f, 0.5f, 0.99f}) {
            const Vec2 point{shot.getMinX() + fx * shot.size.width, shot.getMinY() + fy * shot.size.height};
            EXPECT_EQ(at(frameImage, photo->phone_frame->convertToNodeSpace(point)).a, 0) << fx << ", " << fy;
        }
    }
}

// With a view factor below 1 the layer shrinks toward its top edge: the photo shows it so, with
// transparent rows below.
TEST_F(PhotoShootTest, PhotoShowsTheShrunkLayerWithTransparentRowsBelow) {
    scale_view = 0.5f;  // the host's answer
    session().stepFrames(3);
    ASSERT_FLOAT_EQ(photo->getScaleY(), 0.5f);
    photo->complete_popup(nullptr);
    session().stepFrames(1);
    const engine::render::Image photoFile = load(savedPath());
    ASSERT_EQ(photoFile.height, 1024);
    EXPECT_EQ(at(photoFile, {384, 600}).a, 255);  // the upper half: the shrunk studio
    EXPECT_EQ(at(photoFile, {384, 500}).a, 0);
    EXPECT_EQ(at(photoFile, {10, 5}).a, 0);
    // The character's centre moved halfway up toward the top edge.
    const engine::render::Image character = asset("Photo_char.png");
    const Vec2 shrunk{photo->character->getPositionX(), 1024 - (1024 - photo->character->getPositionY()) / 2};
    EXPECT_EQ(at(photoFile, shrunk), at(character, {character.width / 2.0f, character.height / 2.0f}));
}

}  // namespace

// The popup's images are readied with the screen and stay ready after the switch that brought the
// screen in, although that switch lets go of every texture only the cache holds.
using PhotoShootPreloadTest = menus_test::MenuTest;
TEST_F(PhotoShootPreloadTest, PopupImagesStayLoadedAfterTheSwitchIntoTheScreen) {
    start<level_screen>();
    engine::Director::getInstance()->replaceScene(photo_view_playarea::createScene());
    session().stepFrames(2);
    ASSERT_NE(screen<photo_view_playarea>(), nullptr);
    for (const char* image : {"IPhone_6S_Rose_Gold.png", "FaceBook_sharing.png", "Twitter_sharing.png"}) {
        // The cache, the screen and this pointer: a texture dropped and loaded again has two holders.
        engine::render::TexturePtr texture = engine::TextureCache::getInstance().addImage(image);
        EXPECT_GE(texture.use_count(), 3) << image;
    }
}
