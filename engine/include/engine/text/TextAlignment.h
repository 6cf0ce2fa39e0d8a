#pragma once

namespace engine {

// Where lines sit across the width of a label.
enum class TextAlignment { Left, Center, Right };

// Where the text sits in the height of a label given fixed dimensions.
enum class VerticalTextAlignment { Top, Center, Bottom };

}  // namespace engine
