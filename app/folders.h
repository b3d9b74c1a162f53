// The program's folder and the user's data folder.
//
// Paths use "/" here; names from the system's data ("layouts\\%s.xml") are
// appended as they are and resolved by Velum::NativePath at the system call.
#pragma once

#include <string>

#include "platform/system_folders.h"  // MakeFolderPath

namespace Orvane {

// The program folder with a trailing separator: the base of the skin, layout,
// language and driver folders.
std::u16string GetProgramFolder();
// The same folder without the trailing separator (the form config.xml is found by).
std::u16string GetProgramFolderBare();
// The per-user data folder, "<local application data>/<application name> Files/".
std::u16string GetDataFolder();

// Points the program folder elsewhere (tests run from another folder than the
// program's); an empty path restores the shipped files' folder (the
// executable's in the build tree, the share folder of an installation). The
// language files are then read from its "language" folder.
void SetProgramFolder(const std::u16string& folder);

}  // namespace Orvane
