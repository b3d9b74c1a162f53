// ImageCache: the pictures a window has loaded, kept once each.
//
// Three lookups under one lock: files of the skin folder by name, resources of
// the program by id, resources of this library by id. An entry records the
// frame count it was first asked for; later requests for the same picture get
// that entry unchanged whatever count they give, so a picture must always be
// registered with the same count. Entries stay valid until Clear. Thread-safe
// (controls may load pictures from the timer thread).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/image.h"

namespace Velum {

struct ImgResInfo {
  std::shared_ptr<Image> image;  // shared with whoever draws it
  int frame_width = 0;           // image width / frame count, pixels
  int height = 0;                // pixels
  int frame_count = 1;           // equal frames side by side
  std::u16string name;           // file entries: the name asked for
  unsigned resource_id = 0;      // resource entries: the id
};

class ImageCache {
 public:
  // A picture of the skin folder (or an absolute path); null when it cannot
  // be loaded, and nothing is cached then.
  ImgResInfo* AddImgResInfo(const std::u16string& file, int frames);
  // A resource of the program (program != 0) or of this library.
  ImgResInfo* AddImgResInfo(unsigned id, std::u16string_view type, int frames, int program);
  void ClearImgResInfo();
  size_t Size() const;

  // The native path a bare file name resolves to: program folder, "skins\",
  // the theme, then the name.
  static std::string SkinPath(const std::u16string& file);

 private:
  static std::unique_ptr<ImgResInfo> MakeEntry(std::shared_ptr<Image> image, int frames);

  mutable std::mutex mutex_;                                    // guards the three maps
  std::map<std::u16string, std::unique_ptr<ImgResInfo>> files_;  // by file name
  std::map<unsigned, std::unique_ptr<ImgResInfo>> program_;       // program resources by id
  std::map<unsigned, std::unique_ptr<ImgResInfo>> library_;       // library resources by id
};

}  // namespace Velum
