#include "BeamBot.h"

#include <algorithm>
#include <cstdint>

namespace balance {

namespace {

// One board of a search layer and how it was reached.
struct Node {
    BoardGrid board;
    int points;
    // Index of the board it came from in the layer before, and the tap that led here.
    int parent;
    int tap;
    std::uint64_t hash;
    // The points so far plus the playout's.
    int value;
    // What orders boards of one value: their hash, or a random draw on a replayed level.
    std::uint64_t order;
};

// The line found: a node of some layer, played out from there with the rule of thumb.
struct Best {
    int value = -1;
    int layer = 0;
    int index = 0;
};

}  // namespace

std::string BeamBot::title() const {
    return "beam " + std::to_string(width_);
}

std::string BeamBot::description() const {
    const std::string kept = width_ == 1 ? "the best one" : "the " + std::to_string(width_) + " best";
    return "searches ahead: after every move it scores each board it can reach by its points so far and a "
           "playout with the rule of thumb, keeps " +
           kept + ", and plays the best line any playout found.";
}

int BeamBot::evaluate(const BoardGrid& board) const {
    return playout_.evaluate(board);
}

PlayedLine BeamBot::play(const BoardGrid& start, RandomSource* ties) const {
    std::vector<BoardGrid::Group> groups;
    std::vector<BoardGrid::Group> scratch;
    std::vector<std::vector<Node>> layers;
    layers.push_back({Node{start, 0, -1, -1, start.hash(), playout_.playOut(start, scratch), 0}});
    Best best{layers[0][0].value, 0, 0};

    std::vector<Node> children;
    while (!layers.back().empty()) {
        const std::vector<Node>& layer = layers.back();
        children.clear();
        for (int parent = 0; parent < static_cast<int>(layer.size()); ++parent) {
            layer[parent].board.groups(groups);
            for (const BoardGrid::Group& group : groups) {
                Node child{layer[parent].board, layer[parent].points, parent, tapPlaceOf(group), 0, 0, 0};
                child.points += child.board.pop(group);
                child.hash = child.board.hash();
                children.push_back(child);
            }
        }
        // One node per board: the one with the most points, then the first found.
        std::sort(children.begin(), children.end(), [](const Node& a, const Node& b) {
            if (a.hash != b.hash) {
                return a.hash < b.hash;
            }
            if (a.points != b.points) {
                return a.points > b.points;
            }
            return a.parent < b.parent || (a.parent == b.parent && a.tap < b.tap);
        });
        children.erase(std::unique(children.begin(), children.end(),
                                   [](const Node& a, const Node& b) { return a.board == b.board; }),
                       children.end());

        const int layerIndex = static_cast<int>(layers.size());
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            Node& child = children[i];
            child.value = child.points + playout_.playOut(child.board, scratch);
            child.order = ties ? ties->next() : child.hash;
        }
        auto better = [](const Node& a, const Node& b) {
            return a.value != b.value ? a.value > b.value : a.order < b.order;
        };
        std::sort(children.begin(), children.end(), better);
        if (!children.empty() && children[0].value > best.value) {
            best = Best{children[0].value, layerIndex, 0};
        }
        // Boards without a group are finished; their value is already counted in the best line.
        std::vector<Node> next;
        for (const Node& child : children) {
            if (static_cast<int>(next.size()) == width_) {
                break;
            }
            if (child.board.hasGroup()) {
                next.push_back(child);
            }
        }
        if (best.layer == layerIndex) {
            // The best line's node must survive as a layer entry to be traced back.
            if (next.empty() || next[0].board != children[0].board) {
                next.insert(next.begin(), children[0]);
            }
        }
        layers.push_back(std::move(next));
    }

    // Trace the best node back to the start, then play on from it with the rule of thumb.
    PlayedLine line;
    std::vector<int> taps;
    for (int layer = best.layer, index = best.index; layer > 0; --layer) {
        const Node& node = layers[layer][index];
        taps.push_back(node.tap);
        index = node.parent;
    }
    std::reverse(taps.begin(), taps.end());
    const Node& from = layers[best.layer][best.index];
    PlayedLine rest = playout_.play(from.board);
    line.taps = std::move(taps);
    line.taps.insert(line.taps.end(), rest.taps.begin(), rest.taps.end());
    line.points = from.points + rest.points;
    line.cellsLeft = rest.cellsLeft;
    return line;
}

}  // namespace balance
