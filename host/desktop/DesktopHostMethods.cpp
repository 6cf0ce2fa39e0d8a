/*
 * Answers the game's host calls on a desktop by registering one native handler for each method
 * name and signature. The handlers share one DesktopHost, filled in once by
 * registerDesktopHostMethods and only read afterwards. Most of them just go through recordCall,
 * which logs the call and appends it to the analytics file. The ones that open something record
 * first and then pass through openAddress, which checks the address before the launcher sees it.
 * The default launcher starts the program directly and leaves a background thread to wait for its
 * end.
 */
#include "DesktopHostMethods.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/host/HostCalls.h"
#include "platform/BriagePlatform.h"

// POSIX leaves it to the program to declare this variable; spawnDesktopProgram passes it on so
// that the child gets this process's environment.
extern char** environ;

namespace {

const char* const kHostClass = BriagePlatform::kHostClass;
const char* const kAnalyticsFileName = "analytics.jsonl";
const char* const kDesktopHandler = "xdg-open";
// In bytes and inclusive: an address of exactly this length is still accepted.
constexpr std::size_t kLongestAddress = 4096;
// Host calls kept for the next state dump. The menu's promotion icon asks whether each app is
// installed about ten times a second, so an unread record would otherwise grow all session long.
constexpr std::size_t kRecordedHostCalls = 2000;

// State the handlers share through a shared_ptr, so it lives as long as any registration that
// captured it. Helpers take it as const, and nothing changes it once registration is done.
struct DesktopHost {
    std::string analyticsPath;
    std::string rateUrl;
    std::string contactAddress;
    DesktopLauncher launcher;
};

// Text for the log. Strings are quoted, so even an empty one gives a non-empty result, which the
// separator test in recordCall relies on.
std::string argumentText(const engine::HostArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
        return "\"" + *text + "\"";
    }
    if (const auto* number = std::get_if<std::int32_t>(&argument)) {
        return std::to_string(*number);
    }
    if (const auto* number = std::get_if<std::int64_t>(&argument)) {
        return std::to_string(*number);
    }
    return std::get<bool>(argument) ? "true" : "false";
}

// The caller owns the returned node until it attaches it to a tree.
cJSON* argumentJson(const engine::HostArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
        return cJSON_CreateString(text->c_str());
    }
    if (const auto* number = std::get_if<std::int32_t>(&argument)) {
        return cJSON_CreateNumber(*number);
    }
    if (const auto* number = std::get_if<std::int64_t>(&argument)) {
        // cJSON holds numbers as doubles, so integers beyond 2^53 in size lose their lowest digits
        // here.
        return cJSON_CreateNumber(static_cast<double>(*number));
    }
    return cJSON_CreateBool(std::get<bool>(argument));
}

// Logs the call and appends it to the analytics file as one JSON line, in a single write so that
// lines never interleave.
void recordCall(const DesktopHost& host, const char* method,
                const std::vector<engine::HostArgument>& arguments) {
    std::string shown;
    for (const engine::HostArgument& argument : arguments) {
        // An empty `shown` marks the first argument, so "a" and 5 come out as "a", 5 with no
        // leading comma.
        shown += (shown.empty() ? "" : ", ") + argumentText(argument);
    }
    engine::log("host: %s(%s)", method, shown.c_str());

    // Owns the whole tree, including the array and the items added below, and frees it on every
    // return path.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> line(cJSON_CreateObject(), cJSON_Delete);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    cJSON_AddNumberToObject(
        line.get(), "timeMs",
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    cJSON_AddStringToObject(line.get(), "method", method);
    cJSON* list = cJSON_AddArrayToObject(line.get(), "arguments");
    for (const engine::HostArgument& argument : arguments) {
        // The array takes over the new node, so it must not be deleted separately.
        cJSON_AddItemToArray(list, argumentJson(argument));
    }
    // Unformatted output has no line breaks, and cJSON escapes those inside strings, so a record
    // stays on one line. The buffer comes from cJSON's allocator and has to go back through
    // cJSON_free.
    std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(line.get()), cJSON_free);
    if (!text) {
        return;
    }
    const std::string record = std::string(text.get()) + "\n";
    // Opened anew for each call, so a deleted file is simply created again. O_APPEND puts each
    // write at the current end, and O_CLOEXEC keeps the descriptor out of programs the launcher
    // starts.
    const int descriptor =
        ::open(host.analyticsPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        engine::log("cannot append to %s: %s", host.analyticsPath.c_str(), std::strerror(errno));
        return;
    }
    if (::write(descriptor, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
        engine::log("cannot append to %s: %s", host.analyticsPath.c_str(), std::strerror(errno));
    }
    ::close(descriptor);
}

// Percent-encodes everything but unreserved characters (RFC 3986) and those in `keep`.
std::string percentEncoded(const std::string& text, const char* keep = "") {
    std::string encoded;
    // Unsigned, because isalnum is undefined for negative values other than EOF, and a
    // sign-extended byte would print as more than two hex digits. Byte 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        // The test of `c` comes before strchr because strchr also finds the terminating zero,
        // which would let a zero byte through unescaped.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (c && std::strchr(keep, c))) {
            encoded += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the terminating zero.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// The contact subject with its three fields filled: the game's version, the platform and the system.
std::string contactSubject(const std::string& pattern) {
    struct utsname system {};
    std::string systemName = "unknown";
    if (::uname(&system) == 0) {
        systemName = std::string(system.sysname) + " " + system.release;
    }
    const std::string fields[] = {REEF_VERSION, "desktop", systemName};
    std::string subject;
    std::size_t field = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Replaces the first three "%s" in order and copies everything else, including a fourth
        // "%s" or a lone '%'. The pattern never serves as a printf format, so too few or too many
        // placeholders do no harm: "v%s (%s)" takes the version and the platform and leaves the
        // system out.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && field < 3) {
            subject += fields[field++];
            ++i;
        } else {
            subject += pattern[i];
        }
    }
    return subject;
}

// The one way from the handlers to the launcher, so the address check applies to rating, contact
// mail and links alike. A refused address is logged by its length only.
void openAddress(const DesktopHost& host, const std::string& address) {
    if (!isOpenableDesktopAddress(address)) {
        engine::log("host: not opening an address that is not http(s) or mailto (%zu bytes)", address.size());
        return;
    }
    if (!host.launcher({kDesktopHandler, address})) {
        engine::log("host: %s could not be started for %s", kDesktopHandler, address.c_str());
    }
}

// Whether `text` is an app identifier such as "com.lumora.tidepool": dot-separated words of letters,
// digits and '_', at most 255 bytes.
bool isAppIdentifier(const std::string& text) {
    // The empty test must come first, since front() and back() need at least one character.
    // "com.example.app" passes; "app" has no dot, and "com..app" has an empty word.
    if (text.empty() || text.size() > 255 || text.front() == '.' || text.back() == '.' ||
        text.find('.') == std::string::npos || text.find("..") != std::string::npos) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// The store page of the app `aid`: this game's own page (the rate address, "...?id=<this game>")
// with the other app's identifier in its place; empty when the rate address names no "id=".
std::string storePageOf(const DesktopHost& host, const std::string& aid) {
    // Searches from the end because "id=" can also be the tail of another parameter's name: in
    // "?grid=1&id=com.a.b" the first match lies inside "grid=". Everything after the match is
    // replaced, so with "com.c.d" the result is "?grid=1&id=com.c.d". The identifier goes in
    // unescaped, which is fine only because openUrl has run isAppIdentifier on it.
    const std::size_t id = host.rateUrl.rfind("id=");
    return id == std::string::npos ? std::string() : host.rateUrl.substr(0, id + 3) + aid;
}

// Gives an empty string when there are no arguments or the first is not a string, so handlers need
// no check of their own.
std::string firstText(const std::vector<engine::HostArgument>& arguments) {
    const auto* text = arguments.empty() ? nullptr : std::get_if<std::string>(&arguments.front());
    return text ? *text : std::string();
}

}  // namespace

bool isOpenableDesktopAddress(const std::string& address) {
    if (address.size() > kLongestAddress) {
        return false;
    }
    // As unsigned values, bytes from 0x80 up pass this test; as signed chars they would be
    // negative and count as control characters.
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    std::string scheme;
    for (char c : address.substr(0, address.find(':'))) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string rest =
        address.find(':') == std::string::npos ? "" : address.substr(address.find(':') + 1);
    if (scheme == "http" || scheme == "https") {
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
    }
    return scheme == "mailto";
}

bool spawnDesktopProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page starts no programs: the web host hands addresses to the browser instead.
    engine::log("cannot start %s in the browser", argv[0].c_str());
    return false;
#else
    // These pointers borrow the strings in `argv`, which must stay unchanged until the spawn call
    // returns. The cast only satisfies the char* parameter type.
    std::vector<char*> arguments;
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument array has to end in a null pointer.
    arguments.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(error) below.
    const int error = ::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        engine::log("cannot start %s: %s", argv[0].c_str(), std::strerror(error));
        return false;
    }
    // The handler may outlive a frame or two; reap it off the main thread so it never lingers as a zombie.
    std::thread([child] {
        // The exit status is collected and dropped: true from this function means the program was
        // started, not that it succeeded.
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
#endif
}

void registerDesktopHostMethods(const std::string& writableDir, const std::string& rateUrl,
                                const std::string& contactAddress, DesktopLauncher launcher) {
    auto host = std::make_shared<DesktopHost>();
    // Adds a slash only where one is needed: "/data" and "/data/" both give
    // "/data/analytics.jsonl". An empty directory gives the bare file name, relative to the
    // working directory.
    host->analyticsPath =
        writableDir + (writableDir.empty() || writableDir.back() == '/' ? "" : "/") + kAnalyticsFileName;
    host->rateUrl = rateUrl;
    host->contactAddress = contactAddress;
    // Calling an empty std::function throws, so the default is put in here and openAddress can
    // call the launcher without a test.
    host->launcher = launcher ? std::move(launcher) : DesktopLauncher(spawnDesktopProgram);
    engine::HostCalls::setRecordLimit(kRecordedHostCalls);

    // Ads, analytics and the services the desktop has no counterpart for: recorded, nothing more.
    const std::pair<const char*, const char*> recorded[] = {
        {"initAdmobBanner", "(Ljava/lang/String;)V"},
        {"initAdmobInterstitial", "(Ljava/lang/String;)V"},
        {"initMogoBanner", "(Ljava/lang/String;I)V"},
        {"initMogoInterstitial", "(Ljava/lang/String;)V"},
        {"initBaiduBanner", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"initBaiduInterstitial", "(Ljava/lang/String;)V"},
        {"showInterstitialAdJNI", "()V"},
        {"showMogoInterstitialAdJNI", "()V"},
        {"showBaiduInterstitialAdJNI", "()V"},
        {"setAdmobViewAdPointType", "(I)V"},
        {"setMogoViewAdPointType", "(I)V"},
        {"showAdmobJNI", "()V"},
        {"hideAdmobJNI", "()V"},
        {"setAdmobVisibleJNI", "(I)V"},
        {"setVisibleAdmobJNI", "(Z)V"},
        {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
        {"sendView", "(Ljava/lang/String;)V"},
        {"buyItem", "(I)V"},
        {"submitScore", "(I)V"},
        {"showLeaderboard", "()V"},
        {"showAlertSpinOver", "()V"},
    };
    for (const auto& [method, signature] : recorded) {
        // The handler runs long after this loop, so it captures its own copy of the name.
        const std::string name = method;
        engine::HostCalls::registerNative(kHostClass, method, signature,
                                          [host, name](const std::vector<engine::HostArgument>& arguments) {
                                              recordCall(*host, name.c_str(), arguments);
                                              return engine::HostResult{};
                                          });
    }

    engine::HostCalls::registerNative(kHostClass, "rateUs", "()V",
                                      [host](const std::vector<engine::HostArgument>&) {
                                          // Recorded before opening, so the call is on file even
                                          // if the address is refused or the launcher fails.
                                          recordCall(*host, "rateUs", {});
                                          openAddress(*host, host->rateUrl);
                                          return engine::HostResult{};
                                      });
    engine::HostCalls::registerNative(
        kHostClass, "contactUs", "(Ljava/lang/String;)V",
        [host](const std::vector<engine::HostArgument>& arguments) {
            recordCall(*host, "contactUs", arguments);
            // '@' and '+' stay readable in the recipient. The subject keeps neither, and its
            // spaces and '&' become "%20" and "%26", so it cannot start another mail field and
            // passes the check against spaces. With an empty contact address the mail opens
            // without a recipient.
            openAddress(*host, "mailto:" + percentEncoded(host->contactAddress, "@+") +
                                   "?subject=" + percentEncoded(contactSubject(firstText(arguments))));
            return engine::HostResult{};
        });
    engine::HostCalls::registerNative(
        kHostClass, "openUrl", "(Ljava/lang/String;)V",
        [host](const std::vector<engine::HostArgument>& arguments) {
            recordCall(*host, "openUrl", arguments);
            // The promoted apps are named by their identifier: open
            // their store page.
            const std::string target = firstText(arguments);
            // Identifiers are tested first, since openAddress would refuse one for lack of a
            // scheme. A full address contains ':' and so never passes as an identifier.
            if (!isAppIdentifier(target)) {
                openAddress(*host, target);
            } else if (const std::string page = storePageOf(*host, target); !page.empty()) {
                openAddress(*host, page);
            } else {
                engine::log("host: no store page for the app %s", target.c_str());
            }
            return engine::HostResult{};
        });
    // Does not go through recordCall, so the menu's constant polling fills neither the log nor the
    // analytics file.
    engine::HostCalls::registerNative(
        kHostClass, "isAppInstalled", "(Ljava/lang/String;)Z",
        [](const std::vector<engine::HostArgument>&) { return engine::HostResult{false}; });
    engine::HostCalls::registerNative(kHostClass, "getAppVersion", "()Ljava/lang/String;",
                                      [](const std::vector<engine::HostArgument>&) {
                                          return engine::HostResult{std::string(REEF_VERSION)};
                                      });
}
