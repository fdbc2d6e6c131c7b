// The readable description of an update package that make-package reads
// (the format is in tools/make_package/FORMAT.md).
//
// Every number is checked against the range of the field it fills, and every
// size before anything is allocated for it, so a description either builds
// the package it says or is refused with one message naming the line and the
// rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_package/zep_builder.h"

namespace tools {

// The largest align, misalign and records_offset.
inline constexpr uint64_t kMaxSegmentPlacement = uint64_t{1} << 20;

// How large a description may make a segment's data and the whole package
// (the package is built in memory).
struct DescriptionLimits {
  uint64_t segment_data = uint64_t{1} << 30;
  uint64_t package = uint64_t{2} << 30;
};

// Reads a description into *builder. False with "line N: ..." in *error for
// the first refused line; lines that are taken but worth a word (no header)
// add a message to *warnings when it is given.
[[nodiscard]] bool ParseZepDescription(const std::string& text, const std::string& base_dir,
                                       ZepBuilder* builder, std::string* error,
                                       std::vector<std::string>* warnings = nullptr,
                                       const DescriptionLimits& limits = DescriptionLimits());

}  // namespace tools
