// make-unit's work: what a new simulated unit is made of, and the steps that
// make it. Each step answers true, or false with a message in *error.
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
  std::string conf_file;  // the unit.conf to start from; empty: the default
  std::vector<std::pair<std::string, std::string>> sets;  // key, value; applied in order
  std::string package;    // copied to ud0/QRT2UPDATE/QRT2UPDAT.ZEP; empty: none
  std::string program;    // copied to ud0/QRT2UPDATE/qrt2swu.self; empty: none
  std::map<std::string, uint64_t> raw_sizes;  // size overrides by raw device name
  IndexSpec index;        // the system index file; none unless asked for
  bool fonts = false;     // the 18 system fonts into sa0:data/font/vyr/
};

// The device folders, sdstor0/, installed/ and ud0/QRT2UPDATE/.
[[nodiscard]] bool CreateUnitFolders(const UnitSpec& spec, std::string* error);
// unit.conf: the given file or the default, with the --set values applied.
[[nodiscard]] bool WriteUnitConf(const UnitSpec& spec, std::string* error);
// The raw devices as sparse files of their sizes (an existing one is resized).
[[nodiscard]] bool CreateRawDevices(const UnitSpec& spec, std::string* error);
// The package and the program file into the update folder.
[[nodiscard]] bool CopyUpdateFiles(const UnitSpec& spec, std::string* error);

// vs0/kis/etc/index.dat when the unit description asks for one (after unit.conf).
[[nodiscard]] bool WriteUnitIndexFile(const UnitSpec& spec, std::string* error);

// All steps in order.
[[nodiscard]] bool MakeUnit(const UnitSpec& spec, std::string* error);

// Reads the command line into *spec; false with a message for a bad one.
[[nodiscard]] bool ParseMakeUnitArgs(int argc, const char* const* argv, UnitSpec* spec,
                                     std::string* error);
std::string MakeUnitUsage();

}  // namespace tools
