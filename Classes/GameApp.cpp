#include "GameApp.h"

#include <cstdlib>
#include <ctime>

#include "Common/CommonFunction.h"
#include "Common/DeviceCalendar.h"
#include "board/GameDialogs.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureArchive.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scheduler/Scheduler.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendManage.h"
#include "screens/DailyBonusLayer.h"
#include "screens/MainMenu.h"
#include "screens/MenuControls.h"
#include "screens/ProgressNotice.h"
#include "screens/ScreenDialogs.h"
#include "screens/WPSplash.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"

namespace {

constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
// Screens at least this much taller than wide fill their width and show more height.
constexpr float kTallScreenAspect = 1.5f;

}  // namespace

GameApp::GameApp(std::optional<long> randomSeed) : randomSeed_(randomSeed) {
    const auto& key = GameSettings::shared().getTextureArchiveKey();
    engine::TextureArchive::setKey(key[0], key[1], key[2], key[3]);
}

GameApp::~GameApp() {
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

GameApp* GameApp::shared() {
    return dynamic_cast<GameApp*>(engine::Application::sharedApplication());
}

bool GameApp::applicationDidFinishLaunching() {
    srand48(randomSeed_ ? *randomSeed_ : static_cast<long>(std::time(nullptr)));
    RecommendManage::sharedIcon()->setSeededClock(randomSeed_);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    VariableCell* cells = VariableCell::sharedBank();
    cells->setResPrefix("-hd");
    director->setContentScaleFactor(2.0f);
    cells->setCurrentLanguage(static_cast<int>(getCurrentLanguage()));
    VariableBank::sharedBank()->resetInfoFromFile();

    const bool tall = frame.width > 0 && frame.height / frame.width >= kTallScreenAspect;
    director->setDesignResolutionSize(
        kDesignWidth, kDesignHeight,
        tall ? engine::ResolutionPolicy::FixedWidth : engine::ResolutionPolicy::ShowAll);
    setAnimationInterval(1.0 / 60);
    BriagePlatform::initBriage();
    // Progress that cannot be saved or read is told to the player once, on the first menu or game
    // screen after it happens.
    director->getScheduler()->schedule(
        this, "progressNotice", [](float) { ProgressNotice::showIfNeeded(); }, 0.5f,
        engine::Scheduler::kRepeatForever, 0.0f, false);
    GameDialogs::install(&ScreenDialogs::shared());
    MenuControls::setSceneMaker(&MainMenu::scene, &MainMenu::picturesFirst);
    director->runWithScene(WPSplash::scene());
    return true;
}

int GameApp::focusLayerTag() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return 0;
    }
    // Starting at -1 with a strict comparison bars negative z and keeps the earlier of equals: for
    // layers at z 0, 5 and 5 the second one's tag is returned.
    int bestZ = -1;
    int tag = 0;
    for (const auto& child : scene->getChildren()) {
        if (dynamic_cast<engine::Layer*>(child.get()) && child->getZOrder() > bestZ) {
            bestZ = child->getZOrder();
            tag = child->getTag();
        }
    }
    return tag;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    for (const std::string& sheet : WPSplash::residentSheetFiles()) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    }
    engine::ParticleSystem::removeCachedFiles();
    const int tag = focusLayerTag();
    VariableBank* bank = VariableBank::sharedBank();
    if (engine::Scene* scene = director->getRunningScene()) {
        if (auto* game = dynamic_cast<GamePlayLayer*>(scene->getChildByTag(GamePlayLayer::kTag))) {
            // Coins in flight are not in the snapshot: a process that dies now would lose them.
            game->landCoinsInFlight();
            // After a game over there is no run left to save.
            if (bank->getIsPlayingGame()) {
                game->saveScores();
                game->saveCells();
            }
        }
    }

    bank->setFocusLayerTag(tag);
    bank->saveInfoToFile();
    // A process in the background may be ended without another word.
    bank->finishSaving();
    if (bank->getIsPlayMusic()) {
        engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0);
    }
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    VariableBank* bank = VariableBank::sharedBank();
    // Comes before the music test below, which reads its setting from the reloaded bank.
    bank->resetInfoFromFile();
    for (const std::string& sheet : WPSplash::residentSheetFiles()) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    if (bank->getIsPlayMusic()) {
        engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    }
}

float GameApp::getGameData(int which) {
    VariableBank* bank = VariableBank::sharedBank();
    return static_cast<float>(which == 1 ? bank->getHighestScore() : bank->getMaxLevel());
}

void GameApp::splashOver() {
    RecommendManage::sharedIcon()->nextRecommend(RecommandImageListOnly, nullptr);
    // A match here ends the check without a request; otherwise the service's reply decides the
    // day.
    if (CommonFunction::getDateNow() == VariableBank::sharedBank()->getDateSaved()) {
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(GameSettings::shared().getWebServiceBaseUrl() + "/today.php");
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setResponseCallback(this, &GameApp::onHttpRequestDateCompleted);
    engine::HttpClient::getInstance()->send(request);
}

void GameApp::onHttpRequestDateCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) {
        return;
    }
    const std::vector<char>* body = response->getResponseData();
    std::string today(body->begin(), body->end());
    // Many services end their body with a line break; what is taken and stored is the text before it.
    today.erase(today.find_last_not_of(" \t\r\n") + 1);
    // An error page or a proxy's answer is no new day: storing it would pay a bonus that is not due.
    // Only a day of the calendar written exactly as the game writes one ("%d-%02d-%02d") is taken.
    if (!DeviceCalendar::readDate(today)) {
        engine::log("date check: the reply (%zu bytes) is not a date; ignored", today.size());
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    if (today == bank->getDateSaved()) {
        return;
    }
    bank->setSpinTimes(0);
    bank->setDateToday(today);
    bank->saveInfoToFile();
    engine::Director::getInstance()->pushScene(DailyBonusLayer::scene());
}
