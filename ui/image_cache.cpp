/*
 * Resolves skin file names and resource ids to shared ImgResInfo entries, decoding a picture on
 * its first request. Each lookup checks its map under mutex_, decodes with the lock released, then
 * locks again and keeps whichever entry reached the slot first. Two threads asking at once
 * therefore both get the same entry, and the later decode is dropped. A failed load stores
 * nothing, so the next request tries again.
 */
#include "ui/image_cache.h"

#include "ui/manager.h"
#include "ui/resources.h"
#include "ui/text.h"

namespace Velum {

std::string ImageCache::SkinPath(const std::u16string& file) {
  if (!file.empty() && file[0] == u'/') return NativePath(file);
  return NativePath(Manager::GetProgramFolder() + u"skins\\" + Manager::GetTheme() + file);
}

std::unique_ptr<ImgResInfo> ImageCache::MakeEntry(std::shared_ptr<Image> image, int frames) {
  if (frames < 1) frames = 1;
  auto entry = std::make_unique<ImgResInfo>();
  // Integer division: a 100-pixel strip of 3 frames gives frames 33 pixels wide.
  entry->frame_width = image->Width() / frames;
  entry->height = image->Height();
  entry->frame_count = frames;
  entry->image = std::move(image);
  return entry;
}

ImgResInfo* ImageCache::AddImgResInfo(const std::u16string& file, int frames) {
  if (file.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it != files_.end()) return it->second.get();
  }
  // Decode outside the lock: the disk and the decoder may take a while.
  std::shared_ptr<Image> image = Image::FromFile(SkinPath(file));
  if (!image) return nullptr;
  std::lock_guard lock(mutex_);
  auto& slot = files_[file];
  if (!slot) {
    slot = MakeEntry(std::move(image), frames);
    slot->name = file;
  }
  return slot.get();
}

ImgResInfo* ImageCache::AddImgResInfo(unsigned id, std::u16string_view type, int frames, int program) {
  // A nonzero program selects the program map and module; zero selects the library's.
  auto& lookup = program ? program_ : library_;
  {
    std::lock_guard lock(mutex_);
    auto it = lookup.find(id);
    if (it != lookup.end()) return it->second.get();
  }
  Resource res = FindResource(program ? ResourceModule::kProgram : ResourceModule::kLibrary, id, type);
  if (!res) return nullptr;
  std::shared_ptr<Image> image = Image::FromMemory(res.data, res.size);
  if (!image) return nullptr;
  std::lock_guard lock(mutex_);
  auto& slot = lookup[id];
  if (!slot) {
    slot = MakeEntry(std::move(image), frames);
    slot->resource_id = id;
  }
  return slot.get();
}

void ImageCache::ClearImgResInfo() {
  std::lock_guard lock(mutex_);
  // Destroying the entries invalidates every pointer handed out earlier, but an Image lives on
  // while anyone still shares it.
  files_.clear();
  program_.clear();
  library_.clear();
}

size_t ImageCache::Size() const {
  std::lock_guard lock(mutex_);
  return files_.size() + program_.size() + library_.size();
}

}  // namespace Velum
