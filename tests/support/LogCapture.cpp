/*
 * Installs a log sink that holds `this`, and unsets it before `lines` is gone.
 */
#include "support/LogCapture.h"

#include "engine/base/Log.h"

LogCapture::LogCapture() {
    engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    engine::setLogSink({});
}
