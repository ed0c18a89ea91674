// Code page 850, the program's own text: one byte a character.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rosta::platform {

// UTF-8 to CP850; a character the code page lacks, and a sequence that is no
// UTF-8, becomes "?".
std::string Cp850FromUtf8(std::string_view utf8);
// UTF-8 to CP850 when the code page holds every character of a well-formed
// text; nothing otherwise, so that no "?" takes the place of what was meant.
std::optional<std::string> Cp850FromUtf8Exactly(std::string_view utf8);
// CP850 to UTF-8.
std::string Utf8FromCp850(std::string_view cp850);
// The same into `utf8` (emptied first), so that its storage serves again.
void Utf8FromCp850(std::string_view cp850, std::string& utf8);

// Which of the program's two encodings a text is in, told by its bytes: bytes
// below 80 hex alone are ASCII, either of them; otherwise the text is UTF-8
// when every byte from 80 hex on belongs to a well-formed UTF-8 sequence, and
// code page 850 as soon as one does not. A code page 850 text with accented
// letters is almost never well-formed UTF-8: a letter after an ASCII byte is
// a lone continuation byte or a lead byte without its continuation.
enum class TextEncoding { Ascii, Utf8, Cp850 };

// Tells the encoding of a text given in pieces; a sequence may run on from
// one piece into the next.
class EncodingScan {
 public:
  void Add(std::string_view bytes);
  // Once a text is code page 850, nothing after changes that.
  bool Decided() const { return seen_ == TextEncoding::Cp850; }
  // The encoding of the text added, which ends here: a sequence cut short by
  // the end is no UTF-8.
  TextEncoding Result() const { return pendingSize_ > 0 ? TextEncoding::Cp850 : seen_; }

 private:
  void AddPending(std::string_view bytes, std::size_t& pos);
  void Decode(std::string_view bytes, std::size_t& pos);

  TextEncoding seen_ = TextEncoding::Ascii;
  // The first bytes of a sequence that the last piece cut, and its length.
  std::array<char, 4> pending_{};
  std::size_t pendingSize_ = 0;
  std::size_t pendingLength_ = 0;
};

}  // namespace rosta::platform
