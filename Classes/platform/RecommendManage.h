#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "platform/RecommendImageStore.h"
#include "platform/RecommendManageDelegate.h"

struct cJSON;
namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// Cross-promotion of the publisher's other apps: downloads the list of apps from the web service into
// the cache file "recommend_bw.json", drops the apps already installed, picks one at random and fetches
// its icon and poster into the promotion pictures' own folder (RecommendImageStore). Main thread only;
// the HTTP completions arrive there.
//
// An app record is a dictionary of texts: "aid", "force_recommend", "iconUrl", "posterUrl",
// "iconFileName" and "posterFileName" (full paths in the pictures' folder; the poster's is empty when
// the app has none).
class RecommendManage : public engine::Ref {
public:
    // The cache file of the last downloaded list (the body as received plus one zero byte).
    static const char* const kCacheFileName;
    // Tags of the list and image requests.
    static const char* const kListRequestTag;
    static const char* const kIconRequestTag;
    static const char* const kPosterRequestTag;
    // Longest list body stored, in bytes. The publisher's list of a dozen apps is under 2 KiB; the menu
    // parses and walks the list ten times a second, and a list of many thousand apps would freeze it.
    static constexpr std::size_t kLongestList = 64 * 1024;
    // Longest downloaded image file name accepted, in bytes.
    static constexpr std::size_t kLongestImageFileName = 96;

    // The one manager (created on first use, lives for the process).
    static RecommendManage* sharedIcon();
    // Tests only: drops the shared manager so that the next test starts afresh.
    static void destroyShared();

    // The listener of new images and lists (not owned); set by the menu's icon.
    virtual RecommendManageDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(RecommendManageDelegate* delegate) { delegate_ = delegate; }
    // {"apps": [app records]} built from the cached list; none before a list was read or when the list
    // had no "apps".
    virtual engine::Dictionary* getInfoDict() const { return info_.get(); }
    virtual void setInfoDict(engine::Dictionary* info) { info_ = info; }
    // The app being promoted in the win dialog; nothing in the game sets it, so it stays none.
    virtual engine::Dictionary* getCurrentAppInfo() const { return currentApp_.get(); }
    virtual void setCurrentAppInfo(engine::Dictionary* app) { currentApp_ = app; }
    // Asks the web service for a fresh list; the answer replaces the cache.
    virtual void requestRecommendInfo();

    // Rebuilds the info from the cache and, unless `type` is ListOnly, picks an app and delivers its
    // icon and poster to the delegate (from disk, or after downloading them). With no cache it asks for
    // a list instead; an unreadable list picks nothing. `current` is the record shown now: picking that
    // very record again does nothing.
    void nextRecommend(RecommandImageType type, engine::Dictionary* current);
    // Fetches one image of `type` (icon or poster) at the list's URL prefix + `url`; nothing for an
    // empty URL, one being fetched already, or one that failed (or was a GIF) since the last list
    // arrived: the menu asks for its app ten times a second, and a failed image is not retried.
    void downloadImagefile(const std::string& url, RecommandImageType type);
    // Builds the info from a parsed list: installed apps skipped, a forced app ("fr" "1") alone.
    void createRecommendInfo(const cJSON* list);
    // Parses a list body as received from the service (up to its first zero byte, as the cache keeps it)
    // and builds the info from it, as nextRecommend does with the cache; false (and the info unchanged)
    // when the text is not JSON. Needs no network: the fuzz target's entry.
    bool createRecommendInfoFromText(const std::string& listText);

    // Completions of the list request and of the image requests (main thread).
    void OnJsonRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void OnImageRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // The win dialog's interstitial chance in percent: the current app's "winAd" when it has one other
    // than "0", otherwise 30.
    int winAdChance() const;

    // A downloaded image may be stored under `name` only when it is a plain name (letters, digits, '.',
    // '_' and '-', not starting with '.', at most kLongestImageFileName bytes): it stays inside the
    // pictures' folder, where no file of the game lives.
    static bool isAcceptableImageFileName(const std::string& name);
    // The downloaded pictures.
    RecommendImageStore& getImageStore() { return imageStore_; }

    // Seeded runs: the pick's clock becomes `seed` plus the seconds of the run's own frames, so that a
    // seeded run repeats exactly; none uses the time of day.
    void setSeededClock(std::optional<long> seed) { clockSeed_ = seed; }
    bool hasSeededClock() const { return clockSeed_.has_value(); }
    // Whole seconds the pick seeds the random generator with.
    long pickClockSeconds() const;

private:
    RecommendManage() = default;

    // The full path an image of `url` is stored at; empty (with one log line) when the name the URL
    // ends in is refused. A URL without '/' gives the pictures' folder itself.
    std::string imagePathForUrl(const std::string& url);
    // Logs a refused image name, once per name.
    void reportRefusedName(const std::string& name);
    // The first record whose image `urlKey` was requested at `requestedUrl` (the list's URL prefix + the
    // record's URL); none when no record matches.
    engine::Dictionary* recordWithUrl(const char* urlKey, const std::string& requestedUrl) const;

    RecommendManageDelegate* delegate_ = nullptr;
    std::string imageUrlPrefix_;
    engine::RefPtr<engine::Dictionary> info_;
    engine::RefPtr<engine::Dictionary> currentApp_;
    std::optional<long> clockSeed_;
    std::set<std::string> reportedNames_;
    // Image URLs being fetched, and those whose fetch gave no stored image in this run.
    std::set<std::string> imagesInFlight_;
    std::set<std::string> imagesFailed_;
    RecommendImageStore imageStore_;
};
