/*
 * Turns a sparse set of level and score points into a target for any level, using whole-number
 * arithmetic throughout. Reading fills an ordered map from a text file, and lookups search that
 * map for the neighbours of the level asked for. A curve without points hands each lookup to the
 * game's own formula.
 */
#include "TargetCurve.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "state/VariableBank.h"

namespace balance {

TargetCurve::TargetCurve(std::map<int, long long> points, std::string name)
    : points_(std::move(points)), name_(std::move(name)) {}

long long TargetCurve::target(int level) const {
    if (points_.empty()) {
        return VariableBank::targetScoreForLevel(level);
    }
    const auto above = points_.lower_bound(level);
    if (above != points_.end() && above->first == level) {
        return above->second;
    }
    // Must come before the step back below, since nothing precedes the first point. With a first
    // point of 5000 at level 10, level 3 gives 1500.
    if (above == points_.begin()) {
        // Before the first point: the line from nothing at level 0.
        return above->second * level / above->first;
    }
    auto below = std::prev(above);
    if (above == points_.end()) {
        if (below == points_.begin()) {
            return below->second * level / below->first;
        }
        const auto before = std::prev(below);
        // The division drops any fraction before the step is repeated. Points 10 -> 1000 and 20 ->
        // 4000 give a step of 300, so level 25 gets 5500.
        const long long step = (below->second - before->second) / (below->first - before->first);
        return below->second + step * (level - below->first);
    }
    // Multiplying before dividing keeps the precision: between those same points, level 13 gets
    // 1000 + 3000 * 3 / 10 = 1900.
    return below->second +
           (above->second - below->second) * (level - below->first) / (above->first - below->first);
}

bool TargetCurve::read(const std::string& path, TargetCurve& curve, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the targets file " + path;
        return false;
    }
    std::map<int, long long> points;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string::size_type hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const char* text = line.c_str();
        char* end = nullptr;
        errno = 0;
        const long level = std::strtol(text, &end, 10);
        // Blank and comment-only lines are skipped; other text without a number falls through and
        // fails the check below, as the second parse stops where it began.
        if (end == text) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
        }
        const char* rest = end;
        const long long target = std::strtoll(rest, &end, 10);
        const bool tail =
            line.find_first_not_of(" \t\r", static_cast<std::size_t>(end - text)) == std::string::npos;
        // The bounds keep the products in the interpolation within 10^17, which fits a long long.
        if (errno != 0 || end == rest || !tail || level < 1 || level > 100000 || target < 0 ||
            target > 1000000000000LL || points.count(static_cast<int>(level))) {
            error = path + " line " + std::to_string(number) + ": want \"LEVEL TARGET\", a level once";
            return false;
        }
        points[static_cast<int>(level)] = target;
    }
    if (points.empty()) {
        error = path + " gives no target";
        return false;
    }
    // Assigned only after the whole file has passed, so a failed read leaves the caller's curve as
    // it was.
    curve = TargetCurve(std::move(points), path);
    return true;
}

}  // namespace balance
