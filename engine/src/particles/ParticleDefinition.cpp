/*
 * Turns the XML text of a particle file into a checked ParticleDefinition, or into nothing when a
 * rule is broken. The property list parser yields a dictionary, whose entries go one by one
 * through a Reader that writes straight into the definition. Number keys are matched against a
 * table, while the particle count and the text keys have branches of their own. Rules that need
 * the whole file wait until the last entry has been read, so the order of the keys does not
 * matter. The first broken rule ends the reading and supplies the logged reason.
 */
#include "particles/ParticleDefinition.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"

namespace engine {

namespace {

// Pairs a key with a function that returns the address of the float it sets. A function can reach
// members nested in a point or a colour, which a single pointer to member could not, and lambdas
// without captures convert to plain function pointers.
struct NumberKey {
    const char* key;
    float* (*field)(ParticleDefinition&);
};

// Every number key of the format but `maxParticles`, which is a count and checked apart.
const NumberKey kNumberKeys[] = {
    {"duration", [](ParticleDefinition& d) { return &d.duration; }},
    {"emissionRate", [](ParticleDefinition& d) { return &d.emissionRate; }},
    {"life", [](ParticleDefinition& d) { return &d.life; }},
    {"lifeVariance", [](ParticleDefinition& d) { return &d.lifeVariance; }},
    {"speed", [](ParticleDefinition& d) { return &d.speed; }},
    {"speedVariance", [](ParticleDefinition& d) { return &d.speedVariance; }},
    {"angle", [](ParticleDefinition& d) { return &d.angle; }},
    {"angleVariance", [](ParticleDefinition& d) { return &d.angleVariance; }},
    {"gravityX", [](ParticleDefinition& d) { return &d.gravity.x; }},
    {"gravityY", [](ParticleDefinition& d) { return &d.gravity.y; }},
    {"radialAcceleration", [](ParticleDefinition& d) { return &d.radialAcceleration; }},
    {"radialAccelerationVariance", [](ParticleDefinition& d) { return &d.radialAccelerationVariance; }},
    {"tangentialAcceleration", [](ParticleDefinition& d) { return &d.tangentialAcceleration; }},
    {"tangentialAccelerationVariance",
     [](ParticleDefinition& d) { return &d.tangentialAccelerationVariance; }},
    {"startSize", [](ParticleDefinition& d) { return &d.startSize; }},
    {"startSizeVariance", [](ParticleDefinition& d) { return &d.startSizeVariance; }},
    {"endSize", [](ParticleDefinition& d) { return &d.endSize; }},
    {"endSizeVariance", [](ParticleDefinition& d) { return &d.endSizeVariance; }},
    {"startRotation", [](ParticleDefinition& d) { return &d.startRotation; }},
    {"startRotationVariance", [](ParticleDefinition& d) { return &d.startRotationVariance; }},
    {"endRotation", [](ParticleDefinition& d) { return &d.endRotation; }},
    {"endRotationVariance", [](ParticleDefinition& d) { return &d.endRotationVariance; }},
    {"startColorRed", [](ParticleDefinition& d) { return &d.startColor.r; }},
    {"startColorGreen", [](ParticleDefinition& d) { return &d.startColor.g; }},
    {"startColorBlue", [](ParticleDefinition& d) { return &d.startColor.b; }},
    {"startColorAlpha", [](ParticleDefinition& d) { return &d.startColor.a; }},
    {"startColorVarianceRed", [](ParticleDefinition& d) { return &d.startColorVariance.r; }},
    {"startColorVarianceGreen", [](ParticleDefinition& d) { return &d.startColorVariance.g; }},
    {"startColorVarianceBlue", [](ParticleDefinition& d) { return &d.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](ParticleDefinition& d) { return &d.startColorVariance.a; }},
    {"endColorRed", [](ParticleDefinition& d) { return &d.endColor.r; }},
    {"endColorGreen", [](ParticleDefinition& d) { return &d.endColor.g; }},
    {"endColorBlue", [](ParticleDefinition& d) { return &d.endColor.b; }},
    {"endColorAlpha", [](ParticleDefinition& d) { return &d.endColor.a; }},
    {"endColorVarianceRed", [](ParticleDefinition& d) { return &d.endColorVariance.r; }},
    {"endColorVarianceGreen", [](ParticleDefinition& d) { return &d.endColorVariance.g; }},
    {"endColorVarianceBlue", [](ParticleDefinition& d) { return &d.endColorVariance.b; }},
    {"endColorVarianceAlpha", [](ParticleDefinition& d) { return &d.endColorVariance.a; }},
    {"sourcePositionVarianceX", [](ParticleDefinition& d) { return &d.sourcePositionVariance.x; }},
    {"sourcePositionVarianceY", [](ParticleDefinition& d) { return &d.sourcePositionVariance.y; }},
};

// Linear search with an exact, case-sensitive match, so "Speed" does not find "speed". Null tells
// read() to go on to the text keys.
const NumberKey* findNumberKey(const char* key) {
    for (const NumberKey& entry : kNumberKeys) {
        if (std::strcmp(entry.key, key) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// A plist <real> or <integer> holding a finite number.
std::optional<double> readNumber(const Ref* value) {
    const auto* text = dynamic_cast<const String*>(value);
    // Text values are String objects too, so the cast alone would let them pass as numbers. A null
    // value fails the cast and ends here as well.
    if (!text || (text->kind() != String::Kind::Real && text->kind() != String::Kind::Integer)) {
        return std::nullopt;
    }
    const double number = text->doubleValue();
    // NaN compares false with everything, so it would slip through later checks such as `duration
    // < 0`.
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// Numbers are not turned into text: a `blend` given as an <integer> yields nothing, and read()
// refuses it.
std::optional<std::string> readString(const Ref* value) {
    const auto* text = dynamic_cast<const String*>(value);
    if (!text || text->kind() != String::Kind::Text) {
        return std::nullopt;
    }
    return text->getString();
}

// Collects the reason a file is refused; the caller logs it once.
class Reader {
public:
    // Holds a reference, so the definition must outlive the reader; parse() declares it first.
    explicit Reader(ParticleDefinition& definition) : definition_(definition) {}

    // Reads one key and its value node; false with `error()` set when the pair breaks a rule.
    bool read(const std::string& key, const Ref* value) {
        if (key == "maxParticles") {
            const std::optional<double> number = readNumber(value);
            // The tests run on the double, because casting a value that does not fit an int is
            // undefined. 250 passes, 250.5 fails the floor test, and 0 and 10001 fall outside the
            // range.
            if (!number || *number != std::floor(*number) || *number < 1 ||
                *number > ParticleDefinition::kMaxParticlesLimit) {
                return fail("maxParticles must be a whole number from 1 to " +
                            std::to_string(ParticleDefinition::kMaxParticlesLimit));
            }
            definition_.maxParticles = static_cast<int>(*number);
            return true;
        }
        if (const NumberKey* entry = findNumberKey(key.c_str())) {
            const std::optional<double> number = readNumber(value);
            if (!number) {
                return fail(key + " is not a number");
            }
            *entry->field(definition_) = static_cast<float>(*number);
            // Presence is recorded apart from the value, because 0 is both the default of these
            // fields and something a file may write. A file with a life of 0 passes finish(),
            // while one without the key does not.
            seenEmissionRate_ |= key == "emissionRate";
            seenLife_ |= key == "life";
            return true;
        }
        if (key == "emitterMode" || key == "blend" || key == "textureFileName") {
            const std::optional<std::string> text = readString(value);
            if (!text) {
                return fail(key + " is not a string");
            }
            return readText(key, *text);
        }
        return true;  // keys of other tools are ignored by design
    }

    // Checks the rules that concern the whole file.
    bool finish() {
        // read() refuses counts below 1, so a 0 here means that the key was absent.
        if (definition_.maxParticles == 0) {
            return fail("maxParticles is missing");
        }
        if (!seenLife_) {
            return fail("life is missing");
        }
        // Only exactly -1 stands for endless: -0.5 and -2 are refused, while 0 is accepted.
        if (definition_.duration != ParticleDefinition::kEndless && definition_.duration < 0) {
            return fail("duration must be -1 or at least 0");
        }
        if (definition_.emissionRate < 0) {
            return fail("emissionRate is negative");
        }
        // Without a rate of its own, the file gets one that spreads the maximum over one base
        // life: 200 particles with a life of 4 seconds give 50 births per second. This has to wait
        // for the last entry, since either number may come late in the file. A life of 0 or less
        // gives a rate of 0 instead of a division by zero or a negative rate.
        if (!seenEmissionRate_) {
            definition_.emissionRate = definition_.life > 0 ? definition_.maxParticles / definition_.life : 0;
        }
        return true;
    }

    // Returns false every time, so a caller can record the reason and leave in one statement. The
    // reason must not be empty, because parse() recognises a failed read by a non-empty error.
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    bool readText(const std::string& key, const std::string& text) {
        if (key == "emitterMode") {
            // The right side runs only when the text differs, so no error is set for "gravity".
            // Nothing is stored, as this is the one mode accepted.
            return text == "gravity" || fail("emitterMode \"" + text + "\" is not supported");
        }
        if (key == "blend") {
            if (text == "normal") {
                definition_.blend = BlendMode::Normal;
            } else if (text == "additive") {
                definition_.blend = BlendMode::Additive;
            } else {
                return fail("blend \"" + text + "\" is neither normal nor additive");
            }
            return true;
        }
        definition_.textureFileName = text;
        return true;
    }

    ParticleDefinition& definition_;
    std::string error_;
    bool seenEmissionRate_ = false;
    bool seenLife_ = false;
};

}  // namespace

std::optional<ParticleDefinition> ParticleDefinition::parse(const std::string& xml,
                                                            const std::string& fileName) {
    const RefPtr<Ref> root = PropertyList::parse(xml, fileName);
    if (!root) {
        return std::nullopt;  // the reader has logged why
    }
    const auto* dictionary = dynamic_cast<const Dictionary*>(root.get());
    ParticleDefinition definition;
    Reader reader(definition);
    if (!dictionary) {
        reader.fail("the root is not a dictionary");
    } else {
        for (const Dictionary::Entry& entry : *dictionary) {
            if (!reader.read(entry.key, entry.value.get())) {
                break;
            }
        }
    }
    // An error from the loop or the root check skips finish(), which could otherwise replace the
    // first reason with a misleading one, such as a missing key that simply had not been reached
    // yet.
    if (!reader.error().empty() || !reader.finish()) {
        log("particle file %s refused: %s", fileName.c_str(), reader.error().c_str());
        return std::nullopt;
    }
    return definition;
}

}  // namespace engine
