// Writing texts from code: every text gets the current language's font with it.
#pragma once

#include <string>

namespace engine {
class Text;
}

/// Sets `value` and the current language's font (the Korean face when no language manager runs).
void SetLocalizedText(engine::Text& text, std::string value);
