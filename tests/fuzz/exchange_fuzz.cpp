// The profile and macro exchange files an import reads: any bytes are either
// refused whole or give a file that writes and reads back to the same content.
//
// Input: the bytes of a file the user chose to import.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/macro_exchange_file.h"
#include "files/profile_exchange_file.h"
#include "fuzz/fuzz_check.h"
#include "ui/text.h"

namespace {

using namespace Orvane;

// One folder for the process: the reader takes paths, as an import does. The
// path lives in a plain array, so that it outlasts the static strings when the
// files are removed at exit.
char g_folder[] = "/tmp/orvane-fuzz-exchange-XXXXXX";

const std::string Folder() {
  static const bool made = [] {
    FUZZ_CHECK(mkdtemp(g_folder) != nullptr);
    std::atexit([] {
      for (const char* name : {"/input.xml", "/again.xml", ""}) std::remove((std::string(g_folder) + name).c_str());
    });
    return true;
  }();
  (void)made;
  return g_folder;
}

std::u16string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  std::fclose(file);
  return Velum::Utf8ToUtf16(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = WriteInput("input.xml", data, size);
  const std::u16string again = Velum::Utf8ToUtf16(Folder() + "/again.xml");

  ProfileExchangeFile profile;
  if (profile.Read(input).ok()) {
    FUZZ_CHECK(profile.Write(again).ok());
    ProfileExchangeFile read_back;
    FUZZ_CHECK(read_back.Read(again).ok());
    FUZZ_CHECK(read_back.keys == profile.keys);
    FUZZ_CHECK(read_back.macros == profile.macros);
  } else {
    FUZZ_CHECK(profile.keys.empty() && profile.macros.empty());
  }

  MacroExchangeFile macro;
  if (macro.Read(input).ok()) {
    FUZZ_CHECK(macro.Write(again).ok());
    MacroExchangeFile read_back;
    FUZZ_CHECK(read_back.Read(again).ok());
    FUZZ_CHECK(read_back.macro == macro.macro);
  }
  return 0;
}
