// The CRC-32 that ZIP archives state for each member, the one zlib's crc32
// gives. libarchive checks every member it unpacks by zlib's crc32, which
// takes about four instructions a byte, a fifth of the unpacking of a list;
// this one folds 64 bytes a step by carry-less multiplication where the
// processor has it (every x86-64 processor since 2010), and takes a byte at a
// time otherwise. The programs give it to libarchive under zlib's name
// (CMakeLists.txt): the dynamic linker binds the library's calls to a
// program's own definition before any library's. Its values are zlib's, so
// a member whose bytes do not have the CRC stated fails where it did.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rosta::platform {

// The CRC-32 of `size` bytes after the CRC-32 `crc` of the bytes before
// them (0 before the first).
std::uint32_t ZipCrc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size);

}  // namespace rosta::platform

// zlib's function, for libarchive: the CRC-32 of `size` bytes after `crc`;
// 0, the CRC before any byte, when `bytes` is null.
extern "C" unsigned long crc32(unsigned long crc, const unsigned char* bytes, unsigned int size);
