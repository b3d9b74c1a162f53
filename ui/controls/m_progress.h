// MProgress: a progress bar, with an optional marquee run on the tick.
//
// Drawing, by what the bar has:
//   fore picture   the back picture stretched over the control and the fore
//                  picture over the filled width (width x progress / maximum),
//                  both nine-part with 12-pixel side margins; a filled width
//                  narrower than both margins shows the fore picture cropped
//   own strip      (MControlFont::SetImage with two frames) frame 0 across
//                  the width and frame 1 across the filled width, 14 pixels
//                  high at the top, nine-part with corner 2
//   neither        a 1-pixel line in the back colour 2 pixels above the
//                  bottom across the width, and a 3-pixel bar in the fore
//                  colour at the bottom over the filled width
// With show-text on, the title, the progress and "%" (when the maximum is
// 100) are drawn centred in the text colour.
//
// While running, every third tick adds 1 to the progress, wrapping to 0 at
// the maximum. Ticks arrive on the multimedia timer's thread; the progress and
// the maximum are atomic for that reason.
#pragma once

#include <atomic>
#include <string>

#include "ui/image_cache.h"
#include "ui/m_control_font.h"

namespace Velum {

class MProgress : public MControlFont {
 public:
  static constexpr int kSideMargin = 12;  // nine-part side margins of the pictures
  static constexpr int kTicksPerStep = 3;

  MProgress(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MProgress() override;

  // Pictures from the image cache (a skin file, or a "PNG" resource of the
  // program); 1 on success.
  int SetBackGroundImage(const std::u16string& file);
  int SetBackGroundImage(unsigned resource_id);
  int SetForeGroundImage(const std::u16string& file);
  int SetForeGroundImage(unsigned resource_id);
  // Only while enabled; above the maximum becomes the maximum; negative and
  // unchanged values are ignored. Returns the progress.
  int SetProgress(int value);
  int GetProgress() const { return progress_.load(); }
  void SetMaxProgress(int max);
  int GetMaxProgress() const { return max_.load(); }
  // Ignored while disabled; a start within [0, maximum] also sets the progress.
  void SetRun(int run, int start);
  void EnableShowText(int show);
  // The text drawn with show-text on.
  std::u16string GetProgressText() const;
  void SetColors(uint32_t back, uint32_t fore) {
    back_colour_ = back;
    fore_colour_ = fore;
  }

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlTimer() override;

 private:
  int FilledWidth() const;
  ImgResInfo* Load(const std::u16string& file);
  ImgResInfo* Load(unsigned resource_id);

  std::atomic<int> progress_{0};
  std::atomic<int> max_{100};          // read by ticks
  std::atomic<int> ticks_{0};          // ticks since the last step
  int divider_ = kTicksPerStep;        // ticks per step
  ImgResInfo* back_ = nullptr;         // owned by the image cache
  ImgResInfo* fore_ = nullptr;         // owned by the image cache
  uint32_t back_colour_ = 0x64050505;  // ARGB
  uint32_t fore_colour_ = 0xFFFFE100;  // ARGB
  int show_text_ = 0;
};

}  // namespace Velum
