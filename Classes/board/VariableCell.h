#pragma once

#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Array.h"

class CellSprite;

// The second game singleton: the registry of the current board's cells (the cell made for (row,
// column) at index row * 10 + column; popped cells stay registered until the next board), the
// landing-wobble values, the points flying scores and coins head for, the device language and the
// resource suffix that every sheet, image and font file name is built with. Main thread only.
class VariableCell : public engine::Ref {
public:
    // Language codes the game tells apart; any other code means the English assets.
    static constexpr int kLanguageChinese = 1;
    static constexpr int kLanguageJapanese = 9;

    // The one registry of the process, created on the first call with an empty registry and the
    // wobble values {-3, 0, 3, 0}.
    static VariableCell* sharedBank();

    virtual std::string getResPrefix() const { return resPrefix_; }
    virtual void setResPrefix(const std::string& prefix) { resPrefix_ = prefix; }
    // The landing-wobble control values (a copy).
    virtual std::vector<int> getDance() const { return dance_; }
    // The same values, without a copy (read every frame by every cell).
    const std::vector<int>& wobble() const { return dance_; }
    virtual void setDance(const std::vector<int>& dance) { dance_ = dance; }
    virtual int getDanceSize() const { return danceSize_; }
    virtual void setDanceSize(int size) { danceSize_ = size; }
    // Screen point, in design points, that flying score labels head for.
    virtual engine::Point getScorePosition() const { return scorePosition_; }
    virtual void setScorePosition(const engine::Point& position) { scorePosition_ = position; }
    // Screen point, in design points, that flying coins head for.
    virtual engine::Point getCoinPosition() const { return coinPosition_; }
    virtual void setCoinPosition(const engine::Point& position) { coinPosition_ = position; }
    // The registry of CellSprite objects; never null once the singleton exists.
    virtual engine::Array* getArrayCell() const { return arrayCell_.get(); }
    virtual void setArrayCell(engine::Array* cells);
    virtual int getCurrentLanguage() const { return currentLanguage_; }
    virtual void setCurrentLanguage(int language) { currentLanguage_ = language; }

    // name + suffix + ".plist"; the sheet kind is not used. Valid until the end of the frame.
    const char* getPlistFile(const char* name, int kind = 0) const;
    // name + suffix + ".png"; the image kind is not used. Valid until the end of the frame.
    const char* getPngFile(const char* name, int kind = 0) const;
    // name + suffix + ".fnt". Valid until the end of the frame.
    const char* getFntFile(const char* name) const;
    // suffix + ".plist". Valid until the end of the frame.
    const char* getPlistSuffix() const;

    // Calls update(dt) on every visible cell, from index 0 up to the first empty slot; returns how
    // many cells were updated. `dt` in seconds.
    int updateCellSprites(float dt);
    // Empties the registry (creating it on first use).
    void clearCellSprites();
    // Appends a cell (retained) to the registry.
    void setCellSprite(CellSprite* cell);
    // The cell created for (row, column); nothing when that slot is empty or out of range.
    CellSprite* getCellSpriteArray(int row, int column) const;
    // The first registered cell at rest (idle or selected) whose current row and column are these;
    // nothing when none is.
    CellSprite* getStaticCellSprite(int row, int column) const;

    // The rules over the registered cells' models, in registry order.
    BoardModel& board() { return board_; }
    // The registered cell whose model is `cell`; nothing for none.
    CellSprite* spriteOf(const BoardCell* cell) const;

private:
    VariableCell() = default;
    // An autoreleased engine string of `base` + suffix + `extension`.
    const char* buildFileName(const char* base, const char* extension) const;

    std::string resPrefix_;
    std::vector<int> dance_;
    int danceSize_ = 0;
    engine::Point scorePosition_;
    engine::Point coinPosition_;
    engine::RefPtr<engine::Array> arrayCell_;
    int currentLanguage_ = 0;
    BoardModel board_;
};
