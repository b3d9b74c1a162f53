// Where the system keeps the program and the user's data.
#pragma once

#include <string>

namespace Orvane {

// The folder of the running executable, without a trailing separator.
std::u16string ExecutableFolder();
// The user's local application-data folder, without a trailing separator.
std::u16string LocalAppDataFolder();
bool IsFolder(const std::u16string& path);
// Creates one folder (its parent must exist); true when it was created.
bool CreateOneFolder(const std::u16string& path);
// Creates every missing folder along the path; true when the folder exists afterwards.
bool MakeFolderPath(const std::u16string& path);

}  // namespace Orvane
