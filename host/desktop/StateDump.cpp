/*
 * Turns the game's live state into one JSON text or a 64-bit checksum, and finds where a named
 * picture is shown on screen. capture and checksum build the scene, bank, cells and nodes parts
 * through the same helpers; capture adds the frame number, texture figures and the sound and
 * host-call records, which it empties once read. checksum leaves those records alone, so taking
 * one removes nothing that a later dump would list. The helpers that return a cJSON item hand it
 * over to the caller, which attaches it to a tree, and deleting the root frees them all.
 * findShownCentre names and measures nodes with the functions the node tree uses, so a name and
 * centre read in a dump can be used in a search.
 */
#include "StateDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <variant>

#include <cjson/cJSON.h>

#include "board/CellSprite.h"
#include "board/VariableCell.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostCalls.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Widget.h"
#include "state/VariableBank.h"

namespace {

// The readable class name of `object` ("MainMenu", "engine::Sprite").
template <typename T>
std::string className(const T& object) {
    int status = 0;
    // typeid on a reference to a class with virtual functions gives the object's real class, so a
    // child held as a plain node is still named by what it is.
    const char* mangled = typeid(object).name();
    // __cxa_demangle returns a buffer from malloc, which must go back through free and not delete.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // When the name cannot be made readable, the raw one is used, so the result is never empty for
    // lack of a translation.
    return status == 0 && readable ? readable.get() : mangled;
}

// Lists only the direct children of the running scene, hidden ones included, whereas nodesJson
// walks the whole tree but leaves hidden nodes out. Without a running scene "children" is an empty
// list.
cJSON* sceneJson() {
    cJSON* scene = cJSON_CreateObject();
    cJSON* children = cJSON_AddArrayToObject(scene, "children");
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene()) {
        for (const auto& child : running->getChildren()) {
            cJSON* entry = cJSON_CreateObject();
            cJSON_AddNumberToObject(entry, "tag", child->getTag());
            cJSON_AddNumberToObject(entry, "z", child->getZOrder());
            cJSON_AddStringToObject(entry, "class", className(*child).c_str());
            cJSON_AddItemToArray(children, entry);
        }
    }
    // Only whether another scene lies beneath is written, not the depth: stacks of 2 and 3 give
    // the same dump and the same checksum.
    cJSON_AddBoolToObject(scene, "stackDeeperThanOne", director->getSceneStackSize() > 1);
    return scene;
}

// The box a node covers on screen, design points: its content rectangle through every transform above it.
engine::Rect worldBox(const engine::Node& node) {
    return node.nodeToWorldTransform().applyToBox(engine::Rect(engine::Point(), node.getContentSize()));
}

std::string withoutFolders(const std::string& path) {
    // "images/ui/star.png" becomes "star.png", and a name without a slash is kept whole. Dumps and
    // searches thus do not depend on the folder a picture came from.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a sprite shows: its cached frame's name, or the file of a whole picture; empty for neither.
struct Shown {
    const char* key = nullptr;  // "frame" or "image"
    std::string name;
};

Shown shownBy(const engine::Node& node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    // A LabelTTF is kept out although it can be reached as a sprite: its content is text, which
    // labelText reports.
    if (!sprite || dynamic_cast<const engine::LabelTTF*>(sprite)) {
        return {};
    }
    // The frame name goes first because the texture behind a frame can be a sheet shared by many
    // frames, whose file name would not tell them apart.
    if (!sprite->getFrameName().empty()) {
        return {"frame", sprite->getFrameName()};
    }
    const engine::Texture2D* texture = sprite->getTexture();
    if (texture && !texture->getSourceName().empty()) {
        return {"image", withoutFolders(texture->getSourceName())};
    }
    return {};
}

// The text a label shows, when `node` is one.
const std::string* labelText(const engine::Node& node) {
    // The pointer leads to the label's own string, not a copy, so use it at once and do not keep
    // it beyond the label's life.
    if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(&node)) {
        return &label->getString();
    }
    if (const auto* label = dynamic_cast<const engine::LabelAtlas*>(&node)) {
        return &label->getString();
    }
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(&node)) {
        return &label->getString();
    }
    return nullptr;
}

// The children worth listing: a label's glyphs say nothing its text does not.
bool listsChildren(const engine::Node& node) {
    return !labelText(node);
}

// Visits the visible nodes under `node` (itself included) in drawing order: children below it, itself,
// then the rest. A hidden node hides its whole subtree.
template <typename Visit>
void forEachVisibleNode(const engine::Node& node, const Visit& visit) {
    if (!node.isVisible()) {
        return;
    }
    // A label is visited but its glyphs are not, so a search sees the same nodes as the tree in a
    // dump.
    if (!listsChildren(node)) {
        visit(node);
        return;
    }
    // The node comes just before its first child with z of 0 or more. With children at -1, 0 and 2
    // the order is the -1 child, the node, the 0 child, the 2 child. This relies on getChildren
    // being sorted by z.
    bool visited = false;
    for (const auto& child : node.getChildren()) {
        if (!visited && child->getZOrder() >= 0) {
            visit(node);
            visited = true;
        }
        forEachVisibleNode(*child, visit);
    }
    // Reached unvisited when there are no children or all of them have a negative z; the node then
    // comes last.
    if (!visited) {
        visit(node);
    }
}

// Builds the entry for one node and calls itself for each visible child. The caller must have
// checked that `node` itself is visible, as nodesJson does for the scene.
cJSON* nodeJson(const engine::Node& node) {
    cJSON* entry = cJSON_CreateObject();
    cJSON_AddStringToObject(entry, "class", className(node).c_str());
    cJSON_AddNumberToObject(entry, "tag", node.getTag());
    const Shown shown = shownBy(node);
    // A null key means the node shows no named picture, and then neither "frame" nor "image" is
    // written.
    if (shown.key) {
        cJSON_AddStringToObject(entry, shown.key, shown.name.c_str());
    }
    if (const std::string* text = labelText(node)) {
        cJSON_AddStringToObject(entry, "text", text->c_str());
    }
    if (const auto* widget = dynamic_cast<const engine::Widget*>(&node);
        widget && !widget->getName().empty()) {
        cJSON_AddStringToObject(entry, "name", widget->getName().c_str());
    }
    const engine::Rect box = worldBox(node);
    // x and y are the centre of the box, not its corner: a box at (100, 200) of 40 × 20 gives x
    // 120 and y 210. These are design points, so they can be typed into a script's tap command as
    // they are.
    cJSON_AddNumberToObject(entry, "x", box.origin.x + box.size.width / 2);
    cJSON_AddNumberToObject(entry, "y", box.origin.y + box.size.height / 2);
    cJSON_AddNumberToObject(entry, "width", box.size.width);
    cJSON_AddNumberToObject(entry, "height", box.size.height);
    cJSON_AddNumberToObject(entry, "opacity", node.getDisplayedOpacity());
    // "children" is always present, and for a label it stays empty, so a reader need not test for
    // the key.
    cJSON* children = cJSON_AddArrayToObject(entry, "children");
    for (const auto& child : node.getChildren()) {
        if (child->isVisible() && listsChildren(node)) {
            cJSON_AddItemToArray(children, nodeJson(*child));
        }
    }
    return entry;
}

// The running scene as a tree of its visible nodes; null without a scene.
cJSON* nodesJson() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // A hidden scene gives null too, because nothing under it is visible.
    if (!running || !running->isVisible()) {
        return cJSON_CreateNull();
    }
    return nodeJson(*running);
}

cJSON* numberList(const std::vector<int>& values) {
    cJSON* list = cJSON_CreateArray();
    for (int value : values) {
        cJSON_AddItemToArray(list, cJSON_CreateNumber(value));
    }
    return list;
}

cJSON* textMap(const engine::Dictionary* dictionary) {
    cJSON* map = cJSON_CreateObject();
    // A missing dictionary is written as an empty object, so the dump has the same keys either
    // way.
    if (!dictionary) {
        return map;
    }
    // Keys are written in the order allKeys gives them, and that order also enters the checksum.
    for (const std::string& key : dictionary->allKeys()) {
        cJSON_AddStringToObject(map, key.c_str(), dictionary->valueForKey(key)->getCString());
    }
    return map;
}

// Everything written here is part of the checksum. Adding, removing, renaming or reordering a
// field changes the sum for the same game state, so checks recorded before the change no longer
// match.
cJSON* bankJson() {
    const VariableBank* bank = VariableBank::sharedBank();
    cJSON* json = cJSON_CreateObject();
// The first macro argument becomes the JSON key and the second completes the getter's name:
// DUMP_NUMBER(steps, Steps) writes "steps" from bank->getSteps(). The cast lets getters of any
// number type share one macro.
#define DUMP_NUMBER(field, Name) cJSON_AddNumberToObject(json, #field, static_cast<double>(bank->get##Name()))
#define DUMP_BOOL(field, Name) cJSON_AddBoolToObject(json, #field, bank->get##Name())
#define DUMP_TEXT(field, Name) cJSON_AddStringToObject(json, #field, bank->get##Name().c_str())
    DUMP_NUMBER(gameState, GameState);
    DUMP_NUMBER(focusLayerTag, FocusLayerTag);
    DUMP_NUMBER(launchTimes, LaunchTimes);
    DUMP_BOOL(isRated, IsRated);
    DUMP_BOOL(isFirstTimeGame, IsFirstTimeGame);
    DUMP_BOOL(isDomobed, IsDomobed);
    DUMP_BOOL(isPlayingGame, IsPlayingGame);
    DUMP_NUMBER(level, Level);
    DUMP_NUMBER(maxLevel, MaxLevel);
    DUMP_NUMBER(levelTargetScore, LevelTargetScore);
    DUMP_NUMBER(levelSameReplaceRate, LevelSameReplaceRate);
    DUMP_BOOL(isLevelInited, IsLevelInited);
    DUMP_NUMBER(notEnoughCoin, NotEnoughCoin);
    DUMP_NUMBER(undoTimesAll, UndoTimesAll);
    DUMP_NUMBER(undoTimes, UndoTimes);
    DUMP_BOOL(isBomb, IsBomb);
    DUMP_NUMBER(bombTimes, BombTimes);
    DUMP_BOOL(isChangeColor, IsChangeColor);
    DUMP_NUMBER(colorTag, ColorTag);
    DUMP_NUMBER(changeColorTimes, ChangeColorTimes);
    DUMP_NUMBER(highestScore, HighestScore);
    DUMP_NUMBER(coinsLevel, CoinsLevel);
    DUMP_NUMBER(coinsWillAdd, CoinsWillAdd);
    DUMP_NUMBER(scoreWillAdd, ScoreWillAdd);
    DUMP_NUMBER(scoreLevel, ScoreLevel);
    DUMP_NUMBER(steps, Steps);
    DUMP_NUMBER(bonus, Bonus);
    DUMP_BOOL(isBonusAdded, IsBonusAdded);
    DUMP_NUMBER(bestPopLevel, BestPopLevel);
    DUMP_NUMBER(colorRemainLevel, ColorRemainLevel);
    DUMP_NUMBER(showingLightIndex, ShowingLightIndex);
    DUMP_NUMBER(effectType, EffectType);
    DUMP_NUMBER(fallControlKeepTime, FallControlKeepTime);
    DUMP_BOOL(isPlaySounds, IsPlaySounds);
    DUMP_NUMBER(soundsVolume, SoundsVolume);
    DUMP_BOOL(isPlayMusic, IsPlayMusic);
    DUMP_BOOL(isPlayVibrate, IsPlayVibrate);
    DUMP_BOOL(isHandledClear, IsHandledClear);
    DUMP_NUMBER(achievementType, AchievementType);
    DUMP_NUMBER(levelPassTime, LevelPassTime);
    DUMP_NUMBER(countDown, CountDown);
    DUMP_BOOL(isTargetCleared, IsTargetCleared);
    DUMP_NUMBER(roundyRemain, RoundyRemain);
    DUMP_NUMBER(bigWin, BigWin);
    DUMP_NUMBER(fromType, FromType);
    DUMP_NUMBER(effectKeepTime, EffectKeepTime);
    DUMP_NUMBER(effectKeepTimeNow, EffectKeepTimeNow);
    DUMP_NUMBER(generateRow, GenerateRow);
    DUMP_NUMBER(scoreWillAddFrame, ScoreWillAddFrame);
    DUMP_NUMBER(coinWillAddFrame, CoinWillAddFrame);
    DUMP_NUMBER(scoreWillAddFrameNow, ScoreWillAddFrameNow);
    DUMP_NUMBER(coinWillAddFrameNow, CoinWillAddFrameNow);
    DUMP_BOOL(isToolUsed, IsToolUsed);
    DUMP_BOOL(isDoubleClick, IsDoubleClick);
    DUMP_TEXT(dateSaved, DateSaved);
    DUMP_NUMBER(dateSavedNum, DateSavedNum);
    DUMP_TEXT(dateToday, DateToday);
    DUMP_NUMBER(spinTimes, SpinTimes);
#undef DUMP_NUMBER
#undef DUMP_BOOL
#undef DUMP_TEXT
    cJSON_AddNumberToObject(json, "coins", bank->getCoins());
    cJSON_AddNumberToObject(json, "score", bank->getScore());
    // The order of the steps is kept, so a list with the same numbers in another order counts as a
    // different state.
    cJSON_AddItemToObject(json, "coinsStepsLevel", numberList(bank->coinsStepsLevel));
    cJSON_AddItemToObject(json, "scoreStepsLevel", numberList(bank->scoreStepsLevel));
    cJSON_AddItemToObject(json, "levelScores", textMap(bank->getLevelScores()));
    cJSON_AddItemToObject(json, "levelStars", textMap(bank->getLevelStars()));
    return json;
}

cJSON* cellsJson() {
    cJSON* cells = cJSON_CreateArray();
    const engine::Array* registry = VariableCell::sharedBank()->getArrayCell();
    // A null registry ends the loop before count() is called, which leaves an empty list.
    for (std::size_t index = 0; registry && index < registry->count(); ++index) {
        const auto* cell = dynamic_cast<const CellSprite*>(registry->objectAtIndex(index));
        if (!cell) {
            continue;
        }
        cJSON* entry = cJSON_CreateObject();
        // The index is the slot in the registry, not the place in this list. Slots that hold no
        // CellSprite are skipped, so with slot 1 empty the entries read 0, 2, 3.
        cJSON_AddNumberToObject(entry, "index", static_cast<double>(index));
        cJSON_AddNumberToObject(entry, "row", cell->getRow());
        cJSON_AddNumberToObject(entry, "col", cell->getCol());
        cJSON_AddNumberToObject(entry, "endRow", cell->getEndRow());
        cJSON_AddNumberToObject(entry, "endCol", cell->getEndCol());
        cJSON_AddNumberToObject(entry, "oriRow", cell->getOriRow());
        cJSON_AddNumberToObject(entry, "oriCol", cell->getOriCol());
        cJSON_AddNumberToObject(entry, "cellType", cell->getCellType());
        cJSON_AddNumberToObject(entry, "actionState", cell->getActionState());
        // Hidden cells are listed as well, with this flag to tell them apart; the node tree would
        // leave them out.
        cJSON_AddBoolToObject(entry, "visible", cell->isVisible());
        cJSON_AddNumberToObject(entry, "x", cell->getPositionX());
        cJSON_AddNumberToObject(entry, "y", cell->getPositionY());
        cJSON_AddItemToArray(cells, entry);
    }
    return cells;
}

const char* audioKindName(engine::AudioRecordEntry::Kind kind) {
    using Kind = engine::AudioRecordEntry::Kind;
    switch (kind) {
        case Kind::EffectPlayed:
            return "effectPlayed";
        case Kind::EffectStopped:
            return "effectStopped";
        case Kind::AllEffectsStopped:
            return "allEffectsStopped";
        case Kind::EffectUnloaded:
            return "effectUnloaded";
        case Kind::EffectsVolume:
            return "effectsVolume";
        case Kind::MusicStarted:
            return "musicStarted";
        case Kind::MusicStopped:
            return "musicStopped";
        case Kind::MusicPaused:
            return "musicPaused";
        case Kind::MusicResumed:
            return "musicResumed";
        case Kind::MusicVolume:
            return "musicVolume";
    }
    // Reached only by a value that is none of the kinds above.
    return "unknown";
}

// Decides which of the two lists in addAudio an entry joins. A kind not named here counts as a
// sound, so a new music kind has to be added.
bool isMusicEntry(engine::AudioRecordEntry::Kind kind) {
    using Kind = engine::AudioRecordEntry::Kind;
    return kind == Kind::MusicStarted || kind == Kind::MusicStopped || kind == Kind::MusicPaused ||
           kind == Kind::MusicResumed || kind == Kind::MusicVolume;
}

// Adds "sounds" and "music" from the recording device (empty lists when sound really plays).
void addAudio(cJSON* root) {
    // Both lists are created before the device is looked up, so the keys exist even when there is
    // no recording device.
    cJSON* sounds = cJSON_AddArrayToObject(root, "sounds");
    cJSON* music = cJSON_AddArrayToObject(root, "music");
    engine::RecordingAudioDevice* device = engine::AudioEngine::getInstance()->getRecordingDevice();
    if (!device) {
        return;
    }
    for (const engine::AudioRecordEntry& entry : device->getRecord()) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "kind", audioKindName(entry.kind));
        // Entries without a file, whatever their kind, get no "path" key instead of an empty one.
        if (!entry.path.empty()) {
            cJSON_AddStringToObject(item, "path", entry.path.c_str());
        }
        cJSON_AddBoolToObject(item, "loop", entry.loop);
        cJSON_AddNumberToObject(item, "pitch", entry.pitch);
        cJSON_AddNumberToObject(item, "pan", entry.pan);
        cJSON_AddNumberToObject(item, "gain", entry.gain);
        cJSON_AddNumberToObject(item, "volume", entry.volume);
        // The order is kept within each list, but how sounds and music were interleaved is not
        // written.
        cJSON_AddItemToArray(isMusicEntry(entry.kind) ? music : sounds, item);
    }
    // Emptied only after every entry was copied, so each dump lists what happened since the one
    // before. This is the moment that a RecordsTaken event marks in a recording.
    device->clearRecord();
}

cJSON* hostArgumentJson(const engine::HostArgument& argument) {
    // The type held by the variant picks the JSON type: text, true or false, or a number.
    if (const auto* text = std::get_if<std::string>(&argument)) {
        return cJSON_CreateString(text->c_str());
    }
    if (const auto* flag = std::get_if<bool>(&argument)) {
        return cJSON_CreateBool(*flag);
    }
    if (const auto* number = std::get_if<std::int32_t>(&argument)) {
        return cJSON_CreateNumber(*number);
    }
    // What is left must be a 64-bit integer, since std::get throws for any other type. A new type
    // in HostArgument needs its own branch above this line.
    return cJSON_CreateNumber(static_cast<double>(std::get<std::int64_t>(argument)));
}

void addHostCalls(cJSON* root) {
    // Calls are listed in the order of the record, each with its arguments in call order.
    cJSON* calls = cJSON_AddArrayToObject(root, "hostCalls");
    for (const engine::HostCallRecord& call : engine::HostCalls::getRecord()) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "method", call.methodName.c_str());
        cJSON_AddStringToObject(item, "signature", call.signature.c_str());
        cJSON* arguments = cJSON_AddArrayToObject(item, "arguments");
        for (const engine::HostArgument& argument : call.arguments) {
            cJSON_AddItemToArray(arguments, hostArgumentJson(argument));
        }
        cJSON_AddItemToArray(calls, item);
    }
    // Only the latest calls are kept between dumps; say how many older ones are missing.
    if (const std::size_t dropped = engine::HostCalls::getDroppedCount()) {
        cJSON_AddNumberToObject(root, "hostCallsDropped", static_cast<double>(dropped));
    }
    // The record is cleared last, after both the calls and the dropped count were read from it.
    engine::HostCalls::clearRecord();
}

// What pictures the game holds: textures alive and their size, and the caches' counts. Left out of the
// checksum: a window and a headless run may hold different drawn textures.
cJSON* texturesJson() {
    cJSON* textures = cJSON_CreateObject();
    // The first two figures cover every texture alive, while "cached" counts only those in the
    // texture cache, so the two counts can differ.
    cJSON_AddNumberToObject(textures, "live", static_cast<double>(engine::Texture2D::getLiveCount()));
    cJSON_AddNumberToObject(textures, "bytes", static_cast<double>(engine::Texture2D::getLiveBytes()));
    cJSON_AddNumberToObject(textures, "cached",
                            static_cast<double>(engine::TextureCache::getInstance()->getTextureCount()));
    cJSON_AddNumberToObject(
        textures, "frames",
        static_cast<double>(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount()));
    // Which cached pictures hold their pixels now (the others are read again when next drawn).
    cJSON* withPixels = cJSON_AddArrayToObject(textures, "withPixels");
    for (const engine::Texture2D* texture : engine::TextureCache::getInstance()->getCachedTextures()) {
        if (texture->hasPixels()) {
            const std::string& path = texture->getSourceName();
            // For a path without a slash, find_last_of gives npos, and npos + 1 wraps round to 0,
            // so the whole name is kept.
            cJSON_AddItemToArray(withPixels,
                                 cJSON_CreateString(path.substr(path.find_last_of('/') + 1).c_str()));
        }
    }
    return textures;
}

// Length of the well-formed UTF-8 sequence at `text[at]` (no overlong forms, surrogates or code
// points past U+10FFFF); 0 when there is none.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at) {
    // Bytes are compared as unsigned: where char is signed, a byte such as 0xE2 would be negative
    // and would pass for ASCII.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The limits for the second byte, which some lead bytes narrow below; any third and fourth
    // bytes use the full range 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes 0x80 to 0xC1 and 0xF5 upwards match no branch and leave the length at 0, since no
    // well-formed character begins with them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The size test stands before the reads of the second byte, so a sequence cut off at the end
    // of the text is refused without looking past it.
    if (length == 0 || at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    // The bytes E2 82 AC pass and give 3, while E2 82 followed by a quote fails here and gives 0.
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// cJSON writes the bytes of a text as they stand: a name or text from a damaged file would make the
// dump invalid JSON. Outside strings the printed text is plain ASCII, so every byte that starts no
// UTF-8 character is inside one, where the escaped replacement character stands for it.
std::string withValidUtf8(const std::string& json) {
    std::string valid;
    valid.reserve(json.size());
    for (std::size_t at = 0; at < json.size();) {
        const std::size_t length = utf8SequenceAt(json, at);
        if (length == 0) {
            // Six characters are appended, a backslash and "ufffd", which a JSON reader turns back
            // into one replacement character.
            valid += "\\ufffd";
            // Only one byte is skipped, so a good character right after a bad byte survives. A
            // cut-off E2 82 before a quote gives two replacements, and the quote still closes the
            // string.
            ++at;
        } else {
            valid.append(json, at, length);
            at += length;
        }
    }
    return valid;
}

}  // namespace

// Not a pure read: building the text also empties the sound and host-call records, so a second
// call straight after lists none of the earlier entries.
std::string StateDump::capture(std::uint64_t frame) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddNumberToObject(root, "frame", static_cast<double>(frame));
    cJSON_AddItemToObject(root, "scene", sceneJson());
    cJSON_AddItemToObject(root, "bank", bankJson());
    cJSON_AddItemToObject(root, "cells", cellsJson());
    cJSON_AddItemToObject(root, "nodes", nodesJson());
    cJSON_AddItemToObject(root, "textures", texturesJson());
    addAudio(root);
    addHostCalls(root);
    char* text = cJSON_Print(root);
    // If printing fails, the text is null and an empty object stands in, so the result is still
    // valid JSON.
    const std::string json = text ? withValidUtf8(text) : "{}";
    // The printed text is a separate buffer that cJSON allocated, so it is freed apart from the
    // tree.
    cJSON_free(text);
    cJSON_Delete(root);
    return json + "\n";
}

// Covers the four parts that describe the game itself. The frame number is left out, as are the
// sound and host-call records, whose content depends on when a dump last took them.
// Replayer::check compares the result with the recorded one.
std::uint64_t StateDump::checksum() {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddItemToObject(root, "scene", sceneJson());
    cJSON_AddItemToObject(root, "bank", bankJson());
    cJSON_AddItemToObject(root, "cells", cellsJson());
    cJSON_AddItemToObject(root, "nodes", nodesJson());
    // The text without line breaks and indents is hashed as printed, so the order of keys and the
    // way numbers are written count too.
    char* text = cJSON_PrintUnformatted(root);
    std::uint64_t hash = 14695981039346656037ull;
    // A failed print gives null, and the loop then leaves the starting value as the result.
    for (const char* c = text; c && *c; ++c) {
        // Each byte is mixed in before the multiplication, so the same bytes in another order give
        // another sum. The cast keeps bytes from 0x80 up the same where char is signed, and the
        // product wraps at 64 bits, as unsigned arithmetic does.
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    }
    cJSON_free(text);
    cJSON_Delete(root);
    return hash;
}

bool StateDump::write(const std::string& path, std::uint64_t frame) {
    // The text is captured before the file is written, so the records are taken even when the
    // write fails.
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, capture(frame))) {
        engine::log("state dump: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

// Finds the nth visible node, counting from 1 in drawing order, that shows the frame or image
// `name`. `centre` is set only when the result is true.
bool StateDump::findShownCentre(const std::string& name, int nth, engine::Point& centre) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || nth < 1) {
        return false;
    }
    int seen = 0;
    // The walk cannot be stopped from inside the visitor, so this flag makes the remaining visits
    // do nothing.
    bool found = false;
    forEachVisibleNode(*running, [&](const engine::Node& node) {
        // The order of the tests matters: `seen` grows only for nodes whose name matches. With nth
        // 2, the first match makes it 1 and returns, and the second makes it 2 and is taken.
        if (found || shownBy(node).name != name || ++seen < nth) {
            return;
        }
        const engine::Rect box = worldBox(node);
        // The same middle of the box that nodeJson writes as x and y.
        centre = engine::Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        found = true;
    });
    return found;
}
