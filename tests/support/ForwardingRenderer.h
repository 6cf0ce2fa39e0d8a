/*
 * Wraps another renderer and hands each call to it unchanged, so that a test can derive from this
 * class and override just the calls it wants to count, alter or hold back. A virtual function with
 * a body that is added to Renderer needs a forward here too, or the wrapper would answer with the
 * base's version.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

// A renderer that passes every call on to a real one; tests override the calls they watch.
class ForwardingRenderer : public engine::Renderer {
public:
    explicit ForwardingRenderer(engine::Renderer& inner) : inner_(inner) {}

    std::string getDriverName() const override { return inner_.getDriverName(); }
    engine::Size getOutputSize() const override { return inner_.getOutputSize(); }
    void clear(const engine::Color4B& color) override { inner_.clear(color); }
    using engine::Renderer::drawTriangles;
    // Overriding one overload hides the base's others of that name, so the using-declaration above
    // keeps them callable on this type.
    void drawTriangles(engine::RenderTexture2DHandle* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount,
                       engine::BlendMode blend) override {
        inner_.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    void drawGrid(engine::RenderTexture2DHandle* texture, const engine::Vertex* corners, int columns,
                  int rows, engine::BlendMode blend) override {
        inner_.drawGrid(texture, corners, columns, rows, blend);
    }
    bool isOpaque(engine::RenderTexture2DHandle* texture) override { return inner_.isOpaque(texture); }
    using engine::Renderer::createTexture;
    // The handle comes from the inner renderer and can go back to it in draw calls as it is.
    std::unique_ptr<engine::RenderTexture2DHandle> createTexture(engine::PixelBandSource& pixels) override {
        return inner_.createTexture(pixels);
    }
    std::unique_ptr<engine::RenderTexture2DHandle> createTargetTexture(int width, int height) override {
        return inner_.createTargetTexture(width, height);
    }
    // An override that swallows a push must swallow the matching pop as well, or the inner
    // renderer's targets go out of step.
    void pushTarget(engine::RenderTexture2DHandle* target) override { inner_.pushTarget(target); }
    void popTarget() override { inner_.popTarget(); }
    void pushClip(const engine::Rect& pixels) override { inner_.pushClip(pixels); }
    void popClip() override { inner_.popClip(); }
    std::vector<std::uint8_t> readPixels() override { return inner_.readPixels(); }
    void present() override { inner_.present(); }
    bool keepsFrameAfterPresent() const override { return inner_.keepsFrameAfterPresent(); }
    void presentAreas(const std::vector<engine::Rect>& areas) override { inner_.presentAreas(areas); }
    void freeDestroyedTextures() override { inner_.freeDestroyedTextures(); }
    int getDrawCallCount() const override { return inner_.getDrawCallCount(); }

private:
    // Held by reference and not owned: the inner renderer must outlive this one.
    engine::Renderer& inner_;
};
