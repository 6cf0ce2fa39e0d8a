// Every host method of the bridge, called into a real Java VM running the host activity's stand-in.
#include "support/JavaVmFixture.h"

#ifdef REEF_JAVA_CLASS_PATH

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/BriagePlatform.h"

namespace {

// Lets a test call the bridge and then compare what reached Java as text. The recorded lines carry
// the JNI signature beside the name, so a changed parameter type shows up as well as a changed
// value.
class BriagePlatformJvmTest : public JavaVmFixture {
protected:
    void SetUp() override {
        JavaVmFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the code would go on to use `env` after a failed start.
        if (HasFatalFailure()) {
            return;
        }
        // Drops whatever was recorded before the test body, so its list starts empty.
        takeCalls();
    }

    // The calls the stand-in recorded since the last take: "name(signature)|argument|...".
    std::vector<std::string> takeCalls() {
        jclass activity = env->FindClass("com/lumora/reefglimmer/ReefActivity");
        EXPECT_NE(activity, nullptr);
        jmethodID take = env->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
        std::istringstream all(takeString(static_cast<jstring>(env->CallStaticObjectMethod(activity, take))));
        // Local references are otherwise kept until native code returns to Java, which may not
        // happen between these calls. The method ID is no reference and needs no release.
        env->DeleteLocalRef(activity);
        std::vector<std::string> lines;
        // An empty record gives no lines at all, which NoChanceNoInterstitial relies on.
        for (std::string line; std::getline(all, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

}  // namespace

TEST_F(BriagePlatformJvmTest, EveryHostMethodArrivesWithItsSignatureAndArguments) {
    srand48(5);
    BriagePlatform::initAdmob("admob-banner");
    BriagePlatform::initAdmobInterstitial("admob-inter");
    // The host is expected to receive 0 as the second argument, not this 77.
    BriagePlatform::initMogo("mogo-banner", 77);
    BriagePlatform::initMogoInterstitial("mogo-inter");
    // 100 makes the interstitial appear and 0 never does; the number itself is not passed on to
    // Java.
    BriagePlatform::addInterintitialAd(100);
    BriagePlatform::addMogoInterintitialAd(100);
    // Only the last three strings arrive, followed by a long 0; "WinView" is not among the
    // expected arguments.
    BriagePlatform::sendDataGoogleAnalytics("WinView", "Win", "RePlay", "8");
    BriagePlatform::sendScreenGoogleAnalytics("MainMenuView");
    BriagePlatform::sendContactMail();
    BriagePlatform::rateUs();
    // The three bytes at the end are one UTF-8 character, which must arrive unchanged.
    BriagePlatform::openURL("https://example.com/app?id=1&x=\xe6\xb5\xb7");
    EXPECT_TRUE(BriagePlatform::isAppInstalled("com.lumora.installed"));
    EXPECT_FALSE(BriagePlatform::isAppInstalled("com.lumora.absent"));
    // The second argument picks the host method, 0 for Admob and 1 for Mogo; the first is passed
    // on.
    BriagePlatform::setAdBannerViewType(4, 0);
    BriagePlatform::setAdBannerViewType(5, 1);
    BriagePlatform::initBaidu("baidu-a", "baidu-b");
    BriagePlatform::initBaiduInterstitial("baidu-inter");
    BriagePlatform::addBaiduInterintitialAd(100);
    showAdmobJNI();
    hideAdmobJNI();
    setAdmobVisibleJNI(1);
    setVisibleAdmobJNI(true);
    buyMobileItem(3);
    submitScoreloopScore(9000);
    showScoreloopLeaderboard();
    BriagePlatform::showAlertNoMoreTimes();
    EXPECT_EQ(BriagePlatform::getAppVersion(), "7.5-jvm");

    const std::vector<std::string> expected = {
        "initAdmobBanner(Ljava/lang/String;)V|admob-banner",
        "initAdmobInterstitial(Ljava/lang/String;)V|admob-inter",
        "initMogoBanner(Ljava/lang/String;I)V|mogo-banner|0",
        "initMogoInterstitial(Ljava/lang/String;)V|mogo-inter",
        "showInterstitialAdJNI()V",
        "showMogoInterstitialAdJNI()V",
        "sendEvent(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V|Win|RePlay|8|0",
        "sendView(Ljava/lang/String;)V|MainMenuView",
        "contactUs(Ljava/lang/String;)V|reefglimmer%s-%s-%s",
        "rateUs()V",
        "openUrl(Ljava/lang/String;)V|https://example.com/app?id=1&x=\xe6\xb5\xb7",
        "isAppInstalled(Ljava/lang/String;)Z|com.lumora.installed",
        "isAppInstalled(Ljava/lang/String;)Z|com.lumora.absent",
        "setAdmobViewAdPointType(I)V|4",
        "setMogoViewAdPointType(I)V|5",
        "initBaiduBanner(Ljava/lang/String;Ljava/lang/String;)V|baidu-a|baidu-b",
        "initBaiduInterstitial(Ljava/lang/String;)V|baidu-inter",
        "showBaiduInterstitialAdJNI()V",
        "showAdmobJNI()V",
        "hideAdmobJNI()V",
        "setAdmobVisibleJNI(I)V|1",
        "setVisibleAdmobJNI(Z)V|true",
        "buyItem(I)V|3",
        "submitScore(I)V|9000",
        "showLeaderboard()V",
        "showAlertSpinOver()V",
        "getAppVersion()Ljava/lang/String;",
    };
    // Compares the whole list, so a missing, extra or reordered call fails; new calls above need
    // their line at the same place.
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(BriagePlatformJvmTest, NoChanceNoInterstitial) {
    // Repeated because a single call could stay silent by luck: a chance of one in ten would
    // survive one call 90 % of the time, but fifty only about 0.5 %.
    for (int i = 0; i < 50; ++i) {
        BriagePlatform::addInterintitialAd(0);
        BriagePlatform::addMogoInterintitialAd(0);
    }
    EXPECT_TRUE(takeCalls().empty());
}

#endif  // REEF_JAVA_CLASS_PATH
