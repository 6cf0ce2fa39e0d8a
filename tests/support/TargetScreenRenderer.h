#pragma once

#include <memory>
#include <vector>

#include "support/ForwardingRenderer.h"

// A screen of a renderer's render target, which keeps its picture between frames as a window does where
// frames are shown a changed area at a time: presents show nothing, and the pixels read are the target's.
class TargetScreenRenderer : public ForwardingRenderer {
public:
    explicit TargetScreenRenderer(engine::Renderer& inner) : ForwardingRenderer(inner), inner_(inner) {
        const engine::Size size = inner.getOutputSize();
        screen_ = inner.createTargetTexture(static_cast<int>(size.width), static_cast<int>(size.height));
        if (screen_) {
            inner.pushTarget(screen_.get());
        }
    }
    ~TargetScreenRenderer() override {
        if (screen_) {
            inner_.popTarget();
        }
    }

    // Whether the target could be made.
    bool isUsable() const { return screen_ != nullptr; }
    void present() override {}
    bool keepsFrameAfterPresent() const override { return true; }
    void presentAreas(const std::vector<engine::Rect>&) override {}

private:
    engine::Renderer& inner_;
    std::unique_ptr<engine::RenderTexture2DHandle> screen_;
};
