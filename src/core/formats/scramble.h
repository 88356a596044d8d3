#pragma once
// The keyed byte shift that keeps the stored sample list from being read
// at a glance. Not a cipher: it only stops the eye.

#include <functional>
#include <string>
#include <string_view>

namespace corvina {

// Adds the key's bytes to the text's, cycling through the key, wrapping
// from 255 to 1: byte c becomes ((c + k - 1) mod 255) + 1, so no result
// byte is ever 0. Any length. `yield` runs once per byte when given.
std::string ScrambleText(std::string_view text, std::string_view key,
                         const std::function<void()>& yield = {});
// The reverse: gives back every text whose bytes are 1 to 255.
std::string UnscrambleText(std::string_view text, std::string_view key,
                           const std::function<void()>& yield = {});

}  // namespace corvina
