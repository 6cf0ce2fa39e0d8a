/*
 * Keeps two lists in step: the array of cell sprites and the board's list of pointers to those
 * sprites' models. Adding, clearing or replacing cells changes both, so one index means the same
 * cell in either. Rules run on the models, and spriteOf() leads from a model back to its sprite.
 */
#include "board/VariableCell.h"

#include "board/ActionState.h"
#include "board/CellSprite.h"
#include "engine/data/String.h"

namespace {

constexpr int kBoardColumns = 10;

VariableCell* sharedInstance = nullptr;

}  // namespace

VariableCell* VariableCell::sharedBank() {
    if (!sharedInstance) {
        sharedInstance = new VariableCell();
        // The constructor leaves arrayCell_ null; this call creates it before anything can
        // register a cell.
        sharedInstance->clearCellSprites();
        for (int value : {-3, 0, 3, 0}) {
            sharedInstance->dance_.push_back(value);
        }
        sharedInstance->danceSize_ = static_cast<int>(sharedInstance->dance_.size());
    }
    return sharedInstance;
}

const char* VariableCell::buildFileName(const char* base, const char* extension) const {
    // With suffix "_x", base "cell" and ".png" give "cell_x.png".
    return engine::String::createWithFormat("%s%s%s", base, resPrefix_.c_str(), extension)->getCString();
}

const char* VariableCell::getPlistFile(const char* name, int /*kind*/) const {
    return buildFileName(name, ".plist");
}

const char* VariableCell::getPngFile(const char* name, int /*kind*/) const {
    return buildFileName(name, ".png");
}

const char* VariableCell::getFntFile(const char* name) const {
    return buildFileName(name, ".fnt");
}

const char* VariableCell::getPlistSuffix() const {
    return buildFileName("", ".plist");
}

int VariableCell::updateCellSprites(float dt) {
    // By index, so that the walk stays valid whatever a cell's update does to the array.
    int updated = 0;
    for (std::size_t i = 0; i < arrayCell_->count(); ++i) {
        auto* cell = static_cast<CellSprite*>(arrayCell_->objectAtIndex(i));
        if (cell->isVisible()) {
            cell->update(dt);
            ++updated;
        }
    }
    return updated;
}

void VariableCell::clearCellSprites() {
    if (!arrayCell_) {
        arrayCell_ = engine::Array::create();
    }
    arrayCell_->removeAllObjects();
    // The board holds plain pointers into the sprites, so its links must go whenever the array is
    // emptied.
    board_.clear();
}

void VariableCell::setCellSprite(CellSprite* cell) {
    arrayCell_->addObject(cell);
    board_.link(&cell->model());
}

void VariableCell::setArrayCell(engine::Array* cells) {
    arrayCell_ = cells;
    board_.clear();
    if (arrayCell_) {
        for (engine::Ref* object : *arrayCell_) {
            board_.link(&static_cast<CellSprite*>(object)->model());
        }
    }
}

CellSprite* VariableCell::spriteOf(const BoardCell* cell) const {
    const std::vector<BoardCell*>& cells = board_.cells();
    // The position found among the models is used directly as the sprite's index, which holds only
    // while both lists share one order.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == cell) {
            return static_cast<CellSprite*>(arrayCell_->objectAtIndex(i));
        }
    }
    return nullptr;
}

CellSprite* VariableCell::getCellSpriteArray(int row, int column) const {
    // Without this check, row 1 and column -1 would give index 9, a cell of row 0.
    if (row < 0 || column < 0) {
        return nullptr;
    }
    // Looks up by registration order, not by where the cell is now: row 2, column 3 reads index
    // 23.
    return static_cast<CellSprite*>(
        arrayCell_->objectAtIndex(static_cast<std::size_t>(row * kBoardColumns + column)));
}

CellSprite* VariableCell::getStaticCellSprite(int row, int column) const {
    return spriteOf(board_.staticCellAt(row, column));
}
