// Every screen of the gallery, in every language and at every size, laid out as a player must see it:
// the texts on screen, inside the plates and panels they belong to, and clear of one another.
//
// The states are the gallery's own (scripts/gallery --dumps-only): the same seeded headless scripts
// that draw the review pictures write the state dumps read here, so what is checked is what is shown.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

namespace {

namespace fs = std::filesystem;

struct Box {
    double left, bottom, right, top;

    bool contains(const Box& other, double slack) const {
        return other.left >= left - slack && other.bottom >= bottom - slack && other.right <= right + slack &&
               other.top <= top + slack;
    }
    bool containsPoint(double x, double y) const {
        return x >= left && x <= right && y >= bottom && y <= top;
    }
    // Whether the two share more than `slack` points both across and up.
    bool overlaps(const Box& other, double slack) const {
        return std::min(right, other.right) - std::max(left, other.left) > slack &&
               std::min(top, other.top) - std::max(bottom, other.bottom) > slack;
    }
};

Box boxOf(const cJSON* node) {
    const auto number = [node](const char* name) { return cJSON_GetObjectItem(node, name)->valuedouble; };
    const double x = number("x"), y = number("y"), w = number("width"), h = number("height");
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

std::string stringOf(const cJSON* node, const char* name) {
    const cJSON* item = cJSON_GetObjectItem(node, name);
    return cJSON_IsString(item) ? item->valuestring : "";
}

// A coin on its way to a balance flies across whatever lies between, texts too, by design; it is no
// plate of a text and covers none for long.
bool isFlyingCoin(const cJSON* node) {
    return stringOf(node, "class") == "CoinSprite";
}

bool showsPicture(const cJSON* node) {
    return (!stringOf(node, "frame").empty() || !stringOf(node, "image").empty()) && !isFlyingCoin(node);
}

// A text the player can see: not empty, not faded out, with a size.
bool isShownLabel(const cJSON* node) {
    const cJSON* text = cJSON_GetObjectItem(node, "text");
    if (!cJSON_IsString(text)) {
        return false;
    }
    const std::string words = text->valuestring;
    const Box box = boxOf(node);
    return words.find_first_not_of(" \n") != std::string::npos &&
           cJSON_GetObjectItem(node, "opacity")->valuedouble > 0 && box.right > box.left;
}

const cJSON* children(const cJSON* node) {
    return cJSON_GetObjectItem(node, "children");
}

// A label with the chain of nodes above it, from the screen (the scene's child) down to its parent.
struct Label {
    const cJSON* node;
    std::vector<const cJSON*> above;
    std::string text() const { return stringOf(node, "text"); }
    std::string owner() const { return stringOf(above.back(), "class"); }
};

// The labels under `node`, in drawing order (a label's own glyphs are not searched).
void collectLabels(const cJSON* node, std::vector<const cJSON*>& above, std::vector<Label>& labels) {
    if (isShownLabel(node)) {
        labels.push_back({node, above});
        return;
    }
    above.push_back(node);
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, children(node)) {
        collectLabels(child, above, labels);
    }
    above.pop_back();
}

// The screens and their dialogs: the running scene's children. The game screen (tag 1) and the main
// menu (tag 11) are screens; every other child is a dialog over them.
bool isDialog(const cJSON* screen) {
    const int tag = cJSON_GetObjectItem(screen, "tag")->valueint;
    return tag != 1 && tag != 11;
}

double areaOf(const Box& box) {
    return (box.right - box.left) * (box.top - box.bottom);
}

// The smallest picture under `node` (itself included) with (x, y) on it, or `best` when none is smaller.
const cJSON* smallestPictureAt(const cJSON* node, double x, double y, const cJSON* best) {
    if (cJSON_IsString(cJSON_GetObjectItem(node, "text"))) {
        return best;
    }
    const Box box = boxOf(node);
    if (showsPicture(node) && box.containsPoint(x, y) && (!best || areaOf(box) < areaOf(boxOf(best)))) {
        best = node;
    }
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, children(node)) {
        best = smallestPictureAt(child, x, y, best);
    }
    return best;
}

// The plate a label belongs to, searched outwards from its parent: at each level the smallest picture
// beside the label with the label's centre on it (a menu item's image, a title bar under its caption, a
// layout's image view), else the node of that level itself when it shows a picture (a plate holding its
// digits). A text of the game screen or the menu may stand free on the screen (nothing found); a
// dialog's texts all stand on its pictures, its panel at least.
const cJSON* plateOf(const Label& label, bool inDialog) {
    const Box box = boxOf(label.node);
    const double x = (box.left + box.right) / 2, y = (box.bottom + box.top) / 2;
    const std::size_t outermost = inDialog ? 0 : 1;
    for (std::size_t level = label.above.size(); level-- > outermost;) {
        const cJSON* node = label.above[level];
        const cJSON* found = nullptr;
        const cJSON* child = nullptr;
        cJSON_ArrayForEach(child, children(node)) {
            found = smallestPictureAt(child, x, y, found);
        }
        if (found) {
            return found;
        }
        if (showsPicture(node)) {
            return node;
        }
    }
    return nullptr;
}

// The flying point pop-ups cross the screen along the paths the game gives them (from the popped
// cells to the score, the group's total rising over it), so they pass over the other texts by design.
bool isFlyingPoints(const Label& label) {
    return label.owner() == "ScoreSprite" || label.owner() == "ScoreLSprite";
}

// The head-up display's read-outs: the plates that hold the stage, target, score and coin digits, and
// the captions beside them.
bool isHudPlate(const cJSON* node) {
    const std::string frame = stringOf(node, "frame");
    return frame == "screennumbg2.png" || frame == "screennumbg3.png" || frame == "screenbtncoin.png";
}
bool isHudReadout(const cJSON* node) {
    return isHudPlate(node) || stringOf(node, "frame").rfind("caption_", 0) == 0;
}

// The read-outs' own digits: a label on a plate, or beside the plate in the coin button that shows it.
bool isReadoutDigits(const Label& label) {
    const cJSON* parent = label.above.back();
    if (isHudPlate(parent)) {
        return true;
    }
    const cJSON* sibling = nullptr;
    cJSON_ArrayForEach(sibling, children(parent)) {
        if (isHudPlate(sibling)) {
            return true;
        }
    }
    return false;
}

// Where the game places a text on a read-out on purpose, as the note of this check lists: the points of
// each popped cell fly to the score and land on it; the large total of a pop rises 82 points above the
// group, which for a group high on the board is the score's plate; the price a tool takes off the balance
// starts under the coin read-out and sinks 70 points across the stage read-out as it fades.
bool isListedOverlap(const Label& label, const cJSON* readout) {
    const std::string frame = stringOf(readout, "frame");
    const bool score = frame == "screennumbg3.png" || frame.rfind("caption_score", 0) == 0;
    const bool stage = frame == "screennumbg2.png" || frame.rfind("caption_stage", 0) == 0;
    if (label.owner() == "ScoreSprite" || label.owner() == "ScoreLSprite") {
        return score;
    }
    return label.text().rfind("/", 0) == 0 && stage;
}

struct GalleryEntry {
    std::string state, lang, size;
    fs::path dump;
    std::string where() const { return state + " " + lang + " " + size; }
};

class LayoutScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("reef-layout-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        const std::string command = "REEF_BUILD_DIR='" + std::string(REEF_BINARY_DIR) + "' '" +
                                    std::string(REEF_SOURCE_DIR) + "/scripts/gallery' --dumps-only '" +
                                    dir_.string() + "' > '" + dir_.string() + ".log' 2>&1";
        const int status = std::system(command.c_str());
        galleryRan_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(dir_ / "states.json");
        std::stringstream text;
        text << in.rdbuf();
        states_ = cJSON_Parse(text.str().c_str());
    }
    static void TearDownTestSuite() {
        cJSON_Delete(states_);
        fs::remove_all(dir_);
        fs::remove(dir_.string() + ".log");
    }
    void SetUp() override {
        ASSERT_TRUE(galleryRan_ && states_) << "scripts/gallery failed; see " << dir_.string() << ".log";
    }

public:
    static std::vector<GalleryEntry> entries() {
        std::vector<GalleryEntry> found;
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, cJSON_GetObjectItem(states_, "entries")) {
            found.push_back({stringOf(entry, "state"), stringOf(entry, "lang"), stringOf(entry, "size"),
                             dir_ / stringOf(entry, "dump")});
        }
        return found;
    }

    // Calls `check` with the visible area, each screen of the dump and that screen's labels, for every
    // state of the gallery.
    static void forEachScreen(const std::function<void(const GalleryEntry&, const Box&, const cJSON*,
                                                       const std::vector<Label>&)>& check) {
        for (const GalleryEntry& entry : entries()) {
            std::ifstream in(entry.dump);
            std::stringstream text;
            text << in.rdbuf();
            cJSON* dump = cJSON_Parse(text.str().c_str());
            ASSERT_NE(dump, nullptr) << entry.where();
            const cJSON* scene = cJSON_GetObjectItem(dump, "nodes");
            // The scene spans the visible area.
            const Box visible = boxOf(scene);
            const cJSON* screen = nullptr;
            cJSON_ArrayForEach(screen, children(scene)) {
                std::vector<const cJSON*> above;
                std::vector<Label> labels;
                above.push_back(screen);
                const cJSON* child = nullptr;
                cJSON_ArrayForEach(child, children(screen)) {
                    collectLabels(child, above, labels);
                }
                check(entry, visible, screen, labels);
            }
            cJSON_Delete(dump);
        }
    }

private:
    static fs::path dir_;
    static bool galleryRan_;
    static cJSON* states_;
};

fs::path LayoutScenario::dir_;
bool LayoutScenario::galleryRan_ = false;
cJSON* LayoutScenario::states_ = nullptr;

// The gallery must keep reaching the screens every build has, in each language and at each size, or
// the checks below would pass on nothing.
void expectEveryScreenReached() {
    std::set<std::string> reached;
    for (const GalleryEntry& entry : LayoutScenario::entries()) {
        reached.insert(entry.where());
    }
    for (const char* state : {"splash",
                              "menu",
                              "menu-fan",
                              "daily-bonus",
                              "daily-bonus-closing",
                              "help",
                              "help-pages",
                              "help-page2",
                              "help-page3",
                              "help-page4",
                              "help-page5",
                              "rating",
                              "score-history",
                              "wheel",
                              "shop",
                              "continue",
                              "game-gift",
                              "game",
                              "pause",
                              "tool-confirm",
                              "game-coin-label",
                              "game-colour-picker",
                              "game-pop",
                              "game-target",
                              "game-end-phase",
                              "won",
                              "lost",
                              "lost-countdown",
                              "no-coins",
                              "game-over"}) {
        for (const char* lang : {"en", "zh", "jp"}) {
            for (const char* size : {"640x960", "720x1280", "768x1024"}) {
                const std::string where = std::string(state) + " " + lang + " " + size;
                EXPECT_TRUE(reached.count(where)) << where << " was not reached";
            }
        }
    }
}

void expectTextsInsideTheVisibleArea() {
    LayoutScenario::forEachScreen(
        [](const GalleryEntry& entry, const Box& visible, const cJSON*, const std::vector<Label>& labels) {
            for (const Label& label : labels) {
                const Box box = boxOf(label.node);
                // A text parked wholly off screen (the level banners between levels) is not shown.
                if (visible.overlaps(box, 0)) {
                    EXPECT_TRUE(visible.contains(box, 0.5))
                        << entry.where() << ": \"" << label.text() << "\" is cut by the screen's edge";
                }
            }
        });
}

void expectTextsInsideTheirPlatesAndPanels() {
    LayoutScenario::forEachScreen([](const GalleryEntry& entry, const Box& visible, const cJSON* screen,
                                     const std::vector<Label>& labels) {
        for (const Label& label : labels) {
            const Box box = boxOf(label.node);
            if (!visible.overlaps(box, 0)) {
                continue;
            }
            const cJSON* plate = plateOf(label, isDialog(screen));
            if (plate) {
                EXPECT_TRUE(boxOf(plate).contains(box, 1.0))
                    << entry.where() << ": \"" << label.text() << "\" runs over the edge of "
                    << stringOf(plate, "frame") << stringOf(plate, "image");
            } else {
                EXPECT_FALSE(isDialog(screen))
                    << entry.where() << ": \"" << label.text() << "\" lies off every picture of its dialog";
            }
        }
    });
}

void expectNoTwoTextsOverlap() {
    LayoutScenario::forEachScreen(
        [](const GalleryEntry& entry, const Box&, const cJSON*, const std::vector<Label>& labels) {
            for (std::size_t i = 0; i < labels.size(); ++i) {
                for (std::size_t j = i + 1; j < labels.size(); ++j) {
                    if (isFlyingPoints(labels[i]) || isFlyingPoints(labels[j])) {
                        continue;
                    }
                    EXPECT_FALSE(boxOf(labels[i].node).overlaps(boxOf(labels[j].node), 1.0))
                        << entry.where() << ": \"" << labels[i].text() << "\" overlaps \"" << labels[j].text()
                        << "\"";
                }
            }
        });
}

// A stamp, badge or button drawn over a dialog's text would hide it (as a record crown once covered
// the score): nothing drawn after a dialog's text covers it.
void expectNothingDrawnOverADialogsTexts() {
    LayoutScenario::forEachScreen(
        [](const GalleryEntry& entry, const Box&, const cJSON* screen, const std::vector<Label>&) {
            if (!isDialog(screen)) {
                return;
            }
            // The dialog's nodes in drawing order; each picture is held against the texts drawn before it.
            std::vector<const cJSON*> textsSoFar;
            std::function<void(const cJSON*)> visit = [&](const cJSON* node) {
                if (isShownLabel(node)) {
                    textsSoFar.push_back(node);
                    return;
                }
                if (showsPicture(node)) {
                    for (const cJSON* text : textsSoFar) {
                        EXPECT_FALSE(boxOf(node).overlaps(boxOf(text), 1.0))
                            << entry.where() << ": " << stringOf(node, "frame") << stringOf(node, "image")
                            << " covers \"" << stringOf(text, "text") << "\"";
                    }
                }
                const cJSON* child = nullptr;
                cJSON_ArrayForEach(child, children(node)) {
                    visit(child);
                }
            };
            visit(screen);
        });
}

// No text of the game screen lies on a read-out of its head-up display, but for the overlaps the game's
// own paths make (isListedOverlap). Dialogs cover the screen beneath them by design and are not held to it.
void expectNoTextCoversAHudReadout() {
    LayoutScenario::forEachScreen(
        [](const GalleryEntry& entry, const Box&, const cJSON* screen, const std::vector<Label>& labels) {
            if (stringOf(screen, "class") != "GamePlayLayer") {
                return;
            }
            std::vector<const cJSON*> readouts;
            std::function<void(const cJSON*)> find = [&](const cJSON* node) {
                if (isHudReadout(node)) {
                    readouts.push_back(node);
                }
                const cJSON* child = nullptr;
                cJSON_ArrayForEach(child, children(node)) {
                    find(child);
                }
            };
            find(screen);
            EXPECT_GE(readouts.size(), 7u) << entry.where() << ": the head-up display is not all there";
            for (const Label& label : labels) {
                if (isReadoutDigits(label)) {
                    continue;
                }
                for (const cJSON* readout : readouts) {
                    EXPECT_TRUE(!boxOf(label.node).overlaps(boxOf(readout), 1.0) ||
                                isListedOverlap(label, readout))
                        << entry.where() << ": \"" << label.text() << "\" (" << label.owner() << ") covers "
                        << stringOf(readout, "frame");
                }
            }
        });
}

// One test runs every check, so that the gallery behind them is rendered once.
TEST_F(LayoutScenario, EveryScreenIsLaidOutCleanlyInEveryLanguageAndSize) {
    expectEveryScreenReached();
    expectTextsInsideTheVisibleArea();
    expectTextsInsideTheirPlatesAndPanels();
    expectNoTwoTextsOverlap();
    expectNothingDrawnOverADialogsTexts();
    expectNoTextCoversAHudReadout();
}

}  // namespace
