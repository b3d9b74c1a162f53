// PaintManager: the control tree of one window and everything that feeds it.
//
// Each Velum window (dialog, menu, popup) owns one. It keeps the window's
// top-level areas and controls, turns mouse, key, wheel and timer messages
// into the control dispatch of MControl (hover, press and focus tracking,
// window dragging), paints the whole client area into one ARGB surface and
// presents it, shows tooltips and the message and progress overlay, runs
// per-control timers and the multimedia tick, and holds the window's image
// cache and private fonts.
//
// Threads: the window's thread, except that the multimedia tick (OnMTimer)
// runs on the timer thread, and OnControlUpdate, DeferControlUpdate,
// InvalidateRect, AddMTimer and DeleteFSTimer may be called from any thread. A
// redraw request from another thread is queued and handled on the window's
// thread, which is never made to wait for the caller. Lock order: a control
// list, then the timed-control list; the timer thread holds only the latter
// while ticking.
//
// Repaints are coalesced: at most one paint every 15 ms; invalidations that
// arrive sooner are kept and painted by a one-shot timer, so the window thread
// never sleeps.
#pragma once

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/bitmap.h"
#include "ui/c_rect.h"
#include "ui/control_list.h"
#include "ui/drop_target.h"
#include "ui/font.h"
#include "ui/host/messages.h"
#include "ui/host/rk_timer.h"
#include "ui/image_cache.h"
#include "ui/message_overlay.h"

namespace Velum {

class Balloon;
class MControl;
class MDialog;
class MObject;
class MShadow;
class MWindow;
class TooltipWnd;

enum enumBackMode {
  kBackModeNormal = 0,  // the background image at its natural size, top left
  kBackModeFrame = 1,   // the background image as a nine-part frame
};

// Messages the manager posts to its own window.
constexpr UINT kMsgControlUpdate = 0xBFF0;  // queued redraw requests from other threads

class PaintManager : public RKTimer, public CIDropTarget, private MessageOverlay::Host {
 public:
  // Timer ids the manager uses for itself; control timers never get them.
  static constexpr UINT kCaretTimer = 6553;
  static constexpr UINT kDeferredPaintTimer = 6554;
  static constexpr int kPaintIntervalMs = 15;

  PaintManager();
  ~PaintManager() override;

  // ---- life ----
  // Attaches to the window: drop target, the "Arial" private font from the
  // program's font folder when present, the embedded typeface, scroll-bar
  // image ids 102 and 101. Idempotent until DestroyData.
  void Init(HWND hwnd, MWindow* window);
  // Releases images, caches, timers, controls and fonts; a second call does
  // nothing.
  void DestroyData();
  bool IsInitialised() const { return initialised_.load(std::memory_order_acquire); }
  void OnDestroyMessage(HWND hwnd);
  MDialog* GetMDialog() const;
  MWindow* GetWindow() const { return window_; }

  // ---- window ----
  HWND GetPaintWnd() const { return hwnd_; }
  cairo_t* GetPaintDC() const { return frame_.Context(); }
  HWND GetToolTipWnd() const;
  CRect GetClientRect() const;
  CRect GetWindowRect() const;
  CSize GetClientSize() const;
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const;
  LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  void SetCursor(UINT cursor_id);

  // ---- appearance ----
  void SetBackColor(COLORREF back, COLORREF border);
  void SetWindowMaxSize(int cx, int cy) { max_size_ = {cx, cy}; }
  void SetWindowMixSize(int cx, int cy) { min_size_ = {cx, cy}; }
  void SetCaptionRect(CRect rect) { caption_rect_ = rect; }
  CRect GetCaptionRect() const { return caption_rect_; }
  // Per-pixel-alpha layered window.
  void SetLayeredWindow(bool layered);
  bool IsLayered() const { return layered_; }
  bool LoadBKImage(const std::u16string& file);
  bool LoadBKImage(unsigned resource_id, const std::u16string& type);
  void SetBackMode(enumBackMode mode, int frame_size);
  void SetScrollResID(unsigned vertical, unsigned horizontal);
  unsigned GetVScrollResID() const { return scroll_v_id_; }
  unsigned GetHScrollResID() const { return scroll_h_id_; }
  void EnableWndDrag(bool enable) { wnd_drag_ = enable; }
  void EnableOverlapRepaint(bool enable) { overlap_repaint_ = enable; }
  uint32_t GetDefaultEnabledColor() const { return default_enabled_colour_; }
  const std::u16string& GetFontName() const { return font_name_; }
  MShadow* GetShadow();

  // ---- painting ----
  void Invalidate();
  void InvalidateRect(CRect rect, int erase);
  int OnControlUpdate(CRect rect, int refresh, MControl* control);
  // Off the window's thread (once Init has run): queues `control`'s own
  // redraw request, of `rect` when given, else of its rectangle, and answers
  // true; the window's thread makes the request again when it takes the
  // queue. Requests of a control already waiting are merged. On the window's
  // thread, or before Init, answers false and the caller goes on itself.
  bool DeferControlUpdate(MControl* control, const CRect* rect, int refresh, int force);
  // Any thread: has the window's thread call `control`'s OnPostedCall when it
  // next takes the queue; calls asked for again before then are one call. A
  // control removed meanwhile is not called.
  void PostControlCall(MControl* control);
  // Renders `update` (client coordinates) into the frame and presents it now,
  // whatever the repaint cap says. The paint pass of WM_PAINT; benchmarks and
  // tests may call it directly.
  void RenderFrame(CRect update);
  const Bitmap& GetFrame() const { return frame_; }
  int GetPaintCount() const { return paint_count_; }
  // Replaces the clock of the repaint cap (milliseconds); for tests.
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // ---- controls ----
  // Builds a control by class name and appends it to the area list (0) or
  // the control list (1); any other list leaves it unlisted and the caller
  // owns it (release the returned pointer into a unique_ptr).
  MControl* CreateControl(unsigned list, MObject* parent, const std::u16string& class_name, unsigned id,
                          CRect rect, const std::u16string& title, int a, int b);
  MControl* CreateArea(MObject* parent, const std::u16string& class_name, unsigned id, CRect rect,
                       const std::u16string& title, int a, int b);
  MControl* CreateControl(MObject* parent, const std::u16string& class_name, unsigned id, CRect rect,
                          const std::u16string& title, int a, int b);
  // Appends a control built by the caller (list 0 areas, 1 controls); sets
  // its manager, which runs its InitControl.
  MControl* AddControl(std::unique_ptr<MControl> control, unsigned list = 1);
  MControl* GetControl(unsigned id);
  std::vector<MControl*> GetControls() const { return controls_.Snapshot(); }
  std::vector<MControl*> GetAreas() const { return areas_.Snapshot(); }
  ControlList& ControlsList() { return controls_; }
  ControlList& AreasList() { return areas_; }
  bool RemoveControl(MControl* control);
  void ClearAllControls();
  void ClearAreaControls();
  void ClearControls();
  // Called by every control as it is destroyed: the manager forgets it.
  void ForgetControl(MControl* control);
  void ForgetFocus() { focus_ = nullptr; }

  // ---- focus and hover ----
  MControl* GetHoverControl() const { return hover_; }
  MControl* GetFocusControl() const { return focus_; }
  // The old focus control loses focus, the new one gains it.
  void SetFocusControl(MControl* control);
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();

  // ---- tooltip ----
  // An empty text hides the tooltip.
  void SetTooltip(const std::u16string& text, CRect rect);
  void ClearTooltip();
  void SetTooltipCtrlID(unsigned id) { tooltip_owner_ = id; }
  unsigned GetTooltipCtrlID() const { return tooltip_owner_; }

  // ---- overlay ----
  void SetMessage(const std::u16string& text, CRect rect, int level);
  void SetProgress(int percent, const std::u16string& text, CRect rect);
  const MessageOverlay& GetOverlay() const { return overlay_; }

  // ---- balloon ----
  // The window's balloon (a Balloon the control factory makes), created on first
  // use: gives it the message (type and mode as AIRBLADDER_TYPE and
  // AIRBLADDER_MODE). 0 when the window has none and cannot make one.
  int SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type, int mode);
  // Shows or hides the balloon. With a non-zero owner, showing records that
  // owner and hiding is refused (0) unless it is the recorded one; owner 0
  // skips the check. 0 when there is no balloon.
  int ShowAirBladder(int show, int owner);
  Balloon* GetAirBladder() const { return balloon_.get(); }
  int GetAirBladderOwner() const { return balloon_owner_; }

  // ---- timers ----
  // A periodic control timer: 1 when started or restarted, 0 when that
  // control's key is running already (or no id is free).
  int SetTimer(MControl* control, UINT key, UINT elapse);
  void KillTimer(MControl* control, UINT key);
  void KillTimer(MControl* control);
  void ClearTimers();
  // The native timer id of a control's key, 0 when it has none.
  UINT GetTimerNativeId(MControl* control, UINT key) const;
  // The periodic multimedia tick; returns its id (0 on failure).
  UINT SetMTimer(UINT interval);
  void KillMTimer(UINT id);
  void KillMTimer();
  // Stops the multimedia tick without forgetting it, or starts it again at
  // its interval (same id). A window that shows nothing (hidden in the tray)
  // pauses it, so that it costs no wake-ups; ticks missed meanwhile are not
  // made up.
  void PauseMTimer(bool paused);
  bool IsMTimerPaused() const { return mtimer_paused_; }
  void AddMTimer(MControl* control);
  void DeleteFSTimer(MControl* control);

  // ---- caret ----
  void CreateCaret(MControl* owner, int width, int height);
  void SetCaretPos(MControl* owner, int x, int y);
  void ShowCaret(bool show);
  void DrawCaret(cairo_t* cr);
  MControl* GetCurrentCaretObject() const { return caret_owner_; }

  // ---- images and fonts ----
  ImgResInfo* AddImgResInfo(const std::u16string& file, int frames);
  ImgResInfo* AddImgResInfo(unsigned id, std::u16string_view type, int frames, int program);
  void ClearImgResInfo() { images_.ClearImgResInfo(); }
  ImageCache& GetImageCache() { return images_; }
  const FontFamily* AddTempFont(const std::u16string& name, const std::u16string& file);
  const FontFamily* AddTempFont(const std::u16string& name, unsigned resource_id);
  void AddGDITempFont(unsigned resource_id);
  // The family text uses: the one stored for Manager::GetFontName(), or the
  // installed face of that name (stored then); null when none exists. The
  // argument is not consulted.
  const FontFamily* FindTempFont(const std::u16string& name);
  void ClearTempFont();

  // ---- drag and drop ----
  void InitDragDrop();
  Bitmap* GetDropBitmap() const { return drag_bitmap_.get(); }
  unsigned Drop(DragData data, unsigned key_state, POINT screen, unsigned allowed) override;

  // ---- messages ----
  // 0 when the message was not handled.
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Tab focus traversal and the tooltip relay; 1 swallows the message.
  int PreTranslateMessage(MSG* msg);

 protected:
  void OnMTimer(UINT id) override;

  LRESULT OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseLeave();
  LRESULT OnLButtonDown(UINT flags, CPoint point, LPARAM lParam);
  LRESULT OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnLButtonDblClk(UINT flags, CPoint point);
  LRESULT OnRButton(UINT msg, UINT flags, CPoint point);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnKey(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnTimer(UINT id);
  LRESULT OnPaint();
  LRESULT OnGetMinMaxInfo(MINMAXINFO* info);

 private:
  struct ControlTimer {
    HWND hwnd = nullptr;
    UINT key = 0;
    UINT native_id = 0;
    bool killed = false;
    MControl* control = nullptr;
  };
  struct QueuedUpdate {
    enum Kind {
      kRequest,      // OnControlUpdate(rect, refresh, control) from another thread
      kControl,      // control->UpdateControl(refresh, force)
      kControlRect,  // control->UpdateControl(rect, refresh, force)
      kCall,         // control->OnPostedCall()
    };
    Kind kind = kRequest;
    CRect rect;
    int refresh = 0;
    int force = 0;
    MControl* control = nullptr;
  };

  // MessageOverlay::Host
  void StartOverlayTimer(UINT id, UINT elapse_ms) override;
  void StopOverlayTimer(UINT id) override;
  void InvalidateOverlay(const CRect* rect) override;

  void HandleControlUpdate(CRect rect, int refresh, MControl* control);
  void DrainQueuedUpdates();
  bool OffWindowThread() const;
  // Queues a request; posts kMsgControlUpdate when the queue was empty.
  void Enqueue(const QueuedUpdate& update);
  void DrawBackground(cairo_t* cr, const CRect& client);
  bool HoverTakes(UINT flags, CPoint point) const;
  void StartDrag(CPoint point);
  int64_t NowMs() const;
  UINT NextControlTimerId();
  void KillOverlayTimers();
  TooltipWnd* Tooltip();

  std::atomic<bool> initialised_{false};         // read by callers on other threads
  HWND hwnd_ = nullptr;
  MWindow* window_ = nullptr;                 // the window object; not owned
  COLORREF back_colour_ = 0x13'0D'09;          // RGB(9, 13, 19)
  COLORREF border_colour_ = 0x55'50'28;        // RGB(40, 80, 85)
  CSize max_size_;                              // 0: none
  CSize min_size_;                              // 0: none
  CRect caption_rect_;
  bool layered_ = false;                        // per-pixel alpha
  std::shared_ptr<Image> back_image_;           // owned background, may be null
  int back_width_ = 0;
  int back_height_ = 0;
  std::unique_ptr<MShadow> shadow_;
  bool shadow_shown_ = false;
  MessageOverlay overlay_{this};
  std::unique_ptr<Balloon> balloon_;            // created by SetAirBladderMsg
  int balloon_owner_ = 0;                       // who showed the balloon last (0: anyone)
  std::u16string font_name_;                    // Manager::GetFontName() at construction
  bool tracking_ = false;                       // leave and hover tracking armed
  bool pressing_ = false;                       // a left press is in progress
  bool drag_armed_ = false;
  CPoint drag_origin_;                          // last move position while armed
  std::unique_ptr<Bitmap> drag_bitmap_;
  UINT timer_counter_ = 4096;                   // last control timer id handed out
  std::atomic<UINT> mtimer_id_{0};             // read on the timer thread; 0 while paused
  UINT mtimer_handle_ = 0;                      // the id SetMTimer gave; kept across pauses
  UINT mtimer_interval_ = 0;                    // ms of the tick set by SetMTimer
  bool mtimer_paused_ = false;
  MControl* hover_ = nullptr;
  MControl* focus_ = nullptr;
  std::unique_ptr<TooltipWnd> tooltip_;
  unsigned tooltip_owner_ = 0;                  // control id the tooltip speaks for
  unsigned scroll_v_id_ = 0;                    // 102 after Init
  unsigned scroll_h_id_ = 0;                    // 101 after Init
  ControlList areas_;                           // top-level areas, drawn first
  ControlList controls_;                        // top-level controls
  mutable std::mutex timed_mutex_;              // guards timed_
  std::vector<MControl*> timed_;                // controls ticked by the multimedia timer
  mutable std::mutex timer_mutex_;              // guards timers_
  std::vector<ControlTimer> timers_;
  std::mutex queue_mutex_;                      // guards queued_
  std::deque<QueuedUpdate> queued_;             // redraw requests from other threads
  ImageCache images_;
  std::mutex font_mutex_;                       // guards fonts_
  std::vector<std::pair<std::u16string, std::unique_ptr<FontFamily>>> fonts_;
  MControl* caret_owner_ = nullptr;
  CRect caret_rect_;
  bool caret_shown_ = false;                    // ShowCaret(true) was called
  bool caret_on_ = false;                       // blink phase
  uint32_t default_enabled_colour_ = 0x808080;
  enumBackMode back_mode_ = kBackModeNormal;
  int frame_size_ = 4;
  bool wnd_drag_ = true;
  bool overlap_repaint_ = false;                // set by Init
  int wheel_remainder_ = 0;                     // wheel delta short of a notch

  Bitmap frame_;                                // the composed client area
  CRect pending_;                               // invalid area not painted yet
  int64_t last_paint_ms_ = -1000;
  bool paint_deferred_ = false;
  int paint_count_ = 0;
  std::function<int64_t()> clock_;
  std::atomic<std::thread::id> ui_thread_;      // the thread that ran Init
};

}  // namespace Velum
