#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts a program from an argument vector (argv[0] is looked up on PATH; no shell is involved).
// Returns whether it started.
using DesktopLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Answers the host activity's static methods on the desktop, through the engine's native host registry:
// ads and analytics are written to the log and appended, one JSON object a line, to "analytics.jsonl"
// in `writableDir`; rating, contact mail and links open the desktop's handler ("xdg-open") for http(s)
// and mailto addresses only; a link that is an app identifier ("com.example.app", how the menu's
// promoted app is opened) opens that app's page in the store of the rate address ("...id=");
// isAppInstalled answers false and getAppVersion the build's version.
// The engine's record of host calls (read by state dumps) keeps only the latest calls.
// `launcher` starts the handler; empty means posix_spawnp. `rateUrl` is the store page that rating
// opens and `contactAddress` the recipient of contact mail (may be empty).
void registerDesktopHostMethods(const std::string& writableDir, const std::string& rateUrl,
                                const std::string& contactAddress, DesktopLauncher launcher = {});

// Whether `address` may be handed to the desktop's handler: an http://, https:// or mailto: address
// (scheme in any letter case) without control characters or spaces, of at most 4096 bytes.
bool isOpenableDesktopAddress(const std::string& address);

// Starts `argv` with posix_spawnp and reaps it in the background; false (and a log line) when it
// cannot be started.
bool spawnDesktopProgram(const std::vector<std::string>& argv);
