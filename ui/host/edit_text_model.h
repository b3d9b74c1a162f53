// EditTextModel: the text, caret and selection of one edit window.
//
// The edit window class ("Edit", edit_window.h) keeps one of these per window
// and turns keys, characters and edit messages into its operations; the
// backends only show what it holds. Positions are UTF-16 indexes; a caret
// never sits inside a surrogate pair. Lines end in '\n'.
//
//   anchor  where the selection started (stays put while Shift extends it)
//   caret   where typing goes; the selection is [min, max) of the two
//
// Edits follow the rules of the window's styles: single-line text keeps only
// what comes before the first line break, number-only text takes digits
// only, read-only text takes no edits, and nothing grows past the limit.
// Typing in a row is undone in one step, as users expect. Plain value, one
// thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Velum {

class EditTextModel {
 public:
  static constexpr size_t kMaxLimit = 0x7FFFFFFE;  // the limit of EM_LIMITTEXT(0)

  // What an edit did.
  enum class Result {
    kUnchanged,  // nothing to do, or refused by the rules
    kChanged,    // the text changed
    kTruncated,  // the text changed, but not all of it fitted under the limit
    kFull,       // nothing fitted under the limit
  };

  struct Rules {
    bool multi_line = false;
    bool number_only = false;
    bool read_only = false;
    size_t limit = kMaxLimit;  // UTF-16 units
  };

  const std::u16string& Text() const { return text_; }
  // Replaces the text as a program does (not an edit: no undo step, no
  // rules but the single-line cut); the caret goes to the start.
  void SetText(std::u16string text);

  Rules& GetRules() { return rules_; }
  const Rules& GetRules() const { return rules_; }

  // ---- selection ----
  int Anchor() const { return anchor_; }
  int Caret() const { return caret_; }
  int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u16string SelectedText() const;
  // EM_SETSEL: start -1 drops the selection (the caret stays); end -1 (or
  // past the text) is the end; the caret goes to `end`.
  void SetSel(int start, int end);
  void SelectAll();

  // ---- caret movement (extend: Shift held; word: Ctrl held) ----
  void MoveLeft(bool extend, bool word);
  void MoveRight(bool extend, bool word);
  void MoveHome(bool extend, bool whole_text);
  void MoveEnd(bool extend, bool whole_text);
  void MoveUp(bool extend);
  void MoveDown(bool extend);
  // Puts the caret at a position (from a mouse press), extending or not.
  void PlaceCaret(int position, bool extend);
  // Selects the word around a position (double click).
  void SelectWord(int position);

  // ---- edits ----
  // A character typed: printable text, '\n' (multi-line only) or '\t'
  // (multi-line only).
  Result Type(char16_t ch);
  // Replaces the selection with text (paste, EM_REPLACESEL); undoable.
  Result ReplaceSelection(const std::u16string& text);
  Result Backspace(bool word);
  Result DeleteForward(bool word);
  // Deletes the selection (WM_CLEAR, the cut after a copy).
  Result Clear();

  // ---- history ----
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();
  void EmptyUndoBuffer();

  bool GetModify() const { return modified_; }
  void SetModify(bool modified) { modified_ = modified; }

  // ---- lines (logical, split at '\n') ----
  int GetLineCount() const;
  int LineFromChar(int position) const;  // -1: the caret's line
  int LineIndex(int line) const;         // -1 for a line that does not exist
  int LineLength(int position) const;    // length of the line holding the position

 private:
  struct Snapshot {
    std::u16string text;
    int anchor = 0;
    int caret = 0;
  };

  int Clamp(int position) const;
  int PrevStop(int position, bool word) const;
  int NextStop(int position, bool word) const;
  int ColumnMove(int position, int lines) const;
  // Filters text by the rules; false when the rules refuse it outright.
  bool Admit(std::u16string& text) const;
  Result Splice(int start, int end, std::u16string insert, bool typing);
  void PushUndo(bool typing);

  std::u16string text_;
  Rules rules_;
  int anchor_ = 0;
  int caret_ = 0;
  bool modified_ = false;
  std::vector<Snapshot> undo_;
  std::vector<Snapshot> redo_;
  bool last_was_typing_ = false;  // the top undo step is a run of typing
};

}  // namespace Velum
