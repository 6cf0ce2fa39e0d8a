/*
 * Builds the launch scene and drives it by one timed action sequence attached to the splash
 * picture. init does the loading first: search paths, then the sprite sheets, then the picture
 * that carries the sequence. The sequence calls afterSplashShow, which updates and saves the
 * stored state and starts the ads, and later splashOver, which replaces this scene with the menu.
 * The current language is asked for afresh at each use and decides the picture, one of the sheets
 * and the ad network.
 */
#include "screens/WPSplash.h"

#include "Common/CommonFunction.h"
#include "GameApp.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendManage.h"
#include "screens/MainMenu.h"
#include "screens/MenuControls.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"

namespace {

constexpr int kChinese = 1;
// Draws of 0..99 up to this value use the first pair of AdMob ids (11 in 100).
constexpr int kAdmobPairALimit = 10;

bool isChinese() {
    return VariableCell::sharedBank()->getCurrentLanguage() == kChinese;
}

// init loads the texture under this name and the destructor works the name out again to remove it,
// so device and language must give the same answer both times.
const char* splashPictureFile() {
    const bool ipad = BriagePlatform::isIpadConfirm();
    return ipad ? (isChinese() ? "ipad-cn.png" : "ipad-en.png")
                : (isChinese() ? "iphone5-cn.png" : "iphone5-en.png");
}

}  // namespace

engine::Scene* WPSplash::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the splash cannot be built, the scene comes back without a child rather than as null.
    if (WPSplash* splash = WPSplash::create()) {
        scene->addChild(splash, 0);
    }
    return scene;
}

WPSplash* WPSplash::create() {
    auto* splash = new WPSplash();
    if (!splash->init()) {
        // Gives up the reference that new created; on success autorelease passes it to the pool
        // instead, and the scene keeps the layer alive as its child.
        splash->release();
        return nullptr;
    }
    splash->autorelease();
    return splash;
}

// One entry depends on the language, so a call after a language change can return a different
// list.
std::vector<std::string> WPSplash::residentSheetFiles() {
    std::vector<std::string> names = {"gamescreen", "fishanimation", "red",
                                      "blue",       "pink",          "yellow",
                                      "green",      "lightani",      isChinese() ? "gamecn" : "gameen",
                                      "wave"};
    std::vector<std::string> files;
    for (const std::string& name : names) {
        files.emplace_back(VariableCell::sharedBank()->getPlistFile(name.c_str()));
    }
    return files;
}

void WPSplash::prependSearchPaths() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->purgeCachedEntries();
    std::vector<std::string> paths = files->getSearchPaths();
    // Each folder goes to the front, so the last one named is searched first: particle, fonts,
    // animation, sound, paker, screen, then the earlier paths. A second call would add all six
    // again.
    for (const char* folder : {"screen", "paker", "sound", "animation", "fonts", "particle"}) {
        paths.insert(paths.begin(), folder);
    }
    files->setSearchPaths(paths);
}

WPSplash::~WPSplash() {
    engine::TextureCache::getInstance()->removeTextureForKey(splashPictureFile());
}

bool WPSplash::init() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    // Must come before the sheets and the picture, so that their lookups already use the new
    // folders.
    prependSearchPaths();
    for (const std::string& sheet : residentSheetFiles()) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    // Read when first drawn (ahead of that frame in a window), not while the splash is built.
    engine::Sprite* picture = engine::Sprite::createWithTexture(
        engine::TextureCache::getInstance()->addImageReadOnDraw(splashPictureFile()));
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    picture->setAnchorPoint(engine::Point(0.5f, 0.5f));
    picture->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(picture);
    // The callbacks capture this safely in time: the picture is a child of the splash, and its
    // actions run only while it is in the scene. The short first delay leaves time for the picture
    // to appear before the work in afterSplashShow.
    picture->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.1f),
        engine::CallFunc::create([this] { afterSplashShow(); }),
        engine::DelayTime::create(3.0f),
        engine::CallFuncN::create([this](engine::Node* sender) { splashOver(sender); }),
    }));
    return true;
}

void WPSplash::afterSplashShow() {
    VariableBank* bank = VariableBank::sharedBank();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // With sounds on, the bank takes over the engine's volume; with sounds off, the engine is
    // muted and the volume stored in the bank stays as it was.
    if (bank->getIsPlaySounds()) {
        bank->setSoundsVolume(audio->getEffectsVolume());
    } else {
        audio->setEffectsVolume(0);
    }
    bank->setLaunchTimes(bank->getLaunchTimes() + 1);
    bank->saveInfoToFile();
    RecommendManage::sharedIcon()->nextRecommend(RecommandImageListOnly, nullptr);
    startAds();
    RecommendManage::sharedIcon()->requestRecommendInfo();
}

void WPSplash::startAds() {
    const GameSettings& settings = GameSettings::shared();
    if (isChinese()) {
        BriagePlatform::initMogo(settings.getAdId("adsMogoBanner"), -1);
        BriagePlatform::initMogoInterstitial(settings.getAdId("adsMogoInterstitial"));
        return;
    }
    // One draw picks both ids, so banner and interstitial come from the same pair: a draw of 10
    // gives the A ids, 11 the B ids.
    const bool pairA = CommonFunction::random(0, 100) <= kAdmobPairALimit;
    BriagePlatform::initAdmob(settings.getAdId(pairA ? "admobBannerA" : "admobBannerB"));
    BriagePlatform::initAdmobInterstitial(
        settings.getAdId(pairA ? "admobInterstitialA" : "admobInterstitialB"));
}

void WPSplash::splashOver(engine::Node*) {
    if (VariableBank::sharedBank()->getIsPlayMusic()) {
        BriagePlatform::playBackgroundMusic("background", true);
    }
    if (GameApp* app = GameApp::shared()) {
        app->splashOver();
    }
    // The menu is passed as a function that builds it, not as a finished scene. The function
    // captures nothing, so it does not depend on this splash still existing.
    engine::Director::getInstance()->replaceScene(
        [] {
            engine::Scene* menuScene = MainMenu::scene();
            // The cast gives null when no child has the tag or it is another type; the menu is
            // then shown without the rating step.
            if (auto* menu = dynamic_cast<MainMenu*>(menuScene->getChildByTag(MainMenu::kLayerTag))) {
                menu->handleRatePopup();
            }
            return menuScene;
        },
        MenuControls::picturesFirst());
}
