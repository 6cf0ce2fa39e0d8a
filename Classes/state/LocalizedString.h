#pragma once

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

// Forgets every cached entry, so the next lookup reads the language file again.
void clearCache();

// The bitmap-font file named by the font key `fontKey` ("FontNameContent", "FontNameBtn", ...) in the
// current language, with the resource suffix: the language's base name through VariableCell.
std::string fontFile(const char* fontKey);

}  // namespace localized
