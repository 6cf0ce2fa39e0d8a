#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Scene;

// A director drawing into an offscreen software surface: a frame of 2 pixels per design point and
// content scale 2, so that "-hd" pictures map one texel to one pixel. Caches and the director are
// emptied on construction and destruction, and log lines are collected.
class OffscreenStage {
public:
    OffscreenStage(int designWidth = 32, int designHeight = 48);
    ~OffscreenStage();

    // The running scene (created and run on construction).
    Scene* getScene() const { return scene_; }
    Renderer& getRenderer() const { return *renderer_; }
    // Runs one 1/60 s frame and draws it.
    void drawFrame();
    // The drawn colour under design point (x, y) (origin bottom-left).
    Color4B colorAt(float x, float y);
    // Writes a width × height PNG whose pixel (x, y) (origin top-left) is `paint(x, y)` into the
    // stage's folder (on the search path) and returns its name.
    std::string writePng(const std::string& name, int width, int height,
                         const std::function<Color4B(int, int)>& paint) const;
    // Writes a text file into the stage's folder and returns its name.
    std::string writeText(const std::string& name, const std::string& text) const;
    const std::string& getFolder() const { return folder_; }
    // Log lines since construction (or the last clearLog) that contain `part`.
    int countLog(const std::string& part) const;
    void clearLog() { logLines_.clear(); }

private:
    std::unique_ptr<Renderer> renderer_;
    Scene* scene_ = nullptr;
    std::string folder_;
    std::vector<std::string> logLines_;
    std::vector<std::uint8_t> pixels_;
};

// Expects two colours to agree within `tolerance` per channel.
void expectColorNear(const Color4B& actual, const Color4B& expected, const std::string& what,
                     int tolerance = 3);

}  // namespace engine
