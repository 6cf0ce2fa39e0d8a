/*
 * Stores snapshot values as texts and parses them back strictly. Every reader goes through text,
 * which returns nothing once a failure is recorded, so later reads yield 0 or false and the first
 * reason is kept. A caller can therefore read all its fields in a row and check ok() once at the
 * end.
 */
#include "board/SnapshotFields.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/data/String.h"

int SnapshotFields::integer(const char* key, int min, int max) {
    const std::string* value = text(key);
    if (!value) {
        return 0;
    }
    const char* start = value->c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long long number = std::strtoll(start, &end, 10);
    // Rejects text without digits, leftovers as in "12x", and values out of range; 3000000000 fits
    // a long long, so it is caught here before the cast to int.
    if (end == start || *end != '\0' || errno == ERANGE || number < min || number > max) {
        fail(key, "\"" + value->substr(0, 32) + "\" is not a whole number from " + std::to_string(min) +
                      " to " + std::to_string(max));
        return 0;
    }
    return static_cast<int>(number);
}

int SnapshotFields::integer(const char* key) {
    return integer(key, INT_MIN, INT_MAX);
}

float SnapshotFields::real(const char* key) {
    const std::string* value = text(key);
    if (!value) {
        return 0;
    }
    const char* start = value->c_str();
    char* end = nullptr;
    double number = std::strtod(start, &end);
    // strtod also accepts "nan" and "inf", hence the finite test; magnitudes above 1e9 are refused
    // as well.
    if (end == start || *end != '\0' || !std::isfinite(number) || std::fabs(number) > 1e9) {
        fail(key, "\"" + value->substr(0, 32) + "\" is not a finite number");
        return 0;
    }
    return static_cast<float>(number);
}

bool SnapshotFields::boolean(const char* key) {
    const std::string* value = text(key);
    if (!value) {
        return false;
    }
    if (*value == "true") {
        return true;
    }
    if (*value == "false") {
        return false;
    }
    // Any other text is left to String's own conversion and records no failure.
    return engine::String::create(*value)->boolValue();
}

const std::string* SnapshotFields::text(const char* key) {
    if (!ok()) {
        return nullptr;
    }
    // A null dictionary, an absent key and a value that is not a String all count as missing.
    const engine::Ref* object = fields_ ? fields_->objectForKey(key) : nullptr;
    const auto* value = dynamic_cast<const engine::String*>(object);
    if (!value) {
        fail(key, "missing");
        return nullptr;
    }
    return &value->getString();
}

void SnapshotFields::fail(const char* key, const std::string& why) {
    if (ok()) {
        failure_ = std::string("\"") + key + "\" " + why;
    }
}

void SnapshotFields::putInteger(engine::Dictionary* fields, const char* key, int value) {
    fields->setObject(engine::String::createWithFormat("%d", value), key);
}

void SnapshotFields::putReal(engine::Dictionary* fields, const char* key, float value) {
    // %f keeps six decimals: 0.08 is stored as "0.080000", and anything finer is lost on
    // restoring.
    fields->setObject(engine::String::createWithFormat("%f", value), key);
}

void SnapshotFields::putBoolean(engine::Dictionary* fields, const char* key, bool value) {
    fields->setObject(engine::String::create(value ? "true" : "false"), key);
}
