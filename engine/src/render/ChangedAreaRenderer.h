#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Stands between the scene and the screen's renderer while a frame is drawn. It keeps what the frame
// draws, compares it with what the last frame drew, and then draws on the screen only the areas where
// the two differ, clipped to them; when the screen's renderer does not keep its picture after a present
// it draws everything, and when nothing differs it draws nothing, so that the frame need not be shown.
// Pixels outside those areas are drawn by the same calls, in the same order, as in the last frame, so
// they already show what drawing them again would show.
//
// A frame that draws into a render target or reads pixels back is drawn whole as it goes, so that the
// target and the read see the screen as they would without this.
class ChangedAreaRenderer : public Renderer {
public:
    explicit ChangedAreaRenderer(Renderer& screen);

    // Starts keeping a frame: what is drawn until finishFrame goes into it.
    void beginFrame();
    // Draws on the screen what changed of the frame kept since beginFrame, or all of it when `whole`.
    // False when nothing was drawn because nothing changed: the screen already shows this frame.
    bool finishFrame(bool whole);
    // Ends the frame kept since beginFrame without drawing it: the screen goes on showing the last one
    // (unless the frame drew as it went, when the next is drawn whole).
    void abandonFrame();
    // The areas the last finishFrame drew, screen pixels, origin top-left.
    const std::vector<Rect>& getChangedAreas() const { return changedAreas_; }
    // The screen no longer shows the last frame (something else drew over it): the next is drawn whole.
    void forgetLastFrame() { last_.valid = false; }

    std::string getDriverName() const override { return screen_.getDriverName(); }
    Size getOutputSize() const override { return screen_.getOutputSize(); }
    void clear(const Color4B& color) override;
    using Renderer::drawTriangles;
    void drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                  BlendMode blend) override;
    using Renderer::createTexture;
    std::unique_ptr<RenderTexture2DHandle> createTexture(PixelBandSource& pixels) override {
        return screen_.createTexture(pixels);
    }
    std::unique_ptr<RenderTexture2DHandle> createTargetTexture(int width, int height) override {
        return screen_.createTargetTexture(width, height);
    }
    void pushTarget(RenderTexture2DHandle* target) override;
    void popTarget() override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;
    std::vector<std::uint8_t> readPixels() override;
    void present() override { screen_.present(); }
    bool keepsFrameAfterPresent() const override { return screen_.keepsFrameAfterPresent(); }
    void presentAreas(const std::vector<Rect>& areas) override { screen_.presentAreas(areas); }
    bool isOpaque(RenderTexture2DHandle* texture) override { return screen_.isOpaque(texture); }
    void freeDestroyedTextures() override { screen_.freeDestroyedTextures(); }
    int getDrawCallCount() const override { return screen_.getDrawCallCount(); }

private:
    // Whole pixels, right and bottom exclusive.
    struct PixelBox {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;

        bool isEmpty() const { return right <= left || bottom <= top; }
        bool overlaps(const PixelBox& other) const;
        PixelBox intersection(const PixelBox& other) const;
        PixelBox unionWith(const PixelBox& other) const;
        bool contains(const PixelBox& other) const;
        bool operator==(const PixelBox& other) const;
    };
    enum class Kind : std::uint8_t { Clear, Triangles, Grid };
    struct Command {
        Kind kind = Kind::Clear;
        BlendMode blend = BlendMode::Normal;
        Color4B clearColor;
        RenderTexture2DHandle* texture = nullptr;  // only drawn with during the frame that kept it
        std::uint64_t textureSerial = 0;
        std::uint64_t textureVersion = 0;
        std::size_t clipStack = 0;  // index into Frame::clipStacks
        PixelBox clip;              // what that stack lets through, as the screen's renderer rounds it
        std::size_t firstVertex = 0;
        int vertexCount = 0;
        std::size_t firstIndex = 0;
        int indexCount = 0;
        int columns = 0;
        int rows = 0;
        PixelBox bounds;  // the pixels it can touch
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        // Every clip stack in force while the frame drew, the first one empty.
        std::vector<std::vector<Rect>> clipStacks;
        int width = 0;
        int height = 0;
        bool valid = false;

        void clear();
    };

    bool isKeeping() const { return keeping_ && targetDepth_ == 0; }
    Command& keep(Kind kind, BlendMode blend, RenderTexture2DHandle* texture);
    // Adds the command's vertices to the frame and bounds it by them.
    void keepVertices(Command& command, const Vertex* vertices, int count);
    // The frame is drawn whole from here on: what was kept so far is drawn, and the rest as it comes.
    void drawAsItGoes();
    bool sameDrawing(const Command& now, const Command& before) const;
    // Whether two grid commands differ at most in their corners.
    bool sameGridButCorners(const Command& now, const Command& before) const;
    // Adds the boxes of the rows of cells whose corners differ between the two grids.
    void addChangedRows(const Command& now, const Command& before, const PixelBox& screen,
                        std::vector<PixelBox>& boxes) const;
    // The pixels a row of `columns` cells, from corner row `top` and the one below, can touch.
    static PixelBox rowBox(const Vertex* top, int columns);
    // Boxes of the screen where this frame and the last differ; none when they are the same.
    std::vector<PixelBox> differences() const;
    // Whether the kept `command` fills every pixel of `area` with opaque pixels.
    bool covers(const Command& command, const PixelBox& area);
    // Whether two triangles (`indices`) of four `corners` fill a screen-aligned rectangle holding `area`.
    static bool quadCovers(const Vertex* corners, const int* indices, const PixelBox& area);
    // Whether a grid's corners lie on screen-aligned rows and columns, in order, around `area`.
    static bool latticeCovers(const Vertex* corners, int columns, int rows, const PixelBox& area);
    // Draws the kept commands that touch `area` (all of them when it is null), clipped to it.
    void drawKept(const PixelBox* area);
    void drawCommand(const Command& command);
    // Draws the part of `command` that can reach into `area`.
    void drawCommandWithin(const Command& command, const PixelBox& area);
    // Puts the screen's renderer under the clips of stack `index` of the frame.
    void useClipStack(std::size_t index);
    PixelBox clipOfStack(const std::vector<Rect>& stack) const;
    static Rect toRect(const PixelBox& box);

    Renderer& screen_;
    Frame current_;
    Frame last_;
    bool keeping_ = false;
    bool drawingAsItGoes_ = false;
    int targetDepth_ = 0;
    // The stack of clips in force now, and the one the screen's renderer is under while kept commands
    // are drawn.
    std::vector<Rect> clips_;
    std::size_t appliedClipStack_ = 0;
    std::vector<Rect> changedAreas_;
    std::vector<int> scratchIndices_;
};

}  // namespace engine
