// Where the system keeps the program and the user's data.
#pragma once

#include <string>

namespace Orvane {

// The folder of the running executable, without a trailing separator.
std::u16string ExecutableFolder();
// The folder of the files shipped beside the program (config.xml, layouts,
// languages, skins, the driver tool), without a trailing separator: see
// ProgramFilesFolderFor, for the running executable's folder.
std::u16string ProgramFilesFolder();
// The build tree keeps the shipped files beside the executable; an installed
// program keeps them in its share folder (<prefix>/share/orvane beside
// <prefix>/bin). The executable's folder when it holds config.xml, otherwise
// the installed share folder when that holds it, otherwise the executable's
// folder (missing files are then reported as missing, as before).
std::u16string ProgramFilesFolderFor(const std::u16string& executable_folder);
// The user's local application-data folder, without a trailing separator.
std::u16string LocalAppDataFolder();
bool IsFolder(const std::u16string& path);
// Creates one folder (its parent must exist); true when it was created.
bool CreateOneFolder(const std::u16string& path);
// Creates every missing folder along the path; true when the folder exists afterwards.
bool MakeFolderPath(const std::u16string& path);

}  // namespace Orvane
