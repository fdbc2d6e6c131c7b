// make-unit's work: what a simulated unit is made of, and how it is made.
//
// Everything make-unit is given is read and checked first (PlanUnit); only
// then is anything written. A new unit is made in a temporary folder beside
// DIR and renamed to DIR when it is whole, so a failure leaves no half-made
// unit. An existing unit (a folder with a unit.conf) keeps what it has:
// unit.conf keeps every key not given again (--conf and --set apply on top
// of it), raw devices keep their contents and sizes unless --raw-size names
// them, and installed/, service.log and the device folders stay as they are.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_unit/index_file_writer.h"

namespace tools {

struct UnitSpec {
  std::string dir;
  std::string conf_file;  // unit.conf lines to start from; empty: the default
  std::vector<std::pair<std::string, std::string>> sets;  // key, value; applied in order
  std::string package;    // copied to ud0/QRT2UPDATE/QRT2UPDAT.ZEP; empty: none
  std::string program;    // copied to ud0/QRT2UPDATE/qrt2swu.self; empty: none
  std::map<std::string, uint64_t> raw_sizes;  // size by raw device name, as given
  IndexSpec index;        // the system index file; none unless asked for
  bool fonts = false;     // the 18 system fonts into sa0:data/font/vyr/
};

// What PlanUnit read and checked: everything MakeUnit writes.
struct UnitPlan {
  bool existing = false;  // DIR is a unit already
  std::string conf_text;  // the unit.conf to write
  bool write_index = false;
  std::vector<uint8_t> index_bytes;
};

// Reads and checks every input; false with a message naming the input and
// the rule for the first that is refused.
[[nodiscard]] bool PlanUnit(const UnitSpec& spec, UnitPlan* plan, std::string* error);

// Plans, then makes or completes the unit. *note says what was kept when the
// unit existed already (empty for a new unit).
[[nodiscard]] bool MakeUnit(const UnitSpec& spec, std::string* error, std::string* note);

// Reads the command line into *spec; false with a message for a bad one.
[[nodiscard]] bool ParseMakeUnitArgs(int argc, const char* const* argv, UnitSpec* spec,
                                     std::string* error);
std::string MakeUnitUsage();

}  // namespace tools
