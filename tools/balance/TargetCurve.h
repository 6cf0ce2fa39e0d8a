#pragma once

#include <map>
#include <string>

namespace balance {

// The score a game must have reached at the end of each level: the game's own targets, or a proposed
// curve to try. A proposed curve is given by some of its points; the levels between two given points
// lie on the straight line between them, and the levels past the last one go on with the last step.
class TargetCurve {
public:
    // The game's targets.
    TargetCurve() = default;
    // A proposed curve through `points` (level -> target); at least one point.
    explicit TargetCurve(std::map<int, long long> points, std::string name);

    // Reads a proposed curve: one "LEVEL TARGET" pair a line, # starts a comment. False, with `error`
    // set, when the file cannot be read or a line is wrong.
    static bool read(const std::string& path, TargetCurve& curve, std::string& error);

    bool isGame() const { return points_.empty(); }
    const std::string& name() const { return name_; }

    long long target(int level) const;
    // The score a level starts from when the game just reached the previous target.
    long long startScore(int level) const { return level <= 1 ? 0 : target(level - 1); }
    // What a level asks on its own.
    long long increment(int level) const { return target(level) - startScore(level); }

private:
    std::map<int, long long> points_;
    std::string name_ = "the game's targets";
};

}  // namespace balance
