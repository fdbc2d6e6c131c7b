// Reads the frame probe's file (QRT_FRAME_PROBE) back into blocks, one per
// frame whose shown content changed: the texts with their rectangles, the
// bars, the dialogs and their buttons, and how many frames the display had
// shown when the block was written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace updater::probe_read {

// The progress page's messages as the probe writes them.
inline constexpr char kSystemMessage[] =
    "Installing the system software...\\nDo not power off this system during installation.\\n"
    "After the installation is complete, this system will restart automatically to complete the "
    "update.";
inline constexpr char kFirmwareMessage[] =
    "Installing the firmware...\\nDo not power off this system during installation.\\nAfter the "
    "installation is complete, this system will restart automatically to complete the update.";

// A rectangle as the probe writes it: pixels, top-left origin.
struct ProbeRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const ProbeRect&) const = default;
};

struct ProbeText {
  uint32_t id = 0;
  ProbeRect rect;
  float alpha = 0.0f;
  std::string text;  // escaped as the probe writes it
};

// A dialog's button: its rectangle and its label.
struct ProbeButton {
  uint32_t id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string label;

  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

struct ProbeFrame {
  uint64_t number = 0;
  uint64_t time_us = 0;
  // Frames the display had shown: with the PNG sink the last file then
  // written was frame-<shown>.png.
  int shown = -1;
  std::vector<ProbeText> texts;
  std::vector<float> bars;
  std::vector<uint32_t> dialogs;
  std::vector<ProbeButton> buttons;

  const ProbeText* TextEntry(uint32_t id) const {
    for (const ProbeText& text : texts) {
      if (text.id == id) return &text;
    }
    return nullptr;
  }
  const std::string* Text(uint32_t id) const {
    const ProbeText* entry = TextEntry(id);
    return entry != nullptr ? &entry->text : nullptr;
  }
};

// The quoted tail of a probe line (its last character is the closing
// quote).
inline std::string QuotedTail(const std::string& line) {
  const size_t quote = line.find('"');
  if (quote == std::string::npos || line.size() < quote + 2) return "";
  return line.substr(quote + 1, line.size() - quote - 2);
}

inline std::vector<ProbeFrame> ParseProbe(const std::string& probe) {
  std::vector<ProbeFrame> frames;
  std::istringstream in(probe);
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long a = 0;
    unsigned long long b = 0;
    int shown = -1;
    unsigned id = 0;
    float value = 0.0f;
    if (std::sscanf(line.c_str(), "frame %llu %llu %d", &a, &b, &shown) >= 2) {
      frames.emplace_back();
      frames.back().number = a;
      frames.back().time_us = b;
      frames.back().shown = shown;
    } else if (frames.empty()) {
      continue;
    } else if (ProbeText text;
               std::sscanf(line.c_str(), "text %x %d %d %d %d %f", &text.id, &text.rect.x,
                           &text.rect.y, &text.rect.width, &text.rect.height, &text.alpha) == 6) {
      text.text = QuotedTail(line);
      frames.back().texts.push_back(text);
    } else if (std::sscanf(line.c_str(), "bar %x %f", &id, &value) == 2) {
      frames.back().bars.push_back(value);
    } else if (std::sscanf(line.c_str(), "dialog %x", &id) == 1) {
      frames.back().dialogs.push_back(id);
    } else if (ProbeButton button;
               std::sscanf(line.c_str(), "button %x %d %d %d %d", &button.id, &button.x, &button.y,
                           &button.width, &button.height) == 5) {
      button.label = QuotedTail(line);
      frames.back().buttons.push_back(button);
    }
  }
  return frames;
}

// The index of the first frame that passes `test`, or -1.
template <typename Test>
int FirstFrame(const std::vector<ProbeFrame>& frames, Test test) {
  for (size_t i = 0; i < frames.size(); ++i) {
    if (test(frames[i])) return static_cast<int>(i);
  }
  return -1;
}

inline bool ShowsText(const ProbeFrame& frame, const std::string& part) {
  for (const ProbeText& entry : frame.texts) {
    if (entry.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// The blocks whose picture reached the screen: each one after which the
// display showed a frame more (the next block counts more frames shown). A
// run whose display shows nothing describes its pages all the same, with a
// count that never grows: none of its blocks reached the screen.
inline std::vector<const ProbeFrame*> FramesOnScreen(const std::vector<ProbeFrame>& frames) {
  std::vector<const ProbeFrame*> shown;
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    if (frames[i + 1].shown > frames[i].shown) shown.push_back(&frames[i]);
  }
  return shown;
}

// The pages that reached the screen, in order, each as the text widgets
// (id and the string first seen) that reached it first together: a page
// brings its texts with its first frame on screen. A text without a string
// counts as not shown.
inline std::vector<std::map<uint32_t, std::string>> PagesOnScreen(
    const std::vector<ProbeFrame>& frames) {
  std::vector<std::map<uint32_t, std::string>> pages;
  std::set<uint32_t> seen;
  for (const ProbeFrame* frame : FramesOnScreen(frames)) {
    std::map<uint32_t, std::string> page;
    for (const ProbeText& text : frame->texts) {
      if (!text.text.empty() && seen.insert(text.id).second) page[text.id] = text.text;
    }
    if (!page.empty()) pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace updater::probe_read
