// Every host method of the bridge, called into a real Java VM running the host activity's stand-in.
#ifdef REEF_ACTIVITY_CLASS_PATH

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "platform/BriagePlatform.h"

// The JVM lives until the process exits and keeps its own allocations to the end; under the leak
// checker those are not ours to answer for.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\n";
}

namespace {

// One JVM per process: a second JNI_CreateJavaVM fails, so it lives until the test program exits.
JavaVM* sharedJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + REEF_ACTIVITY_CLASS_PATH;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

class BriagePlatformJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm_ = sharedJvm();
        ASSERT_NE(vm_, nullptr) << "JNI_CreateJavaVM failed";
        ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_4), JNI_OK);
        engine::HostCalls::attachJavaVM(vm_);
        takeCalls();
    }
    void TearDown() override { engine::HostCalls::detachJavaVM(); }

    // The calls the stand-in recorded since the last take: "name(signature)|argument|...".
    std::vector<std::string> takeCalls() {
        jclass activity = env_->FindClass("com/lumora/reefglimmer/ReefActivity");
        EXPECT_NE(activity, nullptr);
        jmethodID take = env_->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(activity, take));
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::vector<std::string> lines;
        std::istringstream all(chars);
        for (std::string line; std::getline(all, line);) {
            lines.push_back(line);
        }
        env_->ReleaseStringUTFChars(text, chars);
        env_->DeleteLocalRef(text);
        env_->DeleteLocalRef(activity);
        return lines;
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

}  // namespace

TEST_F(BriagePlatformJvmTest, EveryHostMethodArrivesWithItsSignatureAndArguments) {
    srand48(5);
    BriagePlatform::initAdmob("admob-banner");
    BriagePlatform::initAdmobInterstitial("admob-inter");
    BriagePlatform::initMogo("mogo-banner", 77);
    BriagePlatform::initMogoInterstitial("mogo-inter");
    BriagePlatform::addInterintitialAd(100);
    BriagePlatform::addMogoInterintitialAd(100);
    BriagePlatform::sendDataGoogleAnalytics("WinView", "Win", "RePlay", "8");
    BriagePlatform::sendScreenGoogleAnalytics("MainMenuView");
    BriagePlatform::sendContactMail();
    BriagePlatform::rateUs();
    BriagePlatform::openURL("https://example.com/app?id=1&x=\xe6\xb5\xb7");
    EXPECT_TRUE(BriagePlatform::isAppInstalled("com.lumora.installed"));
    EXPECT_FALSE(BriagePlatform::isAppInstalled("com.lumora.absent"));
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
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(BriagePlatformJvmTest, NoChanceNoInterstitial) {
    for (int i = 0; i < 50; ++i) {
        BriagePlatform::addInterintitialAd(0);
        BriagePlatform::addMogoInterintitialAd(0);
    }
    EXPECT_TRUE(takeCalls().empty());
}

#endif
