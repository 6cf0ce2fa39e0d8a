#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// The reference web service (tools/webservice) run for one test on a free loopback port, serving the
// sample apps of a scratch folder the test owns: it may rewrite the folder's "apps.json", put a
// hand-made "recommend_android.txt" there or add images while the service runs.
class ReferenceWebService {
public:
    struct Options {
        // The date /today.php answers; empty for today's.
        std::string today;
        bool https = false;
        // Seconds the service waits before each answer (a slow network).
        double delaySeconds = 0;
    };

    // Starts the service on a folder of its own (empty until the test fills it, or copy the sample apps
    // in with useSampleApps()). Fails the test when the service does not come up within 10 s.
    explicit ReferenceWebService(const Options& options);
    ReferenceWebService() : ReferenceWebService(Options()) {}
    // Stops the service and removes its folder.
    ~ReferenceWebService();
    ReferenceWebService(const ReferenceWebService&) = delete;
    ReferenceWebService& operator=(const ReferenceWebService&) = delete;

    bool isRunning() const { return !baseUrl_.empty(); }
    // "http(s)://127.0.0.1:PORT".
    const std::string& baseUrl() const { return baseUrl_; }
    // The certificate to trust with https; empty otherwise.
    const std::string& certificateFile() const { return certificateFile_; }
    // The folder the list and the images are served from.
    const std::string& folder() const { return folder_; }

    // Copies the sample apps' list and the generated icons and posters into the folder.
    void useSampleApps();
    // Writes `bytes` as the file `name` of the folder (an image, "apps.json" or a verbatim list).
    void writeFile(const std::string& name, const std::string& bytes) const;
    // Serves `body` as the list, as it stands.
    void serveList(const std::string& body) const { writeFile("recommend_android.txt", body); }
    // The paths (with queries) asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    pid_t child_ = -1;
    std::string folder_;
    std::string baseUrl_;
    std::string certificateFile_;
};
