// WriteXlsx and WriteYearXlsx for the programs: the writers themselves live
// in ecocalc-xlsx.so.
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "report/report_text.h"
#include "report/report_writers.h"
#include "report/xlsx_module.h"
#include "report/year_writers.h"

namespace eco::report {
namespace {

template <typename Entry>
struct Module {
  Entry entry = nullptr;
  std::string problem;  // why it could not be loaded
};

// libcrypto, which libxlsxwriter needs (for a digest of images this program
// never inserts), binds thousands of symbols when loaded; loaded first on
// its own, it looks them up in itself and the C library before the tens of
// libraries of a Qt program, a third of the module's load, and the module
// then finds it loaded. Only libcrypto's own lookups change: the module and
// its other libraries still see the process's libraries first, and so any
// preloaded library. A sanitizer's runtime refuses this flag.
#ifndef ECOCALC_SANITIZED
constexpr const char* kSelfBoundFirst = "libcrypto.so.3";
#endif

// Beside the program (the build tree, the tests) or in its helper directory
// (installed). Loaded once and kept for the life of the process.
template <typename Entry>
Module<Entry> Load(const char* name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string problem = "cannot find " + std::string(kEcocalcXlsxModule);
#ifndef ECOCALC_SANITIZED
  // Kept for the life of the process, as the module is; if missing, the
  // module's own load says so.
  ::dlopen(kSelfBoundFirst, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
#endif
  for (const char* dir : {".", ECOCALC_REPORT_HELPER_DIR}) {
    const std::filesystem::path module = (self.parent_path() / dir / kEcocalcXlsxModule).lexically_normal();
    if (!std::filesystem::exists(module, ec)) continue;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      problem = ::dlerror();
      continue;
    }
    if (void* entry = ::dlsym(handle, name)) return {reinterpret_cast<Entry>(entry), {}};
    problem = ::dlerror();
    ::dlclose(handle);
  }
  return {nullptr, "the XLSX writer cannot be loaded: " + problem};
}

// Calls the module's entry for `report`.
template <typename Entry, typename Model>
void Write(const Module<Entry>& module, const Model& report, const std::string& path) {
  if (module.entry == nullptr) ThrowCannotCreate(path, module.problem);
  std::string russian, english;
  if (!module.entry(&report, &path, &russian, &english)) throw EReportError(russian, english);
}

const Module<decltype(&ecocalc_write_xlsx)>& PeriodModule() {
  static const auto module = Load<decltype(&ecocalc_write_xlsx)>(kEcocalcXlsxEntry);
  return module;
}

const Module<decltype(&ecocalc_write_year_xlsx)>& YearModule() {
  static const auto module = Load<decltype(&ecocalc_write_year_xlsx)>(kEcocalcYearXlsxEntry);
  return module;
}

}  // namespace

void PreloadXlsxModule() {
  PeriodModule();
  YearModule();
}

void WriteXlsx(const Report& report, const std::string& path) { Write(PeriodModule(), report, path); }

void WriteYearXlsx(const YearReport& report, const std::string& path) { Write(YearModule(), report, path); }

}  // namespace eco::report
