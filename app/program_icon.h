// The program's icon ("Orvane.ico" of the skin) as a picture.
//
// Its images are PNG-compressed, which the system's ICO decoder does not
// read, so the largest image of the icon directory is taken out here and
// decoded on its own. Threads: any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

// The bytes of the largest image of an ICO file's directory (a PNG here);
// the bytes themselves when they are not an icon directory; empty when an
// entry lies outside the data.
std::vector<uint8_t> LargestIconImage(const std::vector<uint8_t>& ico);

// The file's bytes, empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::u16string& path);

}  // namespace Orvane
