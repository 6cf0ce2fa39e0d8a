/*
 * Prepares the engine for fuzz targets and turns raw input bytes into files it can read.
 * initialize has to run first, since the scratch helpers build their paths from the directory it
 * creates, and finishInput belongs at the end of an input, when its autoreleased objects are no
 * longer needed.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"

namespace fuzzsupport {

namespace {

std::string& scratch() {
    static std::string directory;
    return directory;
}

}  // namespace

void initialize() {
    engine::setLogSink([](const std::string&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "reef-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so pattern names the folder only
    // after this call.
    if (!::mkdtemp(pattern.data())) {
        std::abort();
    }
    scratch() = pattern + "/";
    engine::FileUtils::getInstance()->setWritablePath(scratch());
    engine::FileUtils::getInstance()->setSearchPaths({scratch()});
    // The scratch folder goes with the process, however the fuzzer ends it.
    std::atexit([] { std::filesystem::remove_all(scratch()); });
}

const std::string& scratchDirectory() {
    return scratch();
}

void writeScratchFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(scratch() + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileFromInput(const std::uint8_t* data, std::size_t size,
                   const std::function<engine::Dictionary*(engine::Dictionary*)>& seal, std::string& file) {
    if (size == 0) {
        return false;
    }
    file = text(data + 1, size - 1);
    if ((data[0] & 1) != 0) {
        return true;
    }
    auto* plain = dynamic_cast<engine::Dictionary*>(engine::PropertyList::parse(file, "fuzz").get());
    // serialize writes the sealed form over the plain text, so after a false return file may still
    // hold the plain text.
    return plain && engine::PropertyList::serialize(seal(plain), file);
}

void finishInput() {
    engine::AutoreleasePool::shared().drain();
}

}  // namespace fuzzsupport
