/*
 * Passes the game's requests to static methods of the host activity and its sounds to the audio
 * engine. A class method hands its strings as C pointers to a free entry point, which turns them
 * into host arguments and names the Java method and its JNI signature. Those without a result
 * share callHostVoid(), while the installed-app test and the version text use calls that return a
 * value. Interstitial requests first pass a random draw.
 */
#include "platform/BriagePlatform.h"

#include <cstdint>

#include "Common/CommonFunction.h"
#include "board/VariableCell.h"
#include "engine/audio/AudioEngine.h"
#include "engine/host/HostCalls.h"

// JNI writes class names with slashes instead of dots. The host needs a class of exactly this
// name, since every call here is addressed to it.
const char* const BriagePlatform::kHostClass = "com/lumora/reefglimmer/ReefActivity";

namespace {

// Sent to the host with its three %s still in place; nothing on this side formats it.
const char* const kSubjectPattern = "reefglimmer%s-%s-%s";

void callHostVoid(const char* method, const char* signature,
                  const std::vector<engine::HostArgument>& arguments = {}) {
    engine::HostCalls::callVoid(BriagePlatform::kHostClass, method, signature, arguments);
}

std::string text(const char* value) {
    // Building a std::string from a null pointer is undefined, so null becomes empty text. The
    // result is a copy, so the caller's pointer need not outlive the call.
    return value ? value : "";
}

bool drawChance(int percent) {
    // With percent 30, draws 0 to 29 pass and 30 or more fail. Percent 0 never passes, because no
    // draw is below 0.
    return CommonFunction::random(0, 100) < percent;
}

}  // namespace

// Entry points.

void initAdmobBanner(const char* bannerId) {
    callHostVoid("initAdmobBanner", "(Ljava/lang/String;)V", {text(bannerId)});
}

void initAdmobInterstitialAndroid(const char* interstitialId) {
    callHostVoid("initAdmobInterstitial", "(Ljava/lang/String;)V", {text(interstitialId)});
}

void initMogoBanner(const char* bannerId, int n) {
    callHostVoid("initMogoBanner", "(Ljava/lang/String;I)V", {text(bannerId), static_cast<std::int32_t>(n)});
}

void initMogoInterstitialAndroid(const char* interstitialId) {
    callHostVoid("initMogoInterstitial", "(Ljava/lang/String;)V", {text(interstitialId)});
}

void showInterstitialAdJNI() {
    callHostVoid("showInterstitialAdJNI", "()V");
}

void showMogoInterstitialAdJNI() {
    callHostVoid("showMogoInterstitialAdJNI", "()V");
}

void sendEvent(const char* category, const char* action, const char* label, long long value) {
    // The value travels as J, Java's 64-bit long, hence the cast to int64_t; a 32-bit argument
    // would not match the signature.
    callHostVoid("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                 {text(category), text(action), text(label), static_cast<std::int64_t>(value)});
}

void sendView(const char* screenName) {
    callHostVoid("sendView", "(Ljava/lang/String;)V", {text(screenName)});
}

void contactUs(const char* subjectPattern) {
    callHostVoid("contactUs", "(Ljava/lang/String;)V", {text(subjectPattern)});
}

void rateUsAndroid() {
    callHostVoid("rateUs", "()V");
}

void openUrlAndroid(const char* url) {
    callHostVoid("openUrl", "(Ljava/lang/String;)V", {text(url)});
}

bool checkAppidIsExistJNI(const char* appId) {
    // Z after the closing bracket is the return type, so this needs the boolean call rather than
    // callHostVoid().
    return engine::HostCalls::callBoolean(BriagePlatform::kHostClass, "isAppInstalled",
                                          "(Ljava/lang/String;)Z", {text(appId)});
}

void setAdmobViewAdPointType(int type) {
    callHostVoid("setAdmobViewAdPointType", "(I)V", {static_cast<std::int32_t>(type)});
}

void setMogoViewAdPointType(int type) {
    callHostVoid("setMogoViewAdPointType", "(I)V", {static_cast<std::int32_t>(type)});
}

void initBaiduBanner(const char* first, const char* second) {
    callHostVoid("initBaiduBanner", "(Ljava/lang/String;Ljava/lang/String;)V", {text(first), text(second)});
}

void initBaiduInterstitialAndroid(const char* interstitialId) {
    callHostVoid("initBaiduInterstitial", "(Ljava/lang/String;)V", {text(interstitialId)});
}

void showBaiduInterstitialAdJNI() {
    callHostVoid("showBaiduInterstitialAdJNI", "()V");
}

void showAdmobJNI() {
    callHostVoid("showAdmobJNI", "()V");
}

void hideAdmobJNI() {
    callHostVoid("hideAdmobJNI", "()V");
}

void setAdmobVisibleJNI(int visible) {
    // Declared as I, so the number reaches the host unchanged; setVisibleAdmobJNI() below calls a
    // different host method that takes a boolean.
    callHostVoid("setAdmobVisibleJNI", "(I)V", {static_cast<std::int32_t>(visible)});
}

void setVisibleAdmobJNI(bool visible) {
    callHostVoid("setVisibleAdmobJNI", "(Z)V", {visible});
}

void buyMobileItem(int item) {
    // The Java method is named buyItem, unlike this function. BriagePlatform::buyItem() does not
    // lead here, as it has an empty body.
    callHostVoid("buyItem", "(I)V", {static_cast<std::int32_t>(item)});
}

void submitScoreloopScore(int score) {
    callHostVoid("submitScore", "(I)V", {static_cast<std::int32_t>(score)});
}

void showScoreloopLeaderboard() {
    callHostVoid("showLeaderboard", "()V");
}

void showAlertSpinOverJni() {
    callHostVoid("showAlertSpinOver", "()V");
}

std::string getJAppVersion() {
    // The signature has no parameters and returns a String, so changing the host method's return
    // type means changing both the signature and the kind of call.
    return engine::HostCalls::callString(BriagePlatform::kHostClass, "getAppVersion", "()Ljava/lang/String;");
}

// Bridge operations.

void BriagePlatform::initAdmob(const std::string& bannerId) {
    initAdmobBanner(bannerId.c_str());
}

void BriagePlatform::initAdmobInterstitial(const std::string& interstitialId) {
    initAdmobInterstitialAndroid(interstitialId.c_str());
}

void BriagePlatform::initMogo(const std::string& bannerId, int /*n*/) {
    initMogoBanner(bannerId.c_str(), 0);
}

void BriagePlatform::initMogoInterstitial(const std::string& interstitialId) {
    initMogoInterstitialAndroid(interstitialId.c_str());
}

void BriagePlatform::initBaidu(const std::string& first, const std::string& second) {
    initBaiduBanner(first.c_str(), second.c_str());
}

void BriagePlatform::initBaiduInterstitial(const std::string& interstitialId) {
    initBaiduInterstitialAndroid(interstitialId.c_str());
}

void BriagePlatform::addInterintitialAd(int percent) {
    // Each call draws afresh, so earlier results do not affect the chance of this one.
    if (drawChance(percent)) {
        showInterstitialAdJNI();
    }
}

void BriagePlatform::addMogoInterintitialAd(int percent) {
    if (drawChance(percent)) {
        showMogoInterstitialAdJNI();
    }
}

void BriagePlatform::addBaiduInterintitialAd(int percent) {
    if (drawChance(percent)) {
        showBaiduInterstitialAdJNI();
    }
}

void BriagePlatform::setAdBannerViewType(int type, int language) {
    // Only code 1 selects the first branch; Japanese, code 9, and the unset value 0 both go to
    // AdMob.
    if (language == VariableCell::kLanguageChinese) {
        setMogoViewAdPointType(type);
    } else {
        setAdmobViewAdPointType(type);
    }
}

void BriagePlatform::sendDataGoogleAnalytics(const std::string& /*view*/, const std::string& category,
                                             const std::string& action, const std::string& label) {
    // The c_str() pointers stay valid for the whole call, and sendEvent() copies the texts before
    // it reaches the host. The event value is fixed at 0.
    sendEvent(category.c_str(), action.c_str(), label.c_str(), 0);
}

void BriagePlatform::sendDataGoogleAnalyticsL(const std::string& view, const std::string& category,
                                              const std::string& action, const std::string& label) {
    // Gives the same event as the method above, so a change there applies to both.
    sendDataGoogleAnalytics(view, category, action, label);
}

void BriagePlatform::sendScreenGoogleAnalytics(const std::string& name) {
    sendView(name.c_str());
}

void BriagePlatform::sendContactMail() {
    // Passes the raw pattern, so the number and order of its %s fields form a contract with the
    // host.
    contactUs(kSubjectPattern);
}

void BriagePlatform::rateUs() {
    rateUsAndroid();
}

void BriagePlatform::openURL(const std::string& url) {
    openUrlAndroid(url.c_str());
}

bool BriagePlatform::isAppInstalled(const std::string& appId) {
    return checkAppidIsExistJNI(appId.c_str());
}

void BriagePlatform::showAlertNoMoreTimes() {
    showAlertSpinOverJni();
}

std::string BriagePlatform::getAppVersion() {
    return getJAppVersion();
}

void BriagePlatform::playSoundEffect(const std::string& name, bool whole, bool loop) {
    // With `whole` false, "pop" plays "pop.mp3"; with `whole` true the name must already carry its
    // extension.
    engine::AudioEngine::getInstance()->playEffect(whole ? name : name + ".mp3", loop, 1.0f, 0.0f, 1.0f);
}

void BriagePlatform::playBackgroundMusic(const std::string& name, bool loop) {
    engine::AudioEngine::getInstance()->playBackgroundMusic(name + ".mp3", loop);
}

void BriagePlatform::stopBackgroundMusic(const std::string& /*name*/) {
    // The argument true asks the engine to release the music data as well as stop it.
    engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
}
