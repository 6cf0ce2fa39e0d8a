#pragma once

#include <functional>
#include <vector>

// Work a level-end dialog's construction can have done in the frames before it opens, so that the frame
// it opens in has little left: each step is a frame's small share (one sheet's frames read, or one
// picture's texture made, its pixels read ahead where the texture cache reads ahead, so that the
// dialog's first frame has them). A step done ahead leaves the dialog's own construction the same: what
// it finds loaded it does not load again.
class DialogPreparation {
public:
    using Step = std::function<void()>;
    using Steps = std::vector<Step>;

    // The frames of the sheet the cell registry names `name`.
    static Step sheet(const char* name);
    // The pictures of the sheets the frames `frameNames` (loaded by an earlier step) are drawn from:
    // only those a dialog shows, as a sheet it loads may hold none of what it shows.
    static Step sheetPicturesOf(std::vector<const char*> frameNames);
    // The picture the registry names `name` (its PNG file).
    static Step picture(const char* name);
    // The description of the localised font `fontKey` read (its glyphs, up to some hundreds of lines),
    // so that the step asking for its picture, or the dialog's first label in it, finds it read.
    static Step fontDescription(const char* fontKey);
    // The glyph picture of the localised font `fontKey`.
    static Step fontPicture(const char* fontKey);
};
