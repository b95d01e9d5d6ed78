// How a label places its lines inside its box.
#pragma once

namespace tp {

enum class TextHAlignment { Left, Center, Right };
// Top puts the first line at the top of the box; Bottom puts the last line at its foot.
enum class TextVAlignment { Top, Center, Bottom };

}  // namespace tp
