/*
 * Implements EditTextModel as a UTF-16 string with an anchor and a caret, edited under the Rules
 * and recorded in bounded undo and redo stacks of whole-text snapshots. Caret moves go through
 * Clamp, PrevStop and NextStop, so a position never lands between a high and a low surrogate.
 * Every edit passes through Splice, which trims the insert to the limit, pushes an undo snapshot
 * through PushUndo and collapses the selection after the inserted text. Line queries rescan the
 * text for '\n' on each call, so their cost grows with the text length.
 */
#include "ui/host/edit_text_model.h"

#include <algorithm>

namespace Velum {

namespace {

// Maximum number of undo snapshots kept; PushUndo drops the oldest once a push makes the stack
// exceed this.
constexpr size_t kUndoDepth = 100;

// True for a UTF-16 high (leading) surrogate unit.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
// True for a UTF-16 low (trailing) surrogate unit.
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Word-boundary test used by word moves and SelectWord: space, tab, line feed, carriage return and
// the ideographic space U+3000; punctuation counts as part of a word.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000; }

// Keeps a cut from splitting a surrogate pair.
size_t SafeLength(const std::u16string& text, size_t length) {
  // Backs off one unit when the cut would fall between a high surrogate and its low surrogate, so
  // the kept prefix ends on a whole code point; a length of 0, or one at or past the end, is
  // returned as is. Example: u"a\xD83D\xDE00" with length 2 gives 1.
  if (length > 0 && length < text.size() && IsHigh(text[length - 1]) && IsLow(text[length])) --length;
  return length;
}

}  // namespace

void EditTextModel::SetText(std::u16string text) {
  // Single-line text is cut at the first CR or LF. Multi-line text has CR LF and lone CR turned
  // into LF, so the model only ever holds '\n' breaks. No limit, digit or read-only rule applies
  // here.
  if (!rules_.multi_line) {
    size_t cut = text.find_first_of(u"\r\n");
    if (cut != std::u16string::npos) text.resize(cut);
  } else {
    std::u16string unified;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r') {
        unified += u'\n';
        // A CR followed by LF becomes a single '\n'; skipping the LF keeps CR LF from producing
        // two breaks. Example: u"a\r\nb\rc" becomes u"a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      } else {
        unified += text[i];
      }
    }
    text = std::move(unified);
  }
  text_ = std::move(text);
  // The old selection may not fit the new text, so both ends go back to 0; the undo history is
  // emptied because its snapshots belong to the old text.
  anchor_ = caret_ = 0;
  modified_ = false;
  EmptyUndoBuffer();
}

std::u16string EditTextModel::SelectedText() const {
  // Substring of [SelStart, SelEnd); empty when there is no selection.
  return text_.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelEnd() - SelStart()));
}

int EditTextModel::Clamp(int position) const {
  int size = static_cast<int>(text_.size());
  // Any position below 0 or past the end maps to the end of the text, which is how SetSel's end -1
  // means the end.
  if (position < 0 || position > size) position = size;
  // Never inside a surrogate pair.
  if (position > 0 && position < size && IsHigh(text_[position - 1]) && IsLow(text_[position])) --position;
  return position;
}

void EditTextModel::SetSel(int start, int end) {
  // A selection set this way ends a typing run, so the next typed character starts a new undo
  // step.
  last_was_typing_ = false;
  // start -1 collapses the selection onto the caret and ignores end.
  if (start == -1) {
    anchor_ = caret_;
    return;
  }
  anchor_ = Clamp(start);
  caret_ = Clamp(end);
}

void EditTextModel::SelectAll() { SetSel(0, -1); }

// ---------------------------------------------------------------------------
// Caret movement
// ---------------------------------------------------------------------------

int EditTextModel::PrevStop(int position, bool word) const {
  if (position <= 0) return 0;
  // Character step: back one unit, or two when the first step lands on the low half of a surrogate
  // pair.
  if (!word) {
    int p = position - 1;
    if (p > 0 && IsLow(text_[p]) && IsHigh(text_[p - 1])) --p;
    return p;
  }
  // Word step: skips spaces to the left, then the non-space run, landing at the start of the
  // previous word. Example: in u"ab  cd", from 6 the stop is 4, and from 4 it is 0.
  int p = position;
  while (p > 0 && IsSpace(text_[p - 1])) --p;
  while (p > 0 && !IsSpace(text_[p - 1])) --p;
  return p;
}

int EditTextModel::NextStop(int position, bool word) const {
  int size = static_cast<int>(text_.size());
  // At or past the end the result is the end.
  if (position >= size) return size;
  if (!word) {
    // Character step: one unit forward, plus one more if that would land inside a surrogate pair.
    int p = position + 1;
    if (p < size && IsLow(text_[p]) && IsHigh(text_[p - 1])) ++p;
    return p;
  }
  // Word step: skips the rest of the current word and then the spaces after it, landing on the
  // start of the next word. Example: in u"ab  cd", from 0 the stop is 4.
  int p = position;
  while (p < size && !IsSpace(text_[p])) ++p;
  while (p < size && IsSpace(text_[p])) ++p;
  return p;
}

void EditTextModel::PlaceCaret(int position, bool extend) {
  last_was_typing_ = false;
  // Every placement is clamped, so callers may pass any int; without extend the anchor follows,
  // collapsing the selection.
  caret_ = Clamp(position);
  if (!extend) anchor_ = caret_;
}

void EditTextModel::MoveLeft(bool extend, bool word) {
  // A plain Left with a selection collapses it to its start instead of stepping; with Shift or
  // Ctrl the caret still moves from where it is.
  if (HasSelection() && !extend && !word) return PlaceCaret(SelStart(), false);
  PlaceCaret(PrevStop(caret_, word), extend);
}

void EditTextModel::MoveRight(bool extend, bool word) {
  // A plain Right with a selection collapses it to its end instead of stepping.
  if (HasSelection() && !extend && !word) return PlaceCaret(SelEnd(), false);
  PlaceCaret(NextStop(caret_, word), extend);
}

void EditTextModel::MoveHome(bool extend, bool whole_text) {
  // whole_text (Ctrl) goes to position 0; otherwise to the start of the caret's logical line.
  PlaceCaret(whole_text ? 0 : LineIndex(LineFromChar(caret_)), extend);
}

void EditTextModel::MoveEnd(bool extend, bool whole_text) {
  if (whole_text) return PlaceCaret(static_cast<int>(text_.size()), extend);
  // The line's end is its start plus its length: just before its '\n', or the end of the text.
  int start = LineIndex(LineFromChar(caret_));
  PlaceCaret(start + LineLength(caret_), extend);
}

// Keeps the column in UTF-16 units, going to the same offset on the target line or to its end when
// that line is shorter. Above the first line yields 0; below the last yields the text end.
// Example: in u"abcd\nxy", position 3 moved one line down gives 5 + min(3, 2) = 7. A result inside
// a surrogate pair is repaired by PlaceCaret's Clamp.
int EditTextModel::ColumnMove(int position, int lines) const {
  int line = LineFromChar(position);
  int column = position - LineIndex(line);
  int target = line + lines;
  if (target < 0) return 0;
  if (target >= GetLineCount()) return static_cast<int>(text_.size());
  int start = LineIndex(target);
  return start + std::min(column, LineLength(start));
}

void EditTextModel::MoveUp(bool extend) {
  // A single-line field has one line, so Up goes to the start of the text and Down to its end.
  if (!rules_.multi_line) return MoveHome(extend, true);
  PlaceCaret(ColumnMove(caret_, -1), extend);
}

void EditTextModel::MoveDown(bool extend) {
  if (!rules_.multi_line) return MoveEnd(extend, true);
  PlaceCaret(ColumnMove(caret_, 1), extend);
}

void EditTextModel::SelectWord(int position) {
  // Selects the maximal run of either spaces or non-spaces holding the unit at the position, with
  // the anchor at its start and the caret at its end.
  last_was_typing_ = false;
  int size = static_cast<int>(text_.size());
  int p = Clamp(position);
  // Empty text has nothing to select; the caret stays at 0.
  if (size == 0) {
    anchor_ = caret_ = 0;
    return;
  }
  // At the end there is no unit under the position, so the last unit decides which run is picked.
  if (p == size) --p;
  bool space = IsSpace(text_[p]);
  int start = p, end = p;
  while (start > 0 && IsSpace(text_[start - 1]) == space) --start;
  while (end < size && IsSpace(text_[end]) == space) ++end;
  anchor_ = start;
  caret_ = end;
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

bool EditTextModel::Admit(std::u16string& text) const {
  // Builds a filtered copy. Line breaks become '\n' in multi-line mode and end the text in
  // single-line mode. Under number_only, any other non-digit, tab and control units included,
  // refuses the whole text. Tabs are dropped in single-line mode, and other units below 0x20
  // always. The text is replaced only on success.
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (!rules_.multi_line) break;  // a single line keeps what comes before the break
      out += u'\n';
      // A CR LF pair counts as one break and yields a single '\n'.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      continue;
    }
    if (rules_.number_only && (c < u'0' || c > u'9')) return false;
    if (c == u'\t' && !rules_.multi_line) continue;
    if (c < 0x20 && c != u'\t') continue;
    out += c;
  }
  text = std::move(out);
  return true;
}

void EditTextModel::PushUndo(bool typing) {
  // A typing edit right after another typing edit adds no snapshot, so the top snapshot, the text
  // before the run began, covers the whole run and one Undo removes it.
  if (!(typing && last_was_typing_ && !undo_.empty())) {
    undo_.push_back({text_, anchor_, caret_});
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  }
  last_was_typing_ = typing;
  // Any new edit invalidates the redo history.
  redo_.clear();
}

EditTextModel::Result EditTextModel::Splice(int start, int end, std::u16string insert, bool typing) {
  // room is how many units may be inserted: the limit minus the text left after removing [start,
  // end). Example: limit 10, text of 8, a selection of 3 replaced: kept 5, room 5, so an insert of
  // 7 keeps 5 and reports kTruncated.
  size_t kept = text_.size() - static_cast<size_t>(end - start);
  size_t room = rules_.limit > kept ? rules_.limit - kept : 0;
  bool truncated = false;
  if (insert.size() > room) {
    // The cut also backs off a surrogate pair, so room 5 on an insert whose units 4 and 5 form a
    // pair keeps only 4.
    insert.resize(SafeLength(insert, room));
    truncated = true;
  }
  // Nothing removed and nothing left to insert means no undo step; kFull tells the caller the
  // insert was lost to the limit.
  if (start == end && insert.empty()) return truncated ? Result::kFull : Result::kUnchanged;
  PushUndo(typing);
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  // After any edit the selection collapses to just after the inserted text.
  anchor_ = caret_ = start + static_cast<int>(insert.size());
  modified_ = true;
  return truncated ? Result::kTruncated : Result::kChanged;
}

EditTextModel::Result EditTextModel::Type(char16_t ch) {
  if (rules_.read_only) return Result::kUnchanged;
  // A typed CR is treated as '\n'. Line feed and tab need multi-line; other control units and DEL
  // are refused, as is any non-digit under number_only.
  if (ch == u'\r') ch = u'\n';
  if ((ch == u'\n' || ch == u'\t') && !rules_.multi_line) return Result::kUnchanged;
  if (ch < 0x20 && ch != u'\n' && ch != u'\t') return Result::kUnchanged;
  if (ch == 0x7F) return Result::kUnchanged;
  if (rules_.number_only && (ch < u'0' || ch > u'9')) return Result::kUnchanged;
  // Sent as a typing edit, so consecutive characters merge into one undo step.
  return Splice(SelStart(), SelEnd(), std::u16string(1, ch), true);
}

EditTextModel::Result EditTextModel::ReplaceSelection(const std::u16string& text) {
  if (rules_.read_only) return Result::kUnchanged;
  // Admit filters in place, so the caller's text is copied first.
  std::u16string admitted = text;
  if (!Admit(admitted)) return Result::kUnchanged;
  return Splice(SelStart(), SelEnd(), std::move(admitted), false);
}

EditTextModel::Result EditTextModel::Backspace(bool word) {
  if (rules_.read_only) return Result::kUnchanged;
  // Deleting a selection is not typing, so it always gets its own undo step.
  if (HasSelection()) return Splice(SelStart(), SelEnd(), {}, false);
  if (caret_ == 0) return Result::kUnchanged;
  // Backspace without a selection counts as typing and merges with a preceding run of typed
  // characters; forward delete does not.
  return Splice(PrevStop(caret_, word), caret_, {}, true);
}

EditTextModel::Result EditTextModel::DeleteForward(bool word) {
  if (rules_.read_only) return Result::kUnchanged;
  if (HasSelection()) return Splice(SelStart(), SelEnd(), {}, false);
  if (caret_ >= static_cast<int>(text_.size())) return Result::kUnchanged;
  return Splice(caret_, NextStop(caret_, word), {}, false);
}

EditTextModel::Result EditTextModel::Clear() {
  // Clear only removes a selection; with none it does nothing.
  if (rules_.read_only || !HasSelection()) return Result::kUnchanged;
  return Splice(SelStart(), SelEnd(), {}, false);
}

// ---------------------------------------------------------------------------
// History
// ---------------------------------------------------------------------------

bool EditTextModel::Undo() {
  if (undo_.empty() || rules_.read_only) return false;
  // The current state goes onto the redo stack before the top undo snapshot restores text and
  // selection together; modified_ is set even when this returns to the original text.
  redo_.push_back({text_, anchor_, caret_});
  Snapshot s = std::move(undo_.back());
  undo_.pop_back();
  text_ = std::move(s.text);
  anchor_ = s.anchor;
  caret_ = s.caret;
  modified_ = true;
  // Ending the typing run makes the next typed character push a fresh snapshot instead of merging
  // into the restored one.
  last_was_typing_ = false;
  return true;
}

bool EditTextModel::Redo() {
  if (redo_.empty() || rules_.read_only) return false;
  // Mirror of Undo: the current state goes onto the undo stack before the redo snapshot is
  // restored.
  undo_.push_back({text_, anchor_, caret_});
  Snapshot s = std::move(redo_.back());
  redo_.pop_back();
  text_ = std::move(s.text);
  anchor_ = s.anchor;
  caret_ = s.caret;
  modified_ = true;
  last_was_typing_ = false;
  return true;
}

void EditTextModel::EmptyUndoBuffer() {
  undo_.clear();
  redo_.clear();
  last_was_typing_ = false;
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

int EditTextModel::GetLineCount() const {
  // One more line than there are '\n', so empty text has one line and a trailing '\n' adds an
  // empty last line.
  return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), u'\n'));
}

int EditTextModel::LineFromChar(int position) const {
  // Any negative position means the caret; positions past the end count as the end.
  if (position < 0) position = caret_;
  position = std::min(position, static_cast<int>(text_.size()));
  return static_cast<int>(std::count(text_.begin(), text_.begin() + position, u'\n'));
}

int EditTextModel::LineIndex(int line) const {
  // Walks line starts by finding each '\n' in turn; returns -1 when the text has fewer lines than
  // asked.
  if (line < 0) line = LineFromChar(caret_);
  int index = 0;
  for (int l = 0; l < line; ++l) {
    size_t next = text_.find(u'\n', static_cast<size_t>(index));
    if (next == std::u16string::npos) return -1;
    index = static_cast<int>(next) + 1;
  }
  return index;
}

int EditTextModel::LineLength(int position) const {
  if (position < 0) position = caret_;
  // The length excludes the line's '\n'. Example: in u"ab\ncde", any position from 3 to 6 gives 3.
  int start = LineIndex(LineFromChar(position));
  size_t end = text_.find(u'\n', static_cast<size_t>(start));
  return (end == std::u16string::npos ? static_cast<int>(text_.size()) : static_cast<int>(end)) - start;
}

}  // namespace Velum
