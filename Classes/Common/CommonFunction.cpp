/*
 * Leaves random draws, file access and ciphering to SharedRandom, FileUtils and CryptoAes, adds
 * arithmetic and checks around them, and keeps no state between calls. The date functions form one
 * chain: getDateNow asks dateAdd, which starts from the fixed day or else the clock, and both ways
 * end in addDays and formatDate, so equal days give equal texts. createTextureFromSpriteFrame
 * draws through getRenderTexture, and the two dictionary functions share one walk with different
 * transforms.
 */
#include "Common/CommonFunction.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/DeviceCalendar.h"
#include "board/SharedRandom.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "state/CryptoAes.h"
#include "state/GameSettings.h"

namespace {

// A tm counts years from 1900 and months from 0: tm_year 131, tm_mon 0 and tm_mday 9 give
// "2031-01-09".
std::string formatDate(const std::tm& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    return text;
}

// The calendar day `days` after `date`'s (months and years roll over), as a date text.
std::string addDays(std::tm date, int days) {
    // The day may now lie outside its month, and mktime below carries it over: 30 January plus 3
    // is day 33, which becomes 2 February, and day 0 is the last day of the month before.
    date.tm_mday += days;
    // Noon keeps a daylight-saving change from moving the normalised date across midnight.
    date.tm_hour = 12;
    date.tm_min = 0;
    date.tm_sec = 0;
    // -1 makes mktime work out whether daylight saving holds on the new day; the flag copied from
    // the start day may not fit it.
    date.tm_isdst = -1;
    std::mktime(&date);
    return formatDate(date);
}

// Applies `transform` to every key and text value of `source` into a new autoreleased dictionary.
template <typename Transform>
engine::Dictionary* transformDictionary(const engine::Dictionary* source, Transform transform) {
    engine::Dictionary* result = engine::Dictionary::create();
    if (!source) {
        return result;
    }
    for (const engine::Dictionary::Entry& entry : *source) {
        const auto* text = dynamic_cast<const engine::String*>(entry.value.get());
        if (text) {
            result->setObject(engine::String::create(transform(text->getString())), transform(entry.key));
        }
    }
    return result;
}

}  // namespace

int CommonFunction::random(int a, int b) {
    return SharedRandom::instance().random(a, b);
}

float CommonFunction::randomUnit() {
    return SharedRandom::instance().unit();
}

void CommonFunction::bubbleSort(std::vector<int>& list, int order) {
    const std::size_t n = list.size();
    for (std::size_t pass = 1; pass < n; ++pass) {
        // Each pass brings one more value to its final place at the end, so the range shrinks by
        // one. With order 1, the list 1 3 2 is already 3 2 1 after the first pass. The strict
        // comparisons never swap equal values, which keeps the sort stable.
        for (std::size_t j = 0; j + pass < n; ++j) {
            const bool swap = order == 1 ? list[j] < list[j + 1] : list[j] > list[j + 1];
            if (swap) {
                std::swap(list[j], list[j + 1]);
            }
        }
    }
}

float CommonFunction::angleInScene(const engine::Point& from, const engine::Point& to) {
    const double dy = static_cast<float>(to.y - from.y);
    const double dx = static_cast<float>(to.x - from.x);
    if (dx == 0 || dy == 0) {
        return 0.0f;
    }
    // The slope measured from the horizontal, between 0 and 90; the signs of dx and dy then pick
    // the quadrant. For dx 3 and dy 4 it is about 53.1, so the result is 36.9; with dy -4 the
    // result is 143.1.
    const double angle = std::atan(std::fabs(dy) / std::fabs(dx)) * 180.0 / M_PI;
    if (dy > 0 && dx > 0) {
        return static_cast<float>(90.0 - angle);
    }
    if (dy < 0 && dx > 0) {
        return static_cast<float>(90.0 + angle);
    }
    if (dy < 0 && dx < 0) {
        return static_cast<float>(270.0 - angle);
    }
    return static_cast<float>(270.0 + angle);
}

engine::RepeatForever* CommonFunction::buildParticleMovePath(float a, float b, float d, bool mirrored) {
    const float s = mirrored ? -1.0f : 1.0f;
    engine::BezierConfig down;
    down.controlPoint1 = engine::Point(s * a, 0);
    down.controlPoint2 = engine::Point(s * a, -s * b);
    down.endPosition = engine::Point(0, -s * b);
    engine::BezierConfig up;
    up.controlPoint1 = engine::Point(-s * a, 0);
    up.controlPoint2 = engine::Point(-s * a, s * b);
    up.endPosition = engine::Point(0, s * b);
    // The four offsets add up to zero, so a lap of 3.6 s ends where it began and repeating it does
    // not drift. With `mirrored` each offset changes sign, so the loop begins with what is
    // otherwise its second half: the `up` arc, then the move by +d.
    engine::Sequence* loop = engine::Sequence::create({
        engine::BezierBy::create(0.8f, down),
        engine::MoveBy::create(1.0f, engine::Point(-s * d, 0)),
        engine::BezierBy::create(0.8f, up),
        engine::MoveBy::create(1.0f, engine::Point(s * d, 0)),
    });
    return engine::RepeatForever::create(loop);
}

engine::RenderTexture* CommonFunction::getRenderTexture(int w, int h, engine::Node* node, float x, float y) {
    engine::RenderTexture* target = engine::RenderTexture::create(w, h);
    if (!target) {
        return nullptr;
    }
    target->begin();
    // Mirrored top-bottom, so that a sprite made from the texture shows the picture upright.
    node->setScaleY(-std::fabs(node->getScaleY()));
    // The position and the flipped scale stay on the node after the call. The scale is set from
    // its absolute value, so drawing the same node again does not turn the picture back.
    node->setPosition(x, y);
    target->visitNode(node);
    target->end();
    return target;
}

engine::Texture2D* CommonFunction::createTextureFromSpriteFrame(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        return nullptr;
    }
    const engine::Size size = frame->getOriginalSize();
    engine::RenderTexture* target =
        getRenderTexture(static_cast<int>(size.width), static_cast<int>(size.height),
                         engine::Sprite::createWithSpriteFrame(frame), size.width * 0.5f, size.height * 0.5f);
    if (!target) {
        return nullptr;
    }
    // The render target goes with the frame's pool; the texture must outlive it until the caller keeps it.
    engine::Texture2D* texture = target->getTexture();
    // The pair leaves the caller no reference of its own: to keep the texture it must retain it
    // before the pool is drained.
    texture->retain();
    texture->autorelease();
    return texture;
}

std::string CommonFunction::getDateNow() {
    return dateAdd(0);
}

std::string CommonFunction::dateAdd(int days) {
    const std::optional<DeviceCalendar::Day> fixed = DeviceCalendar::fixedDay();
    if (!fixed) {
        struct timeval now;
        gettimeofday(&now, nullptr);
        return dateAddFromTime(now.tv_sec, days);
    }
    std::tm date{};
    date.tm_year = fixed->year - 1900;
    date.tm_mon = fixed->month - 1;
    date.tm_mday = fixed->day;
    return addDays(date, days);
}

// Works from `now` alone, in the device's time zone; a day fixed in DeviceCalendar counts in
// dateAdd but not here.
std::string CommonFunction::dateAddFromTime(std::time_t now, int days) {
    std::tm date{};
    localtime_r(&now, &date);
    return addDays(date, days);
}

bool CommonFunction::writeFile(const std::string& path, const unsigned char* bytes, std::size_t length) {
    return engine::FileUtils::getInstance()->writeFileAtomically(path, bytes, length);
}

bool CommonFunction::saveImgDataToFile(const unsigned char* bytes, std::size_t length,
                                       const std::string& path) {
    // Refused before the disk is touched, so an empty download cannot replace a good cached image.
    if (!bytes || length == 0 || path.empty()) {
        return false;
    }
    // Written beside the old image and renamed over it, so a failed write keeps the good cached image.
    return engine::FileUtils::getInstance()->writeFileAtomically(path, bytes, length);
}

std::string CommonFunction::readFile(const std::string& path) {
    bool ok = false;
    std::string content = engine::FileUtils::getInstance()->getStringFromFile(path, &ok);
    if (!ok) {
        // The caller cannot tell an unreadable file from an empty one.
        return std::string();
    }
    const std::size_t zero = content.find('\0');
    if (zero != std::string::npos) {
        content.resize(zero);
    }
    return content;
}

engine::Dictionary* CommonFunction::encryptDictionary(const engine::Dictionary* dictionary) {
    const std::string& key = GameSettings::shared().getFileCipherKey();
    // The lambda is used only until transformDictionary returns, so it can hold `key` by
    // reference.
    return transformDictionary(dictionary,
                               [&key](const std::string& plain) { return CryptoAes::encodeAES(plain, key); });
}

engine::Dictionary* CommonFunction::decryptDictionary(const engine::Dictionary* dictionary) {
    const std::string& key = GameSettings::shared().getFileCipherKey();
    return transformDictionary(
        dictionary, [&key](const std::string& cipher) { return CryptoAes::decodeAES(cipher, key); });
}
