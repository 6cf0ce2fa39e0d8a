/*
 * Turns a JSON layout description into a tree of live widgets in two passes. The text is parsed
 * and its version checked, then Checker walks the cJSON tree from "root" against tables that list
 * the fields and value kinds of the widget types. Only when that walk returns an empty error does
 * build() walk the same tree, creating widgets and attaching children to their parents. The
 * building helpers read values without testing their types, so they depend on the check having run
 * first. A new field or widget type needs both a table entry and code that applies it.
 */
#include "engine/ui/LayoutReader.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// Layout files are checked whole before anything is built, so a bad file builds nothing (and loads
// no picture) and is reported once.

constexpr int kMaxDepth = 64;

// The kind decides what fieldError() lets through, and so which cJSON member the building code may
// read unchecked: valuestring for Text, Direction and Alignment, valuedouble for Number, Integer
// and Byte.
enum class FieldKind { Number, Integer, Byte, Boolean, Text, Color, Image, Direction, Alignment, Children };

// Keys are matched case-sensitively, and a listed key is optional: checkFields() passes over an
// absent one. A key that is present with JSON null is not absent and fails its kind.
struct Field {
    const char* key;
    FieldKind kind;
};

// Checked for all widget types but not applied to all: createOfType() reads "width" and "height"
// only for plain widgets, Layout, ScrollView and PageView, so on a Button or Label they are
// validated and have no effect. "type" is not listed because check() tests it itself.
const Field kCommonFields[] = {
    {"name", FieldKind::Text},         {"tag", FieldKind::Integer},          {"x", FieldKind::Number},
    {"y", FieldKind::Number},          {"width", FieldKind::Number},         {"height", FieldKind::Number},
    {"anchorX", FieldKind::Number},    {"anchorY", FieldKind::Number},       {"scale", FieldKind::Number},
    {"scaleX", FieldKind::Number},     {"scaleY", FieldKind::Number},        {"rotation", FieldKind::Number},
    {"zOrder", FieldKind::Integer},    {"visible", FieldKind::Boolean},      {"opacity", FieldKind::Byte},
    {"color", FieldKind::Color},       {"touchEnabled", FieldKind::Boolean}, {"enabled", FieldKind::Boolean},
    {"children", FieldKind::Children},
};
// Shared by Layout, ScrollView and PageView, the types that pass through applyLayoutFields().
const Field kLayoutFields[] = {
    {"backgroundColor", FieldKind::Color},
    {"backgroundOpacity", FieldKind::Byte},
    {"backgroundImage", FieldKind::Image},
    {"clipping", FieldKind::Boolean},
};
const Field kImageViewFields[] = {{"image", FieldKind::Image}};
const Field kButtonFields[] = {
    {"normal", FieldKind::Image},         {"pressed", FieldKind::Image},
    {"disabled", FieldKind::Image},       {"title", FieldKind::Text},
    {"titleFontSize", FieldKind::Number}, {"titleFontName", FieldKind::Text},
    {"titleColor", FieldKind::Color},
};
const Field kBitmapLabelFields[] = {
    {"font", FieldKind::Text}, {"text", FieldKind::Text}, {"alignment", FieldKind::Alignment}};
const Field kLabelFields[] = {
    {"text", FieldKind::Text}, {"fontName", FieldKind::Text}, {"fontSize", FieldKind::Number}};
const Field kScrollViewFields[] = {{"direction", FieldKind::Direction},
                                   {"innerWidth", FieldKind::Number},
                                   {"innerHeight", FieldKind::Number}};

// A view of one of the static tables above, which it does not own. A null `fields` marks an unused
// slot, which check() skips.
struct FieldList {
    const Field* fields;
    std::size_t count;
};
// Takes the count from the array's type, so a row added to a table is checked without a change
// anywhere else.
template <std::size_t N>
constexpr FieldList listOf(const Field (&fields)[N]) {
    return {fields, N};
}

struct WidgetKind {
    const char* type;
    FieldList extra[2];  // fields beyond the common ones
};

// ScrollView fills both `extra` slots; a type that needs a third list needs a larger array. A type
// added here without a branch in createOfType() would pass the check and be built as a plain
// Widget.
const WidgetKind kKinds[] = {
    {"Widget", {{nullptr, 0}, {nullptr, 0}}},
    {"Layout", {listOf(kLayoutFields), {nullptr, 0}}},
    {"ImageView", {listOf(kImageViewFields), {nullptr, 0}}},
    {"Button", {listOf(kButtonFields), {nullptr, 0}}},
    {"LabelBMFont", {listOf(kBitmapLabelFields), {nullptr, 0}}},
    {"Label", {listOf(kLabelFields), {nullptr, 0}}},
    {"ScrollView", {listOf(kLayoutFields), listOf(kScrollViewFields)}},
    {"PageView", {listOf(kLayoutFields), {nullptr, 0}}},
};

// The result points into the static table, so it stays valid throughout the check. Null means an
// unknown type, which check() reports with its path.
const WidgetKind* kindNamed(const char* type) {
    for (const WidgetKind& kind : kKinds) {
        if (std::strcmp(kind.type, type) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

// Call this only on a widget that check() has passed: a missing "type" would make the lookup null
// and the dereference crash.
const char* typeOf(const cJSON* object) {
    return cJSON_GetObjectItemCaseSensitive(object, "type")->valuestring;
}

// JSON numbers arrive as doubles, so floor() tells whole values apart: 128 and 128.0 pass, while
// 127.5, -1 and 256 do not. This range keeps the later casts to std::uint8_t lossless.
bool isByte(const cJSON* item) {
    return cJSON_IsNumber(item) && item->valuedouble >= 0 && item->valuedouble <= 255 &&
           std::floor(item->valuedouble) == item->valuedouble;
}

// The alignment a label's "alignment" names, or none for any other word.
std::optional<TextAlignment> alignmentOf(const char* word) {
    if (std::strcmp(word, "left") == 0) {
        return TextAlignment::Left;
    }
    if (std::strcmp(word, "center") == 0) {
        return TextAlignment::Center;
    }
    if (std::strcmp(word, "right") == 0) {
        return TextAlignment::Right;
    }
    return std::nullopt;
}

// Checks one value against its kind; returns what is wrong, or null.
const char* fieldError(const cJSON* item, FieldKind kind) {
    switch (kind) {
        case FieldKind::Number:
            // The isfinite() test matters because a literal such as 1e999 can parse to infinity,
            // which cJSON still counts as a number.
            return cJSON_IsNumber(item) && std::isfinite(item->valuedouble) ? nullptr : "must be a number";
        case FieldKind::Integer:
            // The bound is 2^31, exclusive on both sides, so integerOr() can cast to int without
            // overflow: 2147483647 passes, 2147483648 and -2147483648 do not.
            return cJSON_IsNumber(item) && std::floor(item->valuedouble) == item->valuedouble &&
                           std::fabs(item->valuedouble) < 2147483648.0
                       ? nullptr
                       : "must be an integer";
        case FieldKind::Byte:
            return isByte(item) ? nullptr : "must be an integer from 0 to 255";
        case FieldKind::Boolean:
            return cJSON_IsBool(item) ? nullptr : "must be true or false";
        case FieldKind::Text:
            return cJSON_IsString(item) ? nullptr : "must be a string";
        case FieldKind::Color:
            // Exactly three channels are demanded so that colorOf() can fetch items 0 to 2 without
            // testing for null.
            if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 3) {
                return "must be [red, green, blue]";
            }
            for (const cJSON* channel = item->child; channel; channel = channel->next) {
                if (!isByte(channel)) {
                    return "must be [red, green, blue] with integers from 0 to 255";
                }
            }
            return nullptr;
        case FieldKind::Image: {
            const cJSON* file = cJSON_GetObjectItemCaseSensitive(item, "file");
            const cJSON* frame = cJSON_GetObjectItemCaseSensitive(item, "frame");
            // Comparing the two null tests with != is an exclusive or: one key must be there, but
            // not both. withImage() relies on this when it reads "file" as soon as "frame" is
            // absent.
            const bool one = cJSON_IsObject(item) && ((file != nullptr) != (frame != nullptr));
            return one && cJSON_IsString(file ? file : frame)
                       ? nullptr
                       : "must be {\"file\": name} or {\"frame\": name}";
        }
        case FieldKind::Direction:
            // createOfType() compares only with "horizontal" and takes anything else as vertical,
            // so a misspelled word has to be caught here.
            return cJSON_IsString(item) && (std::strcmp(item->valuestring, "vertical") == 0 ||
                                            std::strcmp(item->valuestring, "horizontal") == 0)
                       ? nullptr
                       : "must be \"vertical\" or \"horizontal\"";
        case FieldKind::Alignment:
            return cJSON_IsString(item) && alignmentOf(item->valuestring)
                       ? nullptr
                       : "must be \"left\", \"center\" or \"right\"";
        // Only the array itself is tested. check() descends into the elements, because it knows
        // their depth and path.
        case FieldKind::Children:
            return cJSON_IsArray(item) ? nullptr : "must be an array of widgets";
    }
    return nullptr;
}

// Stops at the first problem, so the message describes the earliest one in walk order: a widget's
// own fields come before its children. It keeps no state between calls; depth and path travel as
// arguments.
class Checker {
public:
    // Returns an empty text when `widget` and everything under it is valid, else what is wrong.
    std::string check(const cJSON* widget, const std::string& path, int depth) {
        // The root has depth 0, so depths 0 to 64 pass, which makes 65 levels. The limit also
        // bounds the recursion in build(), which has no test of its own.
        if (depth > kMaxDepth) {
            return path + ": widgets nested too deeply";
        }
        if (!cJSON_IsObject(widget)) {
            return path + ": a widget must be an object";
        }
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(widget, "type");
        if (!cJSON_IsString(type)) {
            return path + ": \"type\" is missing or not a string";
        }
        const WidgetKind* kind = kindNamed(type->valuestring);
        if (!kind) {
            return path + ": unknown widget type \"" + type->valuestring + "\"";
        }
        std::string error = checkFields(widget, path, {kCommonFields, std::size(kCommonFields)});
        for (const FieldList& extra : kind->extra) {
            // Once a list has produced an error the remaining lists are skipped, so the first
            // message is not overwritten.
            if (error.empty() && extra.fields) {
                error = checkFields(widget, path, extra);
            }
        }
        if (!error.empty()) {
            return error;
        }
        const cJSON* children = cJSON_GetObjectItemCaseSensitive(widget, "children");
        int index = 0;
        for (const cJSON* child = children ? children->child : nullptr; child; child = child->next, ++index) {
            // The path grows with the walk: the first child of the root's third child is
            // "root.children[2].children[0]".
            const std::string childPath = path + ".children[" + std::to_string(index) + "]";
            error = check(child, childPath, depth + 1);
            if (!error.empty()) {
                return error;
            }
            // This comes after the child's own check, which guarantees that typeOf() finds a
            // string. The exact name is compared, so a ScrollView is refused as a page even though
            // it shares the layout fields.
            if (std::strcmp(kind->type, "PageView") == 0 && std::strcmp(typeOf(child), "Layout") != 0) {
                return childPath + ": every page of a PageView must be a Layout";
            }
        }
        return {};
    }

private:
    // Walks the table rather than the object's members, so a key that no table lists is ignored,
    // not reported. If a key occurs twice, cJSON returns the first match here and again while
    // building, so the value checked is the value used.
    static std::string checkFields(const cJSON* widget, const std::string& path, const FieldList& list) {
        for (std::size_t i = 0; i < list.count; ++i) {
            const cJSON* item = cJSON_GetObjectItemCaseSensitive(widget, list.fields[i].key);
            if (item) {
                if (const char* problem = fieldError(item, list.fields[i].kind)) {
                    return path + ": \"" + list.fields[i].key + "\" " + problem;
                }
            }
        }
        return {};
    }
};

// ---- Building (from a checked document) ----

const cJSON* member(const cJSON* object, const char* key) {
    return cJSON_GetObjectItemCaseSensitive(object, key);
}

// The fallback stands in only for an absent key. valuedouble is read because cJSON's valueint
// would drop the fraction and turn 0.5 into 0.
float numberOr(const cJSON* object, const char* key, float fallback) {
    const cJSON* item = member(object, key);
    return item ? static_cast<float>(item->valuedouble) : fallback;
}

// The cast stays in range because Integer and Byte fields have already passed the bounds in
// fieldError().
int integerOr(const cJSON* object, const char* key, int fallback) {
    const cJSON* item = member(object, key);
    return item ? static_cast<int>(item->valuedouble) : fallback;
}

bool booleanOr(const cJSON* object, const char* key, bool fallback) {
    const cJSON* item = member(object, key);
    return item ? cJSON_IsTrue(item) : fallback;
}

// Returns a copy, so the text does not depend on the cJSON tree, which is freed when
// widgetFromJsonString() returns. An empty string in the file counts as present and replaces the
// fallback.
std::string textOr(const cJSON* object, const char* key, const std::string& fallback) {
    const cJSON* item = member(object, key);
    return item ? item->valuestring : fallback;
}

// valueint is exact here, since isByte() has passed each of the three channels.
Color3B colorOf(const cJSON* item) {
    return {static_cast<std::uint8_t>(cJSON_GetArrayItem(item, 0)->valueint),
            static_cast<std::uint8_t>(cJSON_GetArrayItem(item, 1)->valueint),
            static_cast<std::uint8_t>(cJSON_GetArrayItem(item, 2)->valueint)};
}

// Calls `apply(name, source)` with the picture `key` names, when there is one.
template <typename Apply>
void withImage(const cJSON* object, const char* key, Apply apply) {
    const cJSON* image = member(object, key);
    if (!image) {
        return;
    }
    // The key also decides how the name is to be read: {"frame": "ok"} calls apply("ok", Frame),
    // and {"file": "ok"} calls apply("ok", File).
    const cJSON* frame = member(image, "frame");
    apply(std::string(frame ? frame->valuestring : member(image, "file")->valuestring),
          frame ? ImageSource::Frame : ImageSource::File);
}

// The object's "width" × "height" in points (0 for a missing one).
Size sizeOf(const cJSON* object) {
    return Size(numberOr(object, "width", 0), numberOr(object, "height", 0));
}

// What every kind of layout reads: its size, background and clipping.
void applyLayoutFields(Layout* layout, const cJSON* object) {
    layout->setContentSize(sizeOf(object));
    // The opacity is handed over together with the color, so "backgroundOpacity" without
    // "backgroundColor" changes nothing.
    if (const cJSON* color = member(object, "backgroundColor")) {
        layout->setBackgroundColor(colorOf(color),
                                   static_cast<std::uint8_t>(integerOr(object, "backgroundOpacity", 255)));
    }
    withImage(object, "backgroundImage", [layout](const std::string& name, ImageSource source) {
        layout->setBackgroundImage(name, source);
    });
    // The current state is the fallback because ScrollView and PageView turn clipping on in
    // init(); a file that does not mention it must not turn it off.
    layout->setClippingEnabled(booleanOr(object, "clipping", layout->isClippingEnabled()));
}

// Applies the fields that belong to one type and leaves the common ones to build(). Pictures that
// the file does not name are not loaded, since withImage() then makes no call.
Widget* createOfType(const cJSON* object) {
    const std::string type = typeOf(object);
    if (type == "Layout") {
        Layout* layout = Layout::create();
        applyLayoutFields(layout, object);
        return layout;
    }
    if (type == "ScrollView") {
        ScrollView* view = ScrollView::create();
        applyLayoutFields(view, object);
        view->setDirection(textOr(object, "direction", "vertical") == "horizontal"
                               ? ScrollDirection::Horizontal
                               : ScrollDirection::Vertical);
        // A missing inner size is read as 0 and raised to the view's own size by
        // setInnerContainerSize(), which is why the view's size is applied first. A 300 by 200
        // view with only "innerHeight": 500 gets a 300 by 500 container.
        view->setInnerContainerSize(
            Size(numberOr(object, "innerWidth", 0), numberOr(object, "innerHeight", 0)));
        return view;
    }
    if (type == "PageView") {
        PageView* view = PageView::create();
        applyLayoutFields(view, object);
        return view;
    }
    if (type == "ImageView") {
        ImageView* view = ImageView::create();
        withImage(object, "image",
                  [view](const std::string& name, ImageSource source) { view->loadTexture(name, source); });
        return view;
    }
    if (type == "Button") {
        Button* button = Button::create();
        withImage(object, "normal", [button](const std::string& name, ImageSource source) {
            button->loadTextureNormal(name, source);
        });
        withImage(object, "pressed", [button](const std::string& name, ImageSource source) {
            button->loadTexturePressed(name, source);
        });
        withImage(object, "disabled", [button](const std::string& name, ImageSource source) {
            button->loadTextureDisabled(name, source);
        });
        // With the getters as fallbacks an absent key writes the button's own value back, so the
        // defaults stay in Button and are not repeated here.
        button->setTitleFontSize(numberOr(object, "titleFontSize", button->getTitleFontSize()));
        button->setTitleFontName(textOr(object, "titleFontName", button->getTitleFontName()));
        if (const cJSON* color = member(object, "titleColor")) {
            button->setTitleColor(colorOf(color));
        }
        button->setTitleText(textOr(object, "title", ""));
        return button;
    }
    if (type == "LabelBMFont") {
        LabelBMFontWidget* label = LabelBMFontWidget::create();
        label->setText(textOr(object, "text", ""));
        // The temporary string lives until alignmentOf() has returned, which is enough because the
        // result is a value and not a pointer into the text. An absent key becomes "", which
        // matches no word, so the label keeps its own alignment.
        if (const std::optional<TextAlignment> alignment =
                alignmentOf(textOr(object, "alignment", "").c_str())) {
            label->setAlignment(*alignment);
        }
        const std::string font = textOr(object, "font", "");
        // An absent "font" and an empty one are treated alike: setFntFile() is not called.
        if (!font.empty()) {
            label->setFntFile(font);
        }
        return label;
    }
    if (type == "Label") {
        Label* label = Label::create();
        label->setFontName(textOr(object, "fontName", ""));
        label->setFontSize(numberOr(object, "fontSize", label->getFontSize()));
        label->setText(textOr(object, "text", ""));
        return label;
    }
    // Only "Widget" gets this far, since check() has refused names outside kKinds and the other
    // kinds have returned above.
    Widget* widget = Widget::create();
    widget->setContentSize(sizeOf(object));
    return widget;
}

// Works depth first: a widget receives its own fields, then its children are built complete with
// their subtrees and attached one by one. A PageView therefore has its size before addPage()
// copies that size to the pages.
Widget* build(const cJSON* object) {
    Widget* widget = createOfType(object);
    widget->setName(textOr(object, "name", ""));
    widget->setTag(integerOr(object, "tag", Node::kInvalidTag));
    // An axis left out keeps the anchor that the widget already has, so "anchorX": 0 alone moves
    // only the x anchor.
    widget->setAnchorPoint(Point(numberOr(object, "anchorX", widget->getAnchorPoint().x),
                                 numberOr(object, "anchorY", widget->getAnchorPoint().y)));
    widget->setPosition(numberOr(object, "x", 0), numberOr(object, "y", 0));
    // "scale" is the default for both axes and the single-axis keys override it: "scale": 2 with
    // "scaleY": 3 gives 2 for x and 3 for y.
    const float scale = numberOr(object, "scale", 1);
    widget->setScaleX(numberOr(object, "scaleX", scale));
    widget->setScaleY(numberOr(object, "scaleY", scale));
    widget->setRotation(numberOr(object, "rotation", 0));
    widget->setZOrder(integerOr(object, "zOrder", 0));
    widget->setVisible(booleanOr(object, "visible", true));
    widget->setOpacity(static_cast<std::uint8_t>(integerOr(object, "opacity", 255)));
    if (const cJSON* color = member(object, "color")) {
        widget->setColor(colorOf(color));
    }
    // Falls back to the current state for the same reason as clipping: ScrollView and PageView
    // enable touch in init() and could not be dragged if a missing key meant false.
    widget->setTouchEnabled(booleanOr(object, "touchEnabled", widget->isTouchEnabled()));
    widget->setEnabled(booleanOr(object, "enabled", true));

    auto* pageView = dynamic_cast<PageView*>(widget);
    const cJSON* children = member(object, "children");
    for (const cJSON* child = children ? children->child : nullptr; child; child = child->next) {
        Widget* built = build(child);
        if (pageView) {
            // The cast is unchecked and relies on check() having demanded "Layout" for pages.
            // insertPage() then sets the page's anchor, size and position and adds it at z 0,
            // overriding what the page's own fields said about them.
            pageView->addPage(static_cast<Layout*>(built));
        } else {
            widget->addChild(built);  // z and tag as the child's own fields say
        }
    }
    return widget;
}

}  // namespace

// Passes the file's name on as the source name, so messages about its content can be traced to it.
// The result is null for an absent file, a failed read or refused content.
Widget* LayoutReader::widgetFromJsonFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(filename)) {
        log("UI layout %s: no such file", filename.c_str());
        return nullptr;
    }
    bool ok = false;
    const std::string json = files->getStringFromFile(files->fullPathForFilename(filename), &ok);
    return ok ? widgetFromJsonString(json, filename) : nullptr;  // a failed read has been logged
}

Widget* LayoutReader::widgetFromJsonString(const std::string& json, const std::string& sourceName) {
    const char* end = nullptr;
    // The unique_ptr frees the tree on the early returns too. Passing false lets cJSON stop after
    // the first value without demanding a terminator, and `end` receives the place where it
    // stopped, so that the loop can judge what follows.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> document(
        cJSON_ParseWithLengthOpts(json.data(), json.size(), &end, false), cJSON_Delete);
    // Anything but white space after the document (a zero byte included) means the file is damaged.
    while (document && end < json.data() + json.size() && std::strchr(" \t\r\n", *end) && *end) {
        // strchr() also matches the zero that ends its list, so the loop condition tests *end as
        // well; otherwise a zero byte would pass as white space.
        ++end;
    }
    if (!document || end != json.data() + json.size()) {
        // Both pointers point into the text, so subtracting its start gives an offset. For {"a":1}
        // x the value parses, the loop skips the space, and the message says byte 8, where the x
        // stands.
        const char* at = document ? end : cJSON_GetErrorPtr();
        log("UI layout %s: malformed JSON near byte %lld", sourceName.c_str(),
            static_cast<long long>(at ? at - json.data() : 0));
        return nullptr;
    }
    // cJSON answers a lookup in a non-object with null, and null is not a number, so a document
    // such as [1] ends in the message below.
    const cJSON* version = member(document.get(), "version");
    if (!cJSON_IsObject(document.get()) || !cJSON_IsNumber(version) || version->valuedouble != 1) {
        log("UI layout %s: not a version 1 layout (an object with \"version\": 1 and \"root\")",
            sourceName.c_str());
        return nullptr;
    }
    const cJSON* root = member(document.get(), "root");
    // A missing "root" needs no test of its own: check() receives null and answers that a widget
    // must be an object.
    const std::string error = Checker().check(root, "root", 0);
    if (!error.empty()) {
        log("UI layout %s: %s", sourceName.c_str(), error.c_str());
        return nullptr;
    }
    return build(root);
}

}  // namespace engine
