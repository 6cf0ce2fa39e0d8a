#pragma once

#include <initializer_list>
#include <string>

// The text of `key` in the current language's string file ("Localized_en", "Localized_zh" or
// "Localized_jp", by VariableCell's language), or `key` itself when the file has no entry for it.
// The file is read on the first call and kept for the rest of the process; the returned text stays
// valid as long. `comment` is not used. Main thread only.
const char* LocalizedString(const char* key, const char* comment);

namespace localized {

// The string file of a language code: 1 (Chinese) "Localized_zh", 9 (Japanese) "Localized_jp",
// any other "Localized_en".
const char* fileNameForLanguage(int language);

// Cuts one line of a string file into its key and value. False when the line is not an entry: it
// has no "=", or it holds a comment mark ("/*", "//", "*/") anywhere.
bool parseEntryLine(const std::string& line, std::string& key, std::string& value);

// Forgets every cached entry, so the next lookup reads the language file again (and a refused format
// text is reported again).
void clearCache();

// The text of `key` with its integer placeholders filled from `values` in order. The language file's
// text is used only when its placeholders are exactly as many "%d" (or "%i") as `values` and nothing
// else but "%%": a text with any other conversion, or another count, would show garbage or worse, so
// the game's own text of that key in the current language stands in, with one log line per key.
// Keys with a placeholder: "Stage", "Target", "Bonus", "Remain", "Blocks", "NoCoin", "UsePoint".
std::string formatInts(const char* key, std::initializer_list<int> values);

// Whether `text` holds exactly `count` integer placeholders and no other printf conversion.
bool hasIntPlaceholders(const std::string& text, std::size_t count);

// The bitmap-font file named by the font key `fontKey` ("FontNameContent", "FontNameBtn", ...) in the
// current language, with the resource suffix: the language's base name through VariableCell.
std::string fontFile(const char* fontKey);

}  // namespace localized
