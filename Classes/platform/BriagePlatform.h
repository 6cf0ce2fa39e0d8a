#pragma once

#include <string>

// The one place where the game reaches outside the engine: ads, analytics, rating, contact mail,
// links and the installed-app test go to the host activity's static methods; sound effects and music
// go to the engine's audio. Some operations exist for other platforms and do nothing here.
// All static, no state; main thread only.
class BriagePlatform {
public:
    // The host activity that answers every host method.
    static const char* const kHostClass;

    static void initBriage() {}

    // Ads. The interstitial variants show the host's interstitial when random(0, 100) < percent.
    static void initAdmob(const std::string& bannerId);
    static void initAdmobInterstitial(const std::string& interstitialId);
    // The host always receives 0 for the int; `n` is not forwarded.
    static void initMogo(const std::string& bannerId, int n);
    static void initMogoInterstitial(const std::string& interstitialId);
    static void initBaidu(const std::string& first, const std::string& second);
    static void initBaiduInterstitial(const std::string& interstitialId);
    static void addInterintitialAd(int percent);
    static void addMogoInterintitialAd(int percent);
    static void addBaiduInterintitialAd(int percent);
    // Banner position: AdsMogo's for language 1 (Chinese), AdMob's otherwise.
    static void setAdBannerViewType(int type, int language);

    // Analytics: the host receives (category, action, label, 0); `view` is not sent.
    static void sendDataGoogleAnalytics(const std::string& view, const std::string& category,
                                        const std::string& action, const std::string& label);
    static void sendDataGoogleAnalyticsL(const std::string& view, const std::string& category,
                                         const std::string& action, const std::string& label);
    static void sendScreenGoogleAnalytics(const std::string& name);
    static void sendShopDataGoogleAnalytics(const std::string&) {}

    // Opens a contact mail; the host fills in the three fields of the subject pattern.
    static void sendContactMail();
    static void rateUs();
    static void openURL(const std::string& url);
    // Whether the app `appId` is installed; false also when the host cannot answer.
    static bool isAppInstalled(const std::string& appId);
    static void showAlertNoMoreTimes();
    // The host's version text; empty when the host cannot answer.
    static std::string getAppVersion();

    // No host call on this platform.
    static void buyItem(int) {}
    static void showLeaderboard(const std::string&) {}
    static void submitScore(const std::string&, int) {}
    static void showUpgradeAlert(const std::string&, int) {}
    static void showAlert() {}
    static void initForPaste(const std::string&) {}
    static void sendImageContent(const std::string&) {}
    static bool isAppSelf(const std::string&) { return false; }
    static bool isIphoneConfirm() { return true; }
    static bool isIpadConfirm() { return false; }
    static bool deleteFile(const std::string&) { return true; }
    static int getTimeString(const std::string&) { return 0; }
    // Battery level 0.0-1.0; always full here.
    static float getBatteryLevel() { return 1.0f; }

    // Plays the effect `name` as it stands when `whole`, otherwise `name` + ".mp3"; pitch 1, pan 0,
    // gain 1. Silence comes from the effects volume, not from the sound setting.
    static void playSoundEffect(const std::string& name, bool whole, bool loop);
    // Plays `name` + ".mp3" as background music.
    static void playBackgroundMusic(const std::string& name, bool loop);
    // Stops the music and frees its data; the name plays no part.
    static void stopBackgroundMusic(const std::string& name);
};

// The library's entry points, one per host method: each calls the host class's static method of
// the same purpose with its JNI signature; a method the host lacks is skipped.
void initAdmobBanner(const char* bannerId);
void initAdmobInterstitialAndroid(const char* interstitialId);
void initMogoBanner(const char* bannerId, int n);
void initMogoInterstitialAndroid(const char* interstitialId);
void showInterstitialAdJNI();
void showMogoInterstitialAdJNI();
void sendEvent(const char* category, const char* action, const char* label, long long value);
void sendView(const char* screenName);
void contactUs(const char* subjectPattern);
void rateUsAndroid();
void openUrlAndroid(const char* url);
bool checkAppidIsExistJNI(const char* appId);
void setAdmobViewAdPointType(int type);
void setMogoViewAdPointType(int type);
void initBaiduBanner(const char* first, const char* second);
void initBaiduInterstitialAndroid(const char* interstitialId);
void showBaiduInterstitialAdJNI();
void showAdmobJNI();
void hideAdmobJNI();
void setAdmobVisibleJNI(int visible);
void setVisibleAdmobJNI(bool visible);
void buyMobileItem(int item);
void submitScoreloopScore(int score);
void showScoreloopLeaderboard();
void showAlertSpinOverJni();
std::string getJAppVersion();
