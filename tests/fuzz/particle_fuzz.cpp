// Fuzz target: the particle property-list reader. The fuzzed bytes are the particle file; a file
// that loads is run and drawn for a few frames (embedded textures are decoded on the way), one
// that does not is reported and yields no system. Each input gets a file name of its own because
// the engine caches parsed files by path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/particle/ParticleSystem.h"
#include "tools/headless/GameSession.h"

namespace {

constexpr long kFramesPerSystem = 3;
constexpr float kExtraStepSeconds = 0.5f;

struct Harness {
    std::filesystem::path dir;
    std::unique_ptr<runner::GameSession> session;
    engine::Scene* scene = nullptr;
    unsigned long next = 0;
};

Harness& harness() {
    static Harness* h = [] {
        auto* made = new Harness;
        made->dir =
            std::filesystem::temp_directory_path() / ("velmora_particle_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made->dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(harness().dir, ec);
        });
        runner::RunOptions options;
        options.headless = true;
        options.storeDir = made->dir.string();
        options.assetDir = made->dir.string();
        made->session = std::make_unique<runner::GameSession>(options, nullptr);
        made->scene = engine::Scene::create();
        made->session->startWithScene(made->scene);
        made->session->stepFrames(1);
        return made;
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    const std::string name = "fuzz_" + std::to_string(h.next++) + ".plist";
    const std::filesystem::path file = h.dir / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(name)) {
        system->setPosition({384, 512});
        engine::Director::getInstance()->getRunningScene()->addChild(system);
        h.session->stepFrames(kFramesPerSystem);
        system->update(kExtraStepSeconds);
        system->removeFromParent();
    }
    std::filesystem::remove(file);
    return 0;
}
