// The version rules of the update checks: which server answers count as a
// version, how two software versions compare, and how the keyboard's
// firmware number compares with the server's.
#pragma once

#include <optional>
#include <string>

namespace Orvane {

// Compares two dotted versions:
//
// | result | when                                                         |
// |--------|--------------------------------------------------------------|
// | 2      | the texts have a different number of parts                   |
// | 1      | at the first differing part, the local one is smaller        |
// | -1     | at the first differing part, the local one is larger         |
// | 0      | every part is equal                                          |
//
// Parts are read as decimal integers from their leading digits (none: 0).
// An update is taken at 1 or more, so a remote version with another number
// of parts always counts as newer.
int CompareVersions(const std::u16string& local, const std::u16string& remote);

// The server's answer as a version, or nothing when it is not one: surrounding
// white space (a trailing line end) is dropped; what remains must have 1 to
// kMaxVersionLength characters, each a letter, a digit or one of ". - _ +",
// since it becomes part of a file name and an address.
inline constexpr size_t kMaxVersionLength = 10;
std::optional<std::u16string> AcceptVersionText(const std::u16string& answer);

// The keyboard's firmware version as the server numbers it: the hexadecimal
// digits read as a decimal number (0x105 gives 105; 0xFD00 gives "fd00",
// which reads as 0).
long long FirmwareNumber(int device_version);

// Whether the server's firmware (decimal text) is newer than the keyboard's;
// a version that could not be read (negative) is never older.
bool IsNewerFirmware(int device_version, const std::u16string& remote);

}  // namespace Orvane
