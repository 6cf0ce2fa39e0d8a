/*
 * Builds a throwaway engine environment for one test and lets the test read what was drawn, one
 * point at a time. The constructor points the shared director, caches, file search path and log
 * sink at this stage, and the destructor undoes that while the members are still alive. Because
 * that state is shared, two stages must not overlap in time. Tests write pictures and texts into
 * the scratch folder, draw a frame, then probe its pixels or count the collected log lines.
 */
#include "OffscreenStage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

void emptyCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    Director::getInstance()->reset();
}

}  // namespace

// Leftovers from earlier code go first, so that a picture of the same name is not served from a
// cache.
OffscreenStage::OffscreenStage(int designWidth, int designHeight) {
    emptyCaches();
    setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    // mkdtemp replaces the X characters in place, so the template must be a writable array and not
    // a pointer to a literal.
    char folderTemplate[] = "/tmp/reef-stage-XXXXXX";
    folder_ = std::string(mkdtemp(folderTemplate)) + "/";
    FileUtils::getInstance()->setSearchPaths({folder_});

    // Both sides are doubled, so ShowAll finds the same scale of 2 on each axis and leaves no
    // borders: 32 × 48 points fill 64 × 96 pixels. colorAt relies on this factor.
    renderer_ = Renderer::createOffscreen(designWidth * 2, designHeight * 2);
    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(designWidth * 2), static_cast<float>(designHeight * 2));
    director->setDesignResolutionSize(static_cast<float>(designWidth), static_cast<float>(designHeight),
                                      ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(2);
    director->setRenderer(renderer_.get());
    director->setClearColor({0, 0, 0, 255});
    scene_ = Scene::create();
    director->runWithScene(scene_);
    director->mainLoop(1.0f / 60, false);
}

OffscreenStage::~OffscreenStage() {
    // Runs before renderer_ is destroyed, and with the log sink still in place.
    emptyCaches();
    FileUtils::getInstance()->setSearchPaths({});
    // The sink captures this, so it has to go before logLines_ does.
    setLogSink({});
    std::error_code ignored;  // a scratch folder left behind is no fault of the test
    std::filesystem::remove_all(folder_, ignored);
}

void OffscreenStage::drawFrame() {
    Director::getInstance()->mainLoop(1.0f / 60, true);
    pixels_ = renderer_->readPixels();
}

// Reads the pixels kept from the last drawFrame; whatever is drawn by other means after that does
// not show here.
Color4B OffscreenStage::colorAt(float x, float y) {
    if (pixels_.empty()) {
        pixels_ = renderer_->readPixels();
    }
    const Size size = renderer_->getOutputSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const int column = static_cast<int>(x * 2);
    // Rows count from the top but y from the bottom: at height 96, y 11 gives row 74. A y of 0
    // gives row 96, which is off the stage, so the lowest row needs something like 0.25.
    const int row = static_cast<int>(height - y * 2);
    if (column < 0 || row < 0 || column >= width || row >= height) {
        ADD_FAILURE() << "point (" << x << ", " << y << ") is off the stage";
        return {};
    }
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(row) * width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::string OffscreenStage::writePng(const std::string& name, int width, int height,
                                     const std::function<Color4B(int, int)>& paint) const {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = paint(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // A failed save is recorded without ending the test, and the name is returned all the same.
    EXPECT_TRUE(Image(width, height, pixels).savePng(folder_ + name));
    return name;
}

std::string OffscreenStage::writeText(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ + name) << text;
    return name;
}

int OffscreenStage::countLog(const std::string& part) const {
    int count = 0;
    for (const std::string& line : logLines_) {
        // A line counts once, however often it contains the part.
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

void expectColorNear(const Color4B& actual, const Color4B& expected, const std::string& what, int tolerance) {
    // Taking int keeps the differences signed; with tolerance 3, 128 matches 125 to 131.
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    EXPECT_TRUE(near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
                near(actual.a, expected.a))
        << what << ": got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
        << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
        << int(expected.b) << ", " << int(expected.a) << ")";
}

}  // namespace engine
