/*
 * Turns XML property lists into trees of Dictionary, Array and String objects, and such trees back
 * into XML. When reading, pugixml builds the document with its escapes left in place, and Reader
 * then walks it recursively; a fault at any level drops the whole result, so callers get a full
 * tree or null and a log line. When writing, Writer appends to one string and stops at the first
 * value it cannot express, and a file is touched only after the whole tree has been turned into
 * text. Both directions share the nesting limit and the test for allowed characters.
 */
#include "engine/data/PropertyList.h"

#include <pugixml.hpp>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 256;

// The bytes a written text carries as they stand: printable ASCII but the three markup characters,
// tab and line feed. A table, since every byte of every text is looked up.
constexpr std::array<bool, 256> plainTextBytes() {
    // Starts with all entries false, so carriage return, DEL and the bytes from 0x80 up stay false
    // and take the slower path in appendEscaped, which decodes and checks them.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7f; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '<' && c != '>' && c != '&';
    }
    plain['\t'] = true;
    plain['\n'] = true;
    return plain;
}
constexpr std::array<bool, 256> kPlainTextBytes = plainTextBytes();

// XML's own four white space characters, whatever the C locale says; a form feed or a no-break
// space counts as text.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Text of nothing but white space comes back empty, which the boolean elements rely on and the
// number checks refuse.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isXmlSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isXmlSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Does not check its input: the caller must have passed `code` through isXmlChar, which keeps out
// surrogates and values past 0x10FFFF. For example 0xE9 takes the two-byte branch and becomes C3
// A9.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whether `code` is a character XML 1.0 allows in a document.
bool isXmlChar(unsigned long code) {
    // Leaves out NUL and the other control characters, the surrogates, 0xFFFE and 0xFFFF. Reader
    // applies it to character references and Writer to text, so neither lets through a code the
    // other would refuse.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Decodes the next UTF-8 sequence at `text[at]`; returns its length, or 0 when it is not valid UTF-8.
std::size_t decodeUtf8(const std::string& text, std::size_t at, unsigned long& code) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and fail
    // the comparisons below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // `at` must be inside the text, as the loop in appendEscaped ensures.
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned long minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; checking here keeps the loop below
    // within bounds.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Each length has a smallest code, so a character has just one accepted spelling: C0 80
    // decodes to 0, which is below 0x80, and is refused as overlong.
    return code < minimum || surrogate || code > 0x10FFFF ? 0 : length;
}

// Resolves the five predefined entities and character references. Any other entity reference is an
// error: nothing is ever expanded from a declaration.
bool unescapeXml(const char* text, std::string& out) {
    // The names include the semicolon, so "&lt" without one matches nothing and is an error.
    static const struct {
        const char* name;
        char value;
    } kPredefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    // One pass, and what was produced is not looked at again: "&amp;lt;" gives the text "&lt;",
    // not "<". Output is appended to `out`, which may hold part of the text when this returns
    // false.
    for (const char* p = text; *p;) {
        if (*p != '&') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '#') {
            // Reading p[1] is within the string even if it ends after the '#', since it is then
            // the terminating zero.
            const bool hex = p[1] == 'x';
            char* end = nullptr;
            const unsigned long code = std::strtoul(p + (hex ? 2 : 1), &end, hex ? 16 : 10);
            // Refuses a reference with no digits, one without its semicolon, and one naming a
            // character XML does not allow. A number too large for strtoul comes back as its
            // maximum, which isXmlChar refuses too.
            if (end == p + (hex ? 2 : 1) || *end != ';' || !isXmlChar(code)) {
                return false;
            }
            appendUtf8(out, code);
            p = end + 1;
            continue;
        }
        bool known = false;
        for (const auto& entity : kPredefined) {
            const std::size_t length = std::strlen(entity.name);
            if (std::strncmp(p, entity.name, length) == 0) {
                out += entity.value;
                p += length;
                known = true;
                break;
            }
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// Walks one parsed document. A null result means failure, and the method that found the fault has
// already logged it, so callers just pass the null upwards without a second log line.
class Reader {
public:
    explicit Reader(const std::string& sourceName) : sourceName_(sourceName) {}

    RefPtr<Ref> readDocument(const pugi::xml_document& document) {
        pugi::xml_node root;
        for (pugi::xml_node node : document.children()) {
            if (node.type() == pugi::node_doctype) {
                // The node's value holds the DOCTYPE with its internal subset, where entities
                // would be declared; a DOCTYPE that declares none is accepted and otherwise
                // ignored.
                if (std::strstr(node.value(), "<!ENTITY")) {
                    return fail("declares entities, which are not read");
                }
            } else if (node.type() == pugi::node_element) {
                if (root) {
                    return fail("has more than one root element");
                }
                root = node;
            }
        }
        if (!root || std::strcmp(root.name(), "plist") != 0) {
            return fail("is not a property list");
        }
        pugi::xml_node value;
        if (!singleElementChild(root, value)) {
            return fail("<plist> must hold exactly one value");
        }
        return readValue(value, 0);
    }

    // Returns null so that a reader method can log and give up in a single return statement.
    RefPtr<Ref> fail(const char* reason) {
        log("property list %s: %s", sourceName_.c_str(), reason);
        return {};
    }

private:
    // Text and CDATA children are allowed in containers only when they are white space.
    static bool isBlank(const pugi::xml_node& node) {
        for (const char* p = node.value(); *p; ++p) {
            if (!isXmlSpace(*p)) {
                return false;
            }
        }
        return true;
    }

    // `only` must come in as a null node, since that is how a second element is noticed. It may be
    // set even when the result is false, so use it only on true.
    static bool singleElementChild(const pugi::xml_node& parent, pugi::xml_node& only) {
        for (pugi::xml_node child : parent.children()) {
            if (child.type() == pugi::node_element) {
                if (only) {
                    return false;
                }
                only = child;
            } else if (!isBlank(child)) {
                return false;
            }
        }
        return static_cast<bool>(only);
    }

    // The text of an element that may hold only text: escapes resolved, CDATA taken as it stands.
    bool textOf(const pugi::xml_node& element, std::string& text) {
        // Appends, so the caller passes an empty string. Text may come in several nodes:
        // a<![CDATA[<b>]]>&amp; is three, which join to "a<b>&". A child element makes it fail.
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_pcdata) {
                if (!unescapeXml(child.value(), text)) {
                    return false;
                }
            } else if (child.type() == pugi::node_cdata) {
                text += child.value();
            } else {
                return false;
            }
        }
        return true;
    }

    RefPtr<Ref> readValue(const pugi::xml_node& element, int depth) {
        // The root value is at depth 0, so a value at depth 256 is still read and one at 257 is
        // not. Writer counts the same way, so its nesting can be read back.
        if (depth > kMaxDepth) {
            return fail("is nested too deeply");
        }
        const std::string name = element.name();
        // Containers are dealt with before textOf is called, because it refuses child elements.
        if (name == "dict") {
            return readDictionary(element, depth);
        }
        if (name == "array") {
            return readArray(element, depth);
        }
        std::string text;
        if (!textOf(element, text)) {
            return fail("has a value with bad content or an unknown entity");
        }
        if (name == "string") {
            return String::create(text);
        }
        if (name == "integer") {
            // The number is checked but kept as text, so its length is not bound by the range of
            // an integer type.
            return isInteger(trimmed(text)) ? String::createOfKind(String::Kind::Integer, trimmed(text))
                                            : fail("has a malformed <integer>");
        }
        if (name == "real") {
            return isReal(trimmed(text)) ? String::createOfKind(String::Kind::Real, trimmed(text))
                                         : fail("has a malformed <real>");
        }
        if (name == "true" || name == "false") {
            return trimmed(text).empty() ? String::createBoolean(name == "true")
                                         : fail("has text in a boolean");
        }
        // Dates and data have no kind of their own here: both become strings made by
        // String::create. A date's form is not checked, and data loses its white space but is not
        // decoded.
        if (name == "date") {
            return String::create(trimmed(text));
        }
        if (name == "data") {
            std::string compact;
            for (char c : text) {
                if (!isXmlSpace(c)) {
                    compact += c;
                }
            }
            return String::create(compact);
        }
        log("property list %s: unknown element <%s>", sourceName_.c_str(), name.c_str());
        return {};
    }

    // Entries are a flat run of keys and values, so haveKey tells which of the two the next
    // element must be. An empty <key> is accepted.
    RefPtr<Ref> readDictionary(const pugi::xml_node& element, int depth) {
        Dictionary* dictionary = Dictionary::create();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!isBlank(child)) {
                    return fail("has text between dictionary entries");
                }
                continue;
            }
            if (!haveKey) {
                // Needed because textOf appends; without it the second key would begin with the
                // first.
                key.clear();
                if (std::strcmp(child.name(), "key") != 0 || !textOf(child, key)) {
                    return fail("has a dictionary entry without a proper <key>");
                }
                haveKey = true;
                continue;
            }
            RefPtr<Ref> value = readValue(child, depth + 1);
            if (!value) {
                return {};
            }
            // A repeated key is not refused here; what happens to the earlier value is up to
            // setObject.
            dictionary->setObject(value, key);
            haveKey = false;
        }
        // The run ended on a key, as with an odd number of elements.
        if (haveKey) {
            return fail("has a <key> without a value");
        }
        return dictionary;
    }

    RefPtr<Ref> readArray(const pugi::xml_node& element, int depth) {
        Array* array = Array::create();
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!isBlank(child)) {
                    return fail("has text between array elements");
                }
                continue;
            }
            // One bad element gives up the whole array, rather than leaving a gap that would shift
            // the later indexes.
            RefPtr<Ref> value = readValue(child, depth + 1);
            if (!value) {
                return {};
            }
            array->addObject(value);
        }
        return array;
    }

    // Takes an optional sign, an optional 0x or 0X, and then at least one digit: "-0x1F" and "+7"
    // pass, while "", "-", "0x" and "12a" do not.
    static bool isInteger(const std::string& text) {
        std::size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        const bool hex = text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0;
        at += hex ? 2 : 0;
        if (at == text.size()) {
            return false;
        }
        for (; at < text.size(); ++at) {
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(text[at]))
                      : std::isdigit(static_cast<unsigned char>(text[at])))) {
                return false;
            }
        }
        return true;
    }

    static bool isReal(const std::string& text) {
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        // strtod must have used the whole text: "1e3" passes, but "1.5x" stops at the x. Empty
        // text needs its own test, since there the end and the start are the same place.
        return !text.empty() && end == text.c_str() + text.size();
    }

    // A reference, so the name given to the constructor must outlive the reader.
    const std::string& sourceName_;
};

// Builds the XML in the caller's string as it goes. When a method returns false, `error` says why
// and the string holds an unfinished document, which the caller must not use.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    bool writeDocument(const Ref* root) {
        // Assigns rather than appends, so whatever the string held before is replaced.
        out_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
        if (!writeValue(root, 0)) {
            return false;
        }
        out_ += "</plist>\n";
        return true;
    }

    // Worded to follow "it holds" in the log lines of serialize and writeFile.
    std::string error;

private:
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth), '\t'); }

    bool writeValue(const Ref* value, int depth) {
        if (depth > kMaxDepth) {
            error = "values nested too deeply";
            return false;
        }
        // Strings first: nearly every value is one.
        if (const auto* string = dynamic_cast<const String*>(value)) {
            return writeScalar(*string, depth);
        }
        if (const auto* dictionary = dynamic_cast<const Dictionary*>(value)) {
            return writeDictionary(*dictionary, depth);
        }
        if (const auto* array = dynamic_cast<const Array*>(value)) {
            return writeArray(*array, depth);
        }
        // A null value reaches this point because dynamic_cast of a null pointer gives null for
        // all three types.
        error = value ? "an object that is not a dictionary, array or string" : "a null value";
        return false;
    }

    bool writeDictionary(const Dictionary& dictionary, int depth) {
        indent(depth);
        if (dictionary.count() == 0) {
            out_ += "<dict/>\n";
            return true;
        }
        out_ += "<dict>\n";
        for (const Dictionary::Entry& entry : dictionary) {
            indent(depth + 1);
            // The key passes through the same escaping and checks as a value, so a key with
            // invalid text fails the document. Each value indents itself, one level deeper than
            // the <dict>.
            if (!writeElement("key", entry.key) || !writeValue(entry.value.get(), depth + 1)) {
                return false;
            }
        }
        indent(depth);
        out_ += "</dict>\n";
        return true;
    }

    // Elements keep the array's order, and an element that cannot be written fails the whole
    // array.
    bool writeArray(const Array& array, int depth) {
        indent(depth);
        if (array.count() == 0) {
            out_ += "<array/>\n";
            return true;
        }
        out_ += "<array>\n";
        for (Ref* element : array) {
            if (!writeValue(element, depth + 1)) {
                return false;
            }
        }
        indent(depth);
        out_ += "</array>\n";
        return true;
    }

    bool writeScalar(const String& string, int depth) {
        indent(depth);
        // The kind chooses the element, so a number read as <integer> goes out as <integer> and
        // not as <string>.
        switch (string.kind()) {
            case String::Kind::Boolean:
                out_ += string.boolValue() ? "<true/>\n" : "<false/>\n";
                return true;
            case String::Kind::Integer:
                return writeElement("integer", string.getString());
            case String::Kind::Real:
                return writeElement("real", string.getString());
            case String::Kind::Text:
                break;
        }
        return writeElement("string", string.getString());
    }

    // Adds no white space inside the tags, since it would become part of the text when read back.
    // The name is written unescaped and must be a valid tag; the callers here pass fixed ones.
    bool writeElement(const char* name, const std::string& text) {
        out_ += '<';
        out_ += name;
        out_ += '>';
        if (!appendEscaped(text)) {
            return false;
        }
        out_ += "</";
        out_ += name;
        out_ += ">\n";
        return true;
    }

    // Alternates between copying plain runs and handling one character at a time: "a<b" appends
    // "a", then "&lt;", then "b". Invalid text stops it midway, with the earlier part already in
    // the output.
    bool appendEscaped(const std::string& text) {
        // The bytes index a table of 256 entries, so they must be unsigned: a negative char would
        // reach outside it.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        for (std::size_t at = 0; at < size;) {
            // Runs of printable ASCII that need no escape (all of an enciphered text) go in one append.
            std::size_t plainEnd = at;
            while (plainEnd < size && kPlainTextBytes[bytes[plainEnd]]) {
                ++plainEnd;
            }
            if (plainEnd > at) {
                out_.append(text, at, plainEnd - at);
                at = plainEnd;
                continue;
            }
            unsigned long code = 0;
            const std::size_t length = decodeUtf8(text, at, code);
            if (length == 0) {
                error = "text that is not valid UTF-8";
                return false;
            }
            if (!isXmlChar(code)) {
                error = "text with a control character XML cannot carry";
                return false;
            }
            switch (code) {
                case '<':
                    out_ += "&lt;";
                    break;
                case '>':
                    out_ += "&gt;";
                    break;
                case '&':
                    out_ += "&amp;";
                    break;
                // A raw carriage return would come back as a line feed: XML normalises line ends.
                case '\r':
                    out_ += "&#13;";
                    break;
                default:
                    // Characters beyond ASCII, and DEL, are copied with their original bytes, as
                    // they were found valid.
                    out_.append(text, at, length);
            }
            // The length is that of the source character, not of the escape written for it: one
            // byte for '<', though "&lt;" has four.
            at += length;
        }
        return true;
    }

    std::string& out_;
};

}  // namespace

RefPtr<Ref> PropertyList::parse(const std::string& xml, const std::string& sourceName) {
    Reader reader(sourceName);
    pugi::xml_document document;
    // Escapes are resolved by the reader itself so that an undeclared entity is an error; the DOCTYPE
    // is kept only to refuse entity declarations.
    const unsigned int options =
        pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_doctype;
    // Keeping white space text preserves a <string> of only spaces, and also means the line breaks
    // between elements reach Reader, which skips them with isBlank. The encoding is fixed as UTF-8
    // rather than guessed from the bytes.
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    if (!result) {
        log("property list %s: malformed XML at byte %lld (%s)", sourceName.c_str(),
            static_cast<long long>(result.offset), result.description());
        return {};
    }
    return reader.readDocument(document);
}

// Each failure gets its own log line and a null result, and a file longer than mostBytes is
// refused, not cut. The path doubles as the source name in parse's messages.
RefPtr<Ref> PropertyList::readFile(const std::string& path, std::size_t mostBytes) {
    std::string xml;
    int error = 0;
    switch (FileUtils::getInstance()->readFile(path, xml, mostBytes, &error)) {
        case FileUtils::ReadResult::Missing:
            log("property list %s: no such file", path.c_str());
            return {};
        case FileUtils::ReadResult::Unreadable:
            log("property list %s: cannot be read (%s)", path.c_str(), std::strerror(error));
            return {};
        case FileUtils::ReadResult::TooLarge:
            log("property list %s: longer than %zu bytes", path.c_str(), mostBytes);
            return {};
        case FileUtils::ReadResult::Read:
            break;
    }
    return parse(xml, path);
}

bool PropertyList::serialize(const Ref* root, std::string& xml) {
    Writer writer(xml);
    if (!writer.writeDocument(root)) {
        log("property list: cannot be written: it holds %s", writer.error.c_str());
        // Drops the unfinished document, so on failure the caller finds an empty string, not its
        // former content.
        xml.clear();
        return false;
    }
    return true;
}

bool PropertyList::writeFile(const Ref* root, const std::string& path) {
    std::string xml;
    Writer writer(xml);
    // The whole text is made before the file is touched, so a tree that cannot be written leaves
    // an existing file as it was.
    if (!writer.writeDocument(root)) {
        log("property list %s: not written: it holds %s", path.c_str(), writer.error.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeFileAtomically(path, xml);
}

}  // namespace engine
