// A tag as an SVG document, in mm, its text naming DejaVu Sans: what palvenor-calc writes to a
// file and the page offers, from the same placement.
#pragma once

#include <string>

#include "tags/layout.h"

namespace palvenor::tags {

std::string TagSvg(const Placement& placement);

// The file of the tag numbered `number` (from 1): "-N" before the extension.
std::string NumberedPath(const std::string& path, unsigned long long number);

}  // namespace palvenor::tags
