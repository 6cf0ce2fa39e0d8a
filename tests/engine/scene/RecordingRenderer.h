/*
 * Records instead of drawing: clear, drawTriangles and present each add a word to calls, and each
 * set of triangles is copied into batches, so a test can compare both the order of the calls and
 * the coordinates sent. Targets and clips are accepted and ignored, so recorded vertices are not
 * cut to a clip. Textures are handles that know just their size.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

// A renderer that draws nothing and remembers what it was asked to do, for checks of where things land.
class RecordingRenderer : public engine::Renderer {
public:
    // One drawTriangles call. The vertices and indices are copies and outlast the caller's arrays;
    // the texture is the caller's own pointer and is not owned here.
    struct Batch {
        engine::RenderTexture2DHandle* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::BlendMode blend;
    };

    explicit RecordingRenderer(engine::Size output) : output_(output) {}

    std::string getDriverName() const override { return "recording"; }
    engine::Size getOutputSize() const override { return output_; }
    void clear(const engine::Color4B&) override { calls.push_back("clear"); }
    using engine::Renderer::drawTriangles;
    void drawTriangles(engine::RenderTexture2DHandle* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount,
                       engine::BlendMode blend) override {
        calls.push_back("draw");
        batches.push_back({texture, std::vector<engine::Vertex>(vertices, vertices + vertexCount),
                           std::vector<int>(indices, indices + indexCount), blend});
    }
    using engine::Renderer::createTexture;
    // Takes every band, as a real backend does, so that damage a picture's last band reveals still fails.
    std::unique_ptr<engine::RenderTexture2DHandle> createTexture(engine::PixelBandSource& pixels) override {
        // Keeps asking for the rows that are left until there are none. A band that fails gives a
        // null texture, so the caller sees the failure.
        while (pixels.getRowsLeft() > 0) {
            if (!pixels.nextBand(pixels.getRowsLeft())) {
                return nullptr;
            }
        }
        return std::make_unique<Handle>(pixels.getWidth(), pixels.getHeight());
    }
    std::unique_ptr<engine::RenderTexture2DHandle> createTargetTexture(int width, int height) override {
        return std::make_unique<Handle>(width, height);
    }
    void pushTarget(engine::RenderTexture2DHandle*) override {}
    void popTarget() override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    // There is no picture to read back, so tests that compare pixels use an offscreen renderer.
    std::vector<std::uint8_t> readPixels() override { return {}; }
    void present() override { calls.push_back("present"); }
    // Stays 0 whatever is drawn; the size of batches gives the number of draws.
    int getDrawCallCount() const override { return 0; }

    // Neither list is emptied by clear or present, so entries add up over several frames.
    std::vector<std::string> calls;
    std::vector<Batch> batches;

private:
    class Handle : public engine::RenderTexture2DHandle {
    public:
        Handle(int width, int height) : width_(width), height_(height) {}
        int getPixelWidth() const override { return width_; }
        int getPixelHeight() const override { return height_; }

    private:
        int width_;
        int height_;
    };

    engine::Size output_;
};
