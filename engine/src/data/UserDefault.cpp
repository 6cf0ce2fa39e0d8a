#include "engine/data/UserDefault.h"

#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {
const char kStoreFileName[] = "UserDefault.plist";
}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::filePath() const {
    return FileUtils::getInstance()->getWritablePath() + kStoreFileName;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    follow();
    auto* value = dynamic_cast<String*>(values_->objectForKey(key));
    return value ? value->boolValue() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    follow();
    values_->setObject(String::createBoolean(value), key);
    dirty_ = true;
}

bool UserDefault::flush() {
    follow();
    if (!dirty_) {
        return true;
    }
    if (!values_->writeToFile(loadedPath_)) {
        return false;  // the writer has logged; the change stays pending for the next flush
    }
    dirty_ = false;
    return true;
}

void UserDefault::follow() {
    const std::string path = filePath();
    if (values_ && path == loadedPath_) {
        return;
    }
    if (values_ && dirty_) {
        values_->writeToFile(loadedPath_);  // a failure is logged by the writer
    }
    FileUtils* files = FileUtils::getInstance();
    // A first launch has no file yet: that is an empty store, not an error worth a log line.
    values_ = files->isFileExist(path) ? Dictionary::createWithContentsOfFile(path) : Dictionary::create();
    loadedPath_ = path;
    dirty_ = false;
}

}  // namespace engine
