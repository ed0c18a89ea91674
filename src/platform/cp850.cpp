#include "platform/cp850.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace rosta::platform {

namespace {

// The Unicode code points of the bytes 80 to FF hex; 00 to 7F are ASCII.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::optional<char> Cp850Byte(char32_t code) {
  if (code < 0x80) {
    return static_cast<char>(code);
  }
  for (std::size_t index = 0; index < kUpperHalf.size(); ++index) {
    if (kUpperHalf[index] == code) {
      return static_cast<char>(0x80 + index);
    }
  }
  return std::nullopt;
}

// The least code point that a sequence of so many continuation bytes may
// carry: a shorter form exists for anything below, and such an overlong form
// is no UTF-8 (it could smuggle a "/" into a name).
constexpr std::array<char32_t, 4> kLeastCodeOfLength = {0, 0x80, 0x800, 0x10000};
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDFFF;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; a malformed
// sequence (cut short, overlong, a surrogate, beyond U+10FFFF) gives nothing
// and is passed over by its first byte only.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  ++pos;
  std::size_t extra = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + extra > text.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < kLeastCodeOfLength[extra] || code > kLastCodePoint || IsSurrogate(code)) {
    return std::nullopt;
  }
  pos += extra;
  return code;
}

// The bytes of the sequence a lead byte begins; 0 for a byte that begins none.
std::size_t SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if ((byte & 0xE0) == 0xC0) {
    return 2;
  }
  if ((byte & 0xF0) == 0xE0) {
    return 3;
  }
  return (byte & 0xF8) == 0xF0 ? 4 : 0;
}

// Every character the code page lacks, and every malformed sequence, becomes
// "?"; `exact` says whether there was none.
std::string ConvertToCp850(std::string_view utf8, bool& exact) {
  std::string out;
  out.reserve(utf8.size());
  exact = true;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII is the same in both, and most texts are nothing else: a run of
    // it is copied whole.
    const auto ascii = std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(pos), utf8.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto asciiEnd = static_cast<std::size_t>(ascii - utf8.begin());
    out.append(utf8.substr(pos, asciiEnd - pos));
    pos = asciiEnd;
    if (pos == utf8.size()) {
      break;
    }
    const std::optional<char32_t> code = DecodeUtf8(utf8, pos);
    const std::optional<char> byte = code ? Cp850Byte(*code) : std::nullopt;
    exact = exact && byte.has_value();
    out += byte.value_or('?');
  }
  return out;
}

}  // namespace

std::string Cp850FromUtf8(std::string_view utf8) {
  bool exact = true;
  return ConvertToCp850(utf8, exact);
}

std::optional<std::string> Cp850FromUtf8Exactly(std::string_view utf8) {
  bool exact = true;
  std::string converted = ConvertToCp850(utf8, exact);
  if (!exact) {
    return std::nullopt;
  }
  return converted;
}

std::string Utf8FromCp850(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() + cp850.size() / 4);
  Utf8FromCp850(cp850, out);
  return out;
}

void Utf8FromCp850(std::string_view cp850, std::string& utf8) {
  utf8.clear();
  for (const char byte : cp850) {
    const auto value = static_cast<unsigned char>(byte);
    AppendUtf8(utf8, value < 0x80 ? char32_t{value} : kUpperHalf[value - 0x80]);
  }
}

void EncodingScan::Add(std::string_view bytes) {
  std::size_t pos = 0;
  if (pendingSize_ > 0) {
    AddPending(bytes, pos);
  }
  while (pos < bytes.size() && !Decided()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = SequenceLength(bytes[pos]);
    if (length != 0 && pos + length > bytes.size()) {
      pendingLength_ = length;
      while (pos < bytes.size()) {
        pending_[pendingSize_++] = bytes[pos++];
      }
      return;
    }
    Decode(bytes, pos);
  }
}

// Completes the sequence the last piece cut, as far as this piece allows.
void EncodingScan::AddPending(std::string_view bytes, std::size_t& pos) {
  while (pendingSize_ < pendingLength_ && pos < bytes.size()) {
    pending_[pendingSize_++] = bytes[pos++];
  }
  if (pendingSize_ < pendingLength_) {
    return;
  }
  std::size_t at = 0;
  Decode(std::string_view(pending_.data(), pendingSize_), at);
  pendingSize_ = 0;
}

void EncodingScan::Decode(std::string_view bytes, std::size_t& pos) {
  seen_ = DecodeUtf8(bytes, pos) ? TextEncoding::Utf8 : TextEncoding::Cp850;
}

}  // namespace rosta::platform
