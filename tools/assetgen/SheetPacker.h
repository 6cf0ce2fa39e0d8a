#pragma once

#include <vector>

namespace assetgen {

// Places the frames of a sheet in as small a texture as it can: every frame keeps `padding`
// transparent pixels to its right and below it, and no side of the texture exceeds `maxSide`.
// Frames are never rotated. The same sizes always give the same layout.
class SheetPacker {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    struct Position {
        int x = 0;
        int y = 0;
    };
    // The texture's size and each frame's top-left corner, in the order of the sizes given; a zero
    // width when the frames do not fit.
    struct Layout {
        int width = 0;
        int height = 0;
        std::vector<Position> positions;
    };

    SheetPacker(int padding, int maxSide);

    Layout pack(const std::vector<Size>& sizes) const;

private:
    struct Space {
        int x;
        int y;
        int width;
        int height;
    };

    // Packs the frames in `order` into a texture `width` wide; a zero width when one does not fit.
    Layout packIntoWidth(const std::vector<Size>& sizes, const std::vector<std::size_t>& order,
                         int width) const;
    static void carve(std::vector<Space>& freeSpaces, const Space& used);

    int padding_;
    int maxSide_;
};

}  // namespace assetgen
