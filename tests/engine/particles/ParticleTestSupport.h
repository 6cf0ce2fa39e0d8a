#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

namespace engine {

constexpr float kFrame = 1.0f / 60;

// A running scene on the director, an offscreen renderer, a folder for particle files and the log
// lines of the test.
class ParticleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("reef-particles-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        renderer = Renderer::createOffscreen(64, 64);
        ASSERT_TRUE(renderer);
        Director* director = Director::getInstance();
        director->reset();
        director->setRenderer(renderer.get());
        director->setFrameSize(64, 64);
        director->setDesignResolutionSize(64, 64, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        director->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        scene.reset();
        ParticleSystem::removeCachedFiles();
        Director::getInstance()->reset();
        std::filesystem::remove_all(folder);
    }

    // Runs `count` frames of 1/60 s (drawing each when `draw`).
    void frames(int count, bool draw = false) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(kFrame, draw);
        }
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // RGBA of the pixel at (x, y), origin top-left, from the last frame.
    std::vector<std::uint8_t> pixel(int x, int y) {
        const std::vector<std::uint8_t> pixels = renderer->readPixels();
        const std::size_t at = (static_cast<std::size_t>(y) * 64 + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    LogCapture logged;
    std::filesystem::path folder;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;
};

// A particle file of plain numeric keys (name and value pairs) plus the given extra XML.
inline std::string particleFile(const std::vector<std::pair<std::string, double>>& numbers,
                                const std::string& extra = "") {
    std::string body;
    for (const auto& [key, value] : numbers) {
        body += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + extra +
           "</dict></plist>\n";
}

}  // namespace engine
