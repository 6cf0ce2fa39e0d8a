#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Dictionary;
class Node;
class RenderTexture;
class RepeatForever;
class Texture2D;
}  // namespace engine

// Stateless helpers shared by the whole game: random numbers, a sort, geometry for effects, textures
// made from nodes, the dates of the daily bonus, whole-file helpers and the dictionary cipher.
class CommonFunction {
public:
    // A random integer from a to b - 1 drawn from the 48-bit generator (lrand48) in single precision:
    // random(a, a) is a; rounding can yield b itself for the highest few draws.
    static int random(int a, int b);
    // A uniform value in [0, 1) from the same generator, in single precision (can round up to 1).
    static float randomUnit();
    // Sorts `list` in place, stably: descending when `order` is 1, ascending otherwise.
    static void bubbleSort(std::vector<int>& list, int order);
    // The rotation, in degrees clockwise from straight up, that turns a node at `from` toward `to`;
    // 0 when the two share an x or a y.
    static float angleInScene(const engine::Point& from, const engine::Point& to);
    // A forever-repeating rounded loop of relative moves: two Bézier arcs of 0.8 s (control offsets
    // `a`, `b`) joined by straight moves of `d` points in 1 s; mirrored runs it the other way round.
    static engine::RepeatForever* buildParticleMovePath(float a, float b, float d, bool mirrored);
    // A w x h pixel render target holding `node` drawn at (x, y); the node is flipped about its
    // horizontal axis to undo the target's upside-down picture. Nothing when the target cannot be made.
    static engine::RenderTexture* getRenderTexture(int w, int h, engine::Node* node, float x, float y);
    // A stand-alone texture of the sheet frame `name` at its untrimmed size; nothing when the frame
    // is not in the frame cache.
    static engine::Texture2D* createTextureFromSpriteFrame(const std::string& name);
    // Whether the network can be used; the game never stops to ask, so always true.
    static bool checkNetworking() { return true; }

    // Today's date as "%d-%02d-%02d" (year, month, day): the device's local date, or the day a
    // recorded or replayed run fixed (DeviceCalendar).
    static std::string getDateNow();
    // The date `days` days from today (negative for the past), as a date text.
    static std::string dateAdd(int days);
    // The local date `days` days from the moment `now`, as a date text; months and years roll over.
    static std::string dateAddFromTime(std::time_t now, int days);

    // Replaces the file at `path` with `length` bytes atomically: on any failure the previous file stays
    // whole. Returns whether the file was written.
    static bool writeFile(const std::string& path, const unsigned char* bytes, std::size_t length);
    // Stores a downloaded image at `path`, replacing an old one atomically: on a failed write the old
    // image stays whole (the write logs why). False when there are no bytes, the path is empty or the
    // write fails.
    static bool saveImgDataToFile(const unsigned char* bytes, std::size_t length, const std::string& path);
    // The whole file at `path` cut at its first zero byte; empty when it cannot be read.
    static std::string readFile(const std::string& path);

    // A new autoreleased dictionary with every key and text value of `dictionary` enciphered with the
    // file cipher key; values that are not texts are left out. An empty one for no dictionary.
    static engine::Dictionary* encryptDictionary(const engine::Dictionary* dictionary);
    // The reverse of encryptDictionary: every key and text value deciphered. An empty one for none.
    static engine::Dictionary* decryptDictionary(const engine::Dictionary* dictionary);
};
