#pragma once

namespace engine {
class Dictionary;
}

// Which image of a promoted app a request or a notice is about; ListOnly refreshes the list and
// picks nothing.
enum RecommandImageType {
    RecommandImageIcon = 0,
    RecommandImagePoster = 1,
    RecommandImageListOnly = 2,
};

// Hears from the cross-promotion manager. Both notices do nothing unless overridden; both arrive on
// the main thread.
class RecommendManageDelegate {
public:
    virtual ~RecommendManageDelegate() = default;

    // The image `type` of the app `record` is on disk at the record's file name.
    virtual void nextRecommendSuccess(RecommandImageType /*type*/, engine::Dictionary* /*record*/) {}
    // A freshly downloaded list has been stored in the cache.
    virtual void jsonDownloadSuccess() {}
};
