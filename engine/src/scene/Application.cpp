/*
 * Keeps a file-wide pointer to the application constructed last, forwards the animation interval
 * to the director, and reports the platform chosen at compile time.
 */
#include "engine/scene/Application.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* sharedInstance = nullptr;
}  // namespace

Application::Application() {
    sharedInstance = this;
}

Application::~Application() {
    // A later instance may have taken the pointer over; destroying an older one must leave it
    // alone.
    if (sharedInstance == this) {
        sharedInstance = nullptr;
    }
}

Application* Application::sharedApplication() {
    return sharedInstance;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage() {
    return language_;
}

TargetPlatform Application::getTargetPlatform() {
#if defined(__ANDROID__)
    // Android toolchains define __linux__ as well, so this test has to come first.
    return TargetPlatform::Android;
#elif defined(__linux__)
    return TargetPlatform::Linux;
#elif defined(_WIN32)
    return TargetPlatform::Windows;
#elif defined(__APPLE__)
    return TargetPlatform::MacOS;
#else
    return TargetPlatform::Unknown;
#endif
}

}  // namespace engine
