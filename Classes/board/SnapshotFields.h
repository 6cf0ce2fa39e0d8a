#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"

// Reads and writes the plain field dictionaries of the board snapshot. Every value is text: integers "%d",
// floats "%f", booleans "true"/"false". Reading is strict, because the files come from disk and may be
// damaged or edited: the first value that cannot be trusted is remembered, later reads return the fallback,
// and ok() turns false.
class SnapshotFields {
public:
    // Reads from `fields` (may be nullptr: every required value is then missing).
    explicit SnapshotFields(const engine::Dictionary* fields) : fields_(fields) {}

    // The integer under `key` when it is a whole decimal number within [min, max]; otherwise 0 and a failure.
    int integer(const char* key, int min, int max);
    // The integer under `key` without a range (any 32-bit value).
    int integer(const char* key);
    // The finite number under `key`; otherwise 0 and a failure.
    float real(const char* key);
    // "true" or anything the engine reads as true; a missing key is a failure.
    bool boolean(const char* key);

    // Whether every value read so far could be trusted.
    bool ok() const { return failure_.empty(); }
    // Which value failed first and why (empty while ok()).
    const std::string& failure() const { return failure_; }

    // Writers of the three text forms.
    static void putInteger(engine::Dictionary* fields, const char* key, int value);
    static void putReal(engine::Dictionary* fields, const char* key, float value);
    static void putBoolean(engine::Dictionary* fields, const char* key, bool value);

private:
    // The text under `key`, or nullptr (and a failure) when it is absent.
    const std::string* text(const char* key);
    void fail(const char* key, const std::string& why);

    const engine::Dictionary* fields_;
    std::string failure_;
};
