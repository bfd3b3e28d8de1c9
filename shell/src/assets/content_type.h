#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvarin {

// The content type of an answer: the body's file signature when it carries a known one, else the path's
// extension, else "text/html". SVG is text that may start with anything, so its extension alone decides.
std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> body) noexcept;

} // namespace tolvarin
