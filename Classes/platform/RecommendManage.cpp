/*
 * Turns a cached app list into one promoted app and gets that app's pictures to a delegate. Each
 * nextRecommend call reads the cache file, rebuilds info_ from it, picks a record, and either
 * reports pictures already on disk or starts downloads. The completions do the rest: a new list
 * goes only to the cache file, to be read by the next nextRecommend call, while a new picture goes
 * to imageStore_ and is then matched back to a record by its full URL. imagesInFlight_ and
 * imagesFailed_, both keyed by that full URL, keep repeated calls from requesting the same picture
 * again.
 */
#include "platform/RecommendManage.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Common/CommonFunction.h"
#include "engine/base/Log.h"
#include "engine/data/Array.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "platform/BriagePlatform.h"
#include "state/GameSettings.h"

const char* const RecommendManage::kCacheFileName = "recommend_bw.json";
const char* const RecommendManage::kListRequestTag = "GET_JSON";
const char* const RecommendManage::kIconRequestTag = "icon";
const char* const RecommendManage::kPosterRequestTag = "poster";

namespace {

const char* const kListPath = "/rmd/recommend_android.txt";
const char* const kAppsKey = "apps";
const char* const kForcedApp = "1";
// The win dialog's interstitial chance without a promoted app, in percent.
constexpr int kDefaultWinAdChance = 30;

// Holds the reference that came with new; destroyShared gives it back and clears the pointer, so
// the next sharedIcon call builds a fresh manager.
RecommendManage* sharedManager = nullptr;

std::string writablePath() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

// The text of `key` in a list entry; a missing or non-text member counts as empty.
std::string memberText(const cJSON* object, const char* key) {
    // Only text counts: "fr": "1" reads as "1", but "fr": 1 is a number and reads as empty, so it
    // forces nothing.
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : "";
}

// The part of `url` after its last '/'; `hasSlash` tells whether there was one.
std::string lastPathComponent(const std::string& url, bool& hasSlash) {
    // "/img/a.png" gives "a.png". "/img/" gives an empty name with hasSlash true, which
    // isAcceptableImageFileName then refuses.
    const std::size_t slash = url.rfind('/');
    hasSlash = slash != std::string::npos;
    return hasSlash ? url.substr(slash + 1) : std::string();
}

engine::Array* appsOf(const engine::Dictionary* info) {
    // A missing info, a missing "apps" and an "apps" of another type all end as null, so callers
    // need a single test.
    return info ? dynamic_cast<engine::Array*>(info->objectForKey(kAppsKey)) : nullptr;
}

}  // namespace

RecommendManage* RecommendManage::sharedIcon() {
    if (!sharedManager) {
        sharedManager = new RecommendManage();
    }
    return sharedManager;
}

void RecommendManage::destroyShared() {
    if (sharedManager) {
        sharedManager->release();
        sharedManager = nullptr;
    }
}

void RecommendManage::requestRecommendInfo() {
    // The time breaks any cache between the game and the service.
    const std::string url = GameSettings::shared().getWebServiceBaseUrl() + kListPath +
                            "?m=" + std::to_string(static_cast<long>(std::time(nullptr)));
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    // OnJsonRequestCompleted ignores a response whose request lacks this tag.
    request->setTag(kListRequestTag);
    request->setResponseCallback(this, &RecommendManage::OnJsonRequestCompleted);
    engine::HttpClient::getInstance()->send(request);
}

long RecommendManage::pickClockSeconds() const {
    if (!clockSeed_) {
        return static_cast<long>(std::time(nullptr));
    }
    const engine::Director* director = engine::Director::getInstance();
    // Counts frames rather than real time, so a slow machine gets the same seconds. With a seed of
    // 1000 and an interval of 1/60, frame 90 is 1.5 seconds in and gives 1001.
    const double runSeconds =
        static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval();
    return *clockSeed_ + static_cast<long>(std::floor(runSeconds));
}

void RecommendManage::nextRecommend(RecommandImageType type, engine::Dictionary* current) {
    // A first launch has no cache yet: that is no failure worth a log line.
    const std::string cachePath = writablePath() + kCacheFileName;
    const std::string cached = engine::FileUtils::getInstance()->isFileExist(cachePath)
                                   ? CommonFunction::readFile(cachePath)
                                   : std::string();
    // Nothing is picked in this call. The delegate hears through jsonDownloadSuccess once a list
    // is stored, and a later call can then pick from it.
    if (cached.empty()) {
        requestRecommendInfo();
        return;
    }
    // The parse comes before the type test, so ListOnly still rebuilds info_ and the listed
    // picture names before returning.
    if (!createRecommendInfoFromText(cached) || type == RecommandImageListOnly) {
        return;
    }
    engine::Array* apps = appsOf(info_.get());
    if (!apps || apps->count() == 0) {
        return;
    }
    std::size_t index = 0;
    // With a single app the index stays 0 and the shared random generator is not reseeded.
    if (apps->count() > 1) {
        // The same second gives the same app, so the icon changes at most once a second.
        srand48(pickClockSeconds());
        // lrand48 never returns a negative number, so the remainder is a valid index: a draw of 7
        // among 3 apps gives 1.
        index = static_cast<std::size_t>(lrand48()) % apps->count();
    }
    auto* record = dynamic_cast<engine::Dictionary*>(apps->objectAtIndex(index));
    if (!record || record == current) {
        return;
    }
    // The delegate may rebuild the info (and so drop this record) while it is told.
    engine::RefPtr<engine::Dictionary> keep(record);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string iconFile = record->valueForKey("iconFileName")->getString();
    if (files->isFileExist(iconFile)) {
        // The store knows pictures by bare name while the record holds a full path, so the folder
        // part is cut off first.
        imageStore_.markShown(iconFile.substr(iconFile.rfind('/') + 1));
        if (delegate_) {
            delegate_->nextRecommendSuccess(RecommandImageIcon, record);
        }
    } else {
        // The delegate is not told here; OnImageRequestCompleted tells it once the picture is
        // stored. The icon and the poster are handled separately, so one may be reported now and
        // the other later.
        downloadImagefile(record->valueForKey("iconUrl")->getString(), RecommandImageIcon);
    }
    const std::string posterFile = record->valueForKey("posterFileName")->getString();
    // Empty when the entry has no poster or when its file name was refused; the app is then
    // promoted by its icon alone.
    if (!posterFile.empty()) {
        if (files->isFileExist(posterFile)) {
            if (delegate_) {
                delegate_->nextRecommendSuccess(RecommandImagePoster, record);
            }
        } else {
            downloadImagefile(record->valueForKey("posterUrl")->getString(), RecommandImagePoster);
        }
    }
}

bool RecommendManage::createRecommendInfoFromText(const std::string& listText) {
    // The list as the cache gives it back: up to its first zero byte.
    const std::size_t length = std::min(listText.find('\0'), listText.size());
    // The tree is freed on every return. That is fine for info_, because memberText copies each
    // text out of it.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> list(cJSON_ParseWithLength(listText.data(), length),
                                                         cJSON_Delete);
    if (!list) {
        return false;
    }
    createRecommendInfo(list.get());
    return true;
}

void RecommendManage::createRecommendInfo(const cJSON* list) {
    // Set before "apps" is looked at, so even a list without apps replaces the prefix used for
    // later downloads and for matching in recordWithUrl.
    imageUrlPrefix_ = memberText(list, "url");
    const cJSON* entries = cJSON_GetObjectItemCaseSensitive(list, kAppsKey);
    // A list without "apps" drops the info but leaves the store's listed names as they were, since
    // setListedNames is not reached.
    if (!entries) {
        info_.reset();
        return;
    }
    engine::Dictionary* info = engine::Dictionary::create();
    engine::Array* apps = engine::Array::create();
    std::set<std::string> listedPictures;
    // An "apps" that is not an array counts as zero entries: the info then exists with an empty
    // array, and the set of listed names becomes empty.
    const int count = cJSON_IsArray(entries) ? cJSON_GetArraySize(entries) : 0;
    for (int i = 0; i < count; ++i) {
        // cJSON keeps an array as a linked list and walks it from the start for each index, so the
        // cost grows with the square of the count. The kLongestList cap on a downloaded body keeps
        // that small.
        const cJSON* entry = cJSON_GetArrayItem(entries, i);
        const std::string aid = memberText(entry, "aid");
        // Skipped before its picture names are collected, so the pictures of an installed app
        // count as unlisted unless another entry names them too.
        if (BriagePlatform::isAppInstalled(aid)) {
            continue;
        }
        const std::string iconUrl = memberText(entry, "i");
        const std::string posterUrl = memberText(entry, "p");
        const std::string iconFile = imagePathForUrl(iconUrl);
        if (iconFile.empty()) {
            // Its icon could never be stored, so the app can never show.
            continue;
        }
        // The empty case is tested here because imagePathForUrl answers a URL without '/' with the
        // folder path, which would look like a poster.
        const std::string posterFile = posterUrl.empty() ? std::string() : imagePathForUrl(posterUrl);
        listedPictures.insert(iconFile.substr(iconFile.rfind('/') + 1));
        if (!posterFile.empty()) {
            listedPictures.insert(posterFile.substr(posterFile.rfind('/') + 1));
        }

        engine::Dictionary* record = engine::Dictionary::create();
        const std::string forced = memberText(entry, "fr");
        record->setObject(engine::String::create(aid), "aid");
        record->setObject(engine::String::create(forced), "force_recommend");
        record->setObject(engine::String::create(iconUrl), "iconUrl");
        record->setObject(engine::String::create(posterUrl), "posterUrl");
        record->setObject(engine::String::create(iconFile), "iconFileName");
        record->setObject(engine::String::create(posterFile), "posterFileName");
        // A forced app replaces the records gathered so far and ends the walk. With A, B and C
        // where B is forced, the info holds B alone, while the listed names are those of A and B;
        // C is never read.
        if (forced == kForcedApp) {
            apps->removeAllObjects();
            apps->addObject(record);
            break;
        }
        apps->addObject(record);
    }
    info->setObject(apps, kAppsKey);
    // Drops the manager's hold on the previous dictionary. An older record lives on only where
    // someone else keeps a reference, as nextRecommend does while it tells the delegate.
    info_ = info;
    imageStore_.setListedNames(std::move(listedPictures));
}

std::string RecommendManage::imagePathForUrl(const std::string& url) {
    bool hasSlash = false;
    const std::string name = lastPathComponent(url, hasSlash);
    if (!hasSlash) {
        return RecommendImageStore::folder();
    }
    // "/i/a.png" passes and gives the path of "a.png"; "/i/a b.png" is refused for its space and
    // gives an empty path, which makes createRecommendInfo skip an icon's app or leave out a
    // poster.
    if (!isAcceptableImageFileName(name)) {
        reportRefusedName(name);
        return std::string();
    }
    return RecommendImageStore::pathFor(name);
}

void RecommendManage::reportRefusedName(const std::string& name) {
    // insert reports true only for a name not seen before. The info is rebuilt on each
    // nextRecommend call, so without this set one bad name would fill the log.
    if (reportedNames_.insert(name).second) {
        // The name comes from outside: shown with its length, cut short and without control bytes.
        std::string shown;
        // The bytes are taken as unsigned char because isprint is undefined for negative values. A
        // name "a", newline, "b" is logged as "a?b".
        for (unsigned char c : name.substr(0, 64)) {
            shown += std::isprint(c) ? static_cast<char>(c) : '?';
        }
        engine::log("cross-promotion: refusing the image file name \"%s\" (%zu bytes)", shown.c_str(),
                    name.size());
    }
}

bool RecommendManage::isAcceptableImageFileName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..". A name such as "a..png" may pass, since it
    // cannot leave the folder without a '/', which the loop below refuses.
    if (name.empty() || name.size() > kLongestImageFileName || name[0] == '.') {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

void RecommendManage::downloadImagefile(const std::string& url, RecommandImageType type) {
    const std::string fullUrl = imageUrlPrefix_ + url;
    // Both sets are keyed by prefix plus URL, the same text the completion reads back from the
    // request; change one side and the marks would never be found again.
    if (url.empty() || imagesInFlight_.count(fullUrl) || imagesFailed_.count(fullUrl)) {
        return;
    }
    // Marked before sending, so the completion always finds the mark it has to erase.
    imagesInFlight_.insert(fullUrl);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(fullUrl);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag(type == RecommandImageIcon ? kIconRequestTag : kPosterRequestTag);
    request->setResponseCallback(this, &RecommendManage::OnImageRequestCompleted);
    engine::HttpClient::getInstance()->send(request);
}

void RecommendManage::OnJsonRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->isSucceed() || !response->getHttpRequest() ||
        response->getHttpRequest()->getTag() != kListRequestTag) {
        return;
    }
    const std::vector<char>& body = *response->getResponseData();
    // An empty body never replaces the cache, so the last good list stays in use.
    if (body.empty()) {
        return;
    }
    if (body.size() > kLongestList) {
        engine::log("cross-promotion: a list of %zu bytes is longer than %zu; the cached list stays",
                    body.size(), kLongestList);
        return;
    }
    std::vector<unsigned char> stored(body.begin(), body.end());
    stored.push_back(0);
    // If the write fails, the failed pictures stay marked and the delegate is not told, because
    // there is no new list to read.
    if (!CommonFunction::writeFile(writablePath() + kCacheFileName, stored.data(), stored.size())) {
        return;
    }
    // A fresh list may point at fixed images: those that failed may be asked for once more.
    imagesFailed_.clear();
    // info_ still holds the old list at this point; the new one takes effect when nextRecommend or
    // a ListOnly refresh reads the cache.
    if (delegate_) {
        delegate_->jsonDownloadSuccess();
    }
}

void RecommendManage::OnImageRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    const engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    if (!request) {
        return;
    }
    const std::string& url = request->getUrl();
    // The URL leaves the in-flight set whatever the outcome, and is marked failed up front so that
    // the early returns below need no bookkeeping of their own.
    imagesInFlight_.erase(url);
    // Anything but a stored image counts as failed until the next launch.
    imagesFailed_.insert(url);
    if (!response->isSucceed()) {
        return;
    }
    bool hasSlash = false;
    const std::string name = lastPathComponent(url, hasSlash);
    if (!hasSlash) {
        return;
    }
    if (!isAcceptableImageFileName(name)) {
        reportRefusedName(name);
        return;
    }
    const std::vector<char>& body = *response->getResponseData();
    // The size test comes first so that a body shorter than three bytes is not read past its end.
    // A GIF is not stored and its URL stays marked as failed.
    if (body.size() >= 3 && body[0] == 'G' && body[1] == 'I' && body[2] == 'F') {
        return;
    }
    if (!imageStore_.store(name, body) ||
        !engine::FileUtils::getInstance()->isFileExist(RecommendImageStore::pathFor(name))) {
        return;
    }
    imagesFailed_.erase(url);
    if (!delegate_) {
        return;
    }
    // The delegate may replace the info while it is told; the record stays alive until then.
    if (request->getTag() == kIconRequestTag) {
        // The record is looked up now rather than remembered from the request, as info_ may have
        // been rebuilt meanwhile. If the app has left the list, the picture stays stored and
        // nobody is told.
        if (engine::RefPtr<engine::Dictionary> record = recordWithUrl("iconUrl", url)) {
            delegate_->nextRecommendSuccess(RecommandImageIcon, record.get());
        }
    } else if (request->getTag() == kPosterRequestTag) {
        if (engine::RefPtr<engine::Dictionary> record = recordWithUrl("posterUrl", url)) {
            delegate_->nextRecommendSuccess(RecommandImagePoster, record.get());
        }
    }
}

engine::Dictionary* RecommendManage::recordWithUrl(const char* urlKey,
                                                   const std::string& requestedUrl) const {
    engine::Array* apps = appsOf(info_.get());
    if (!apps) {
        return nullptr;
    }
    for (const auto& object : *apps) {
        auto* record = dynamic_cast<engine::Dictionary*>(object.get());
        // Uses the current prefix, so a picture requested under an earlier list's prefix finds no
        // record once that prefix has changed.
        if (record && imageUrlPrefix_ + record->valueForKey(urlKey)->getString() == requestedUrl) {
            return record;
        }
    }
    return nullptr;
}

int RecommendManage::winAdChance() const {
    if (!currentApp_) {
        return kDefaultWinAdChance;
    }
    const engine::String* winAd = currentApp_->valueForKey("winAd");
    // The test is on the text: "45" gives 45, while "0" gives the default 30 and so does not turn
    // the interstitial off.
    return winAd->getString() == "0" ? kDefaultWinAdChance : winAd->intValue();
}
