/*
 * Holds the picked group as sprites while the search itself runs on the board's cell models. A
 * sprite leads to its cell through model(), and the shared registry leads back through spriteOf.
 * Order is kept both ways.
 */
#include "board/GroupSearch.h"

#include "board/CellSprite.h"
#include "board/VariableCell.h"

GroupSearch::GroupSearch() : group_(engine::Array::create()) {}

std::vector<BoardCell*> GroupSearch::models() const {
    std::vector<BoardCell*> cells;
    for (engine::Ref* object : *group_) {
        cells.push_back(&static_cast<CellSprite*>(object)->model());
    }
    return cells;
}

void GroupSearch::growFrom(CellSprite* tapped) {
    // Must come before take(), which empties the list without resetting the selected flag of the
    // old members.
    deselect();
    take(VariableCell::sharedBank()->board().groupFrom(&tapped->model()));
}

void GroupSearch::selectOnly(CellSprite* cell) {
    deselect();
    group_->addObject(cell);
}

void GroupSearch::take(const std::vector<BoardCell*>& cells) {
    VariableCell* registry = VariableCell::sharedBank();
    group_->removeAllObjects();
    for (const BoardCell* cell : cells) {
        // A cell without a sprite is skipped, so the group can end up shorter than `cells`.
        if (CellSprite* sprite = registry->spriteOf(cell)) {
            group_->addObject(sprite);
        }
    }
}

void GroupSearch::deselect() {
    for (engine::Ref* object : *group_) {
        static_cast<CellSprite*>(object)->setIsSelected(false);
    }
    group_->removeAllObjects();
}

bool GroupSearch::anyMemberMoving() const {
    for (engine::Ref* object : *group_) {
        if (!static_cast<CellSprite*>(object)->model().isStatic()) {
            return true;
        }
    }
    // An empty group also ends here and counts as not moving.
    return false;
}
