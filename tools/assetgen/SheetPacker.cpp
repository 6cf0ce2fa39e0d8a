#include "SheetPacker.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace assetgen {

namespace {

// Enough trial widths to land within a fraction of a percent of the best one, few enough that a
// sheet packs in milliseconds at every build.
constexpr int kTrialWidths = 384;

}  // namespace

SheetPacker::SheetPacker(int padding, int maxSide) : padding_(padding), maxSide_(maxSide) {}

SheetPacker::Layout SheetPacker::pack(const std::vector<Size>& sizes) const {
    if (sizes.empty()) {
        return {1, 1, {}};
    }
    long long area = 0;
    int widest = 0;
    int tallest = 0;
    long long rowWidth = 0;
    for (const Size& s : sizes) {
        area += static_cast<long long>(s.width + padding_) * (s.height + padding_);
        widest = std::max(widest, s.width + padding_);
        tallest = std::max(tallest, s.height + padding_);
        rowWidth += s.width + padding_;
    }
    if (widest > maxSide_ || tallest > maxSide_) {
        return {};
    }

    // Frames go in one at a time, each as high up (then as far left) as it fits; which
    // order suits a sheet best depends on its mix of shapes, so a few are tried.
    using Before = std::function<bool(const Size&, const Size&)>;
    const std::vector<Before> orderings = {
        [](const Size& a, const Size& b) { return a.height > b.height; },
        [](const Size& a, const Size& b) { return a.width > b.width; },
        [](const Size& a, const Size& b) { return a.width * a.height > b.width * b.height; },
        [](const Size& a, const Size& b) {
            return std::max(a.width, a.height) > std::max(b.width, b.height);
        },
    };
    std::vector<std::vector<std::size_t>> orders;
    for (const Before& before : orderings) {
        std::vector<std::size_t> order(sizes.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return before(sizes[a], sizes[b]); });
        orders.push_back(std::move(order));
    }

    const int narrowest = static_cast<int>(std::max<long long>(widest, (area + maxSide_ - 1) / maxSide_));
    const int broadest = static_cast<int>(std::min<long long>(maxSide_, rowWidth));
    const int step = std::max(1, (broadest - narrowest) / kTrialWidths);
    Layout best;
    long long bestArea = 0;
    auto better = [&](const Layout& layout) {
        const long long a = static_cast<long long>(layout.width) * layout.height;
        if (best.width == 0 || a != bestArea) {
            return best.width == 0 || a < bestArea;
        }
        // Of two equal areas the squarer texture, then the narrower one.
        const int side = std::max(layout.width, layout.height);
        const int bestSide = std::max(best.width, best.height);
        return side != bestSide ? side < bestSide : layout.width < best.width;
    };
    for (int width = narrowest; width <= broadest; width += step) {
        // No packing this wide can beat the best one when even a perfect fill would not.
        const long long lowestHeight = std::max<long long>(tallest, (area + width - 1) / width);
        if (best.width != 0 && static_cast<long long>(width) * lowestHeight > bestArea) {
            continue;
        }
        for (const std::vector<std::size_t>& order : orders) {
            Layout layout = packIntoWidth(sizes, order, width);
            if (layout.width != 0 && better(layout)) {
                bestArea = static_cast<long long>(layout.width) * layout.height;
                best = std::move(layout);
            }
        }
    }
    return best;
}

SheetPacker::Layout SheetPacker::packIntoWidth(const std::vector<Size>& sizes,
                                               const std::vector<std::size_t>& order, int width) const {
    Layout layout;
    layout.positions.resize(sizes.size());
    std::vector<Space> freeSpaces = {{0, 0, width, maxSide_}};
    for (std::size_t index : order) {
        const int w = sizes[index].width + padding_;
        const int h = sizes[index].height + padding_;
        const Space* chosen = nullptr;
        for (const Space& space : freeSpaces) {
            if (space.width < w || space.height < h) {
                continue;
            }
            if (!chosen || space.y < chosen->y || (space.y == chosen->y && space.x < chosen->x)) {
                chosen = &space;
            }
        }
        if (!chosen) {
            return {};
        }
        const Space used{chosen->x, chosen->y, w, h};
        layout.positions[index] = {used.x, used.y};
        layout.width = std::max(layout.width, used.x + w);
        layout.height = std::max(layout.height, used.y + h);
        carve(freeSpaces, used);
    }
    return layout;
}

// Keeps the free spaces maximal: every space the new frame overlaps gives way to up to four
// spaces around it, and a new space inside another one is dropped. A space left whole cannot lie
// inside a new one, which is part of a space it did not lie in before.
void SheetPacker::carve(std::vector<Space>& freeSpaces, const Space& used) {
    std::vector<Space> pieces;
    std::vector<bool> fresh;
    auto add = [&](const Space& space, bool isNew) {
        pieces.push_back(space);
        fresh.push_back(isNew);
    };
    for (const Space& f : freeSpaces) {
        const bool overlaps = used.x < f.x + f.width && f.x < used.x + used.width &&
                              used.y < f.y + f.height && f.y < used.y + used.height;
        if (!overlaps) {
            add(f, false);
            continue;
        }
        if (used.x > f.x) {
            add({f.x, f.y, used.x - f.x, f.height}, true);
        }
        if (used.x + used.width < f.x + f.width) {
            add({used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height}, true);
        }
        if (used.y > f.y) {
            add({f.x, f.y, f.width, used.y - f.y}, true);
        }
        if (used.y + used.height < f.y + f.height) {
            add({f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height}, true);
        }
    }
    auto inside = [](const Space& a, const Space& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    freeSpaces.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        bool redundant = false;
        for (std::size_t j = 0; fresh[i] && j < pieces.size() && !redundant; ++j) {
            // Of two equal spaces the first stays.
            redundant = j != i && inside(pieces[i], pieces[j]) && (j < i || !inside(pieces[j], pieces[i]));
        }
        if (!redundant) {
            freeSpaces.push_back(pieces[i]);
        }
    }
}

}  // namespace assetgen
