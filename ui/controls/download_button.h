// DownloadButton: the download button of the update page, with its progress.
//
// With no progress (0 or less) it is a four-state button (CStateButton) whose
// frames are always drawn nine-part with the frame size. While a download
// runs it shows one picture in every state: the first frame of its icon strip
// as the track over the whole control, the second frame over the left
// percent of the width, and the percent written in the middle.
// Thread: the window's thread.
#pragma once

#include <string>

#include "ui/controls/c_state_button.h"

namespace Velum {

class DownloadButton : public CStateButton {
 public:
  DownloadButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
                 int enabled = 1);
  ~DownloadButton() override;

  // The progress strip (frame 0 the track, frame 1 the fill); 1 on success.
  int SetIconImage(const std::u16string& file, int frames);
  // Repaints when the percent changed.
  void SetDownloadProcess(int percent);
  int GetDownloadProcess() const { return progress_; }

 protected:
  void BuildCache(cairo_t* dc, cairo_t* cache) override;
  int PictureOffset() const override;
  int CacheWidth() const override;

 private:
  // Frame `index` of the icon strip (of the control's strip without one).
  void DrawProgressFrame(cairo_t* cache, int index, const CRect& dst) const;

  ImgResInfo* icon_ = nullptr;  // owned by the image cache
  int icon_frames_ = 4;
  int progress_ = 0;            // percent; 0 or less: no download running
};

}  // namespace Velum
