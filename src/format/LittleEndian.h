#pragma once

#include <cstdint>
#include <cstring>

namespace glyphkiln {

// The package's binary files are little-endian whatever the host is; so are
// the headers of the TGA and DDS pages. Only the header of the BFG font file
// is big-endian. Every number laid into or read out of a file goes through
// these, whatever the host's own order.

/// Stores a 16-bit value at `out`, least significant byte first; returns the byte after it.
inline uint8_t* putLittleEndian16(uint8_t* out, uint16_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    return out + 2;
}

/// The little-endian 16-bit value at `bytes`.
inline uint16_t readLittleEndian16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

/// Stores a 32-bit value at `out`, least significant byte first; returns the byte after it.
inline uint8_t* putLittleEndian32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
    return out + 4;
}

/// Stores a float's bits as a little-endian 32-bit value; returns the byte after it.
inline uint8_t* putLittleEndianFloat(uint8_t* out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return putLittleEndian32(out, bits);
}

/// The little-endian 32-bit value at `bytes`.
inline uint32_t readLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

/// The float whose bits are the little-endian 32-bit value at `bytes`.
inline float readLittleEndianFloat(const uint8_t* bytes)
{
    const uint32_t bits = readLittleEndian32(bytes);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

/// Stores a 16-bit value at `out`, most significant byte first; returns the byte after it.
inline uint8_t* putBigEndian16(uint8_t* out, uint16_t value)
{
    out[0] = uint8_t(value >> 8);
    out[1] = uint8_t(value);
    return out + 2;
}

/// Stores a 32-bit value at `out`, most significant byte first; returns the byte after it.
inline uint8_t* putBigEndian32(uint8_t* out, uint32_t value)
{
    out = putBigEndian16(out, uint16_t(value >> 16));
    return putBigEndian16(out, uint16_t(value));
}

/// The big-endian 16-bit value at `bytes`.
inline uint16_t readBigEndian16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

/// The big-endian 32-bit value at `bytes`.
inline uint32_t readBigEndian32(const uint8_t* bytes)
{
    return uint32_t(readBigEndian16(bytes)) << 16 | readBigEndian16(bytes + 2);
}

} // namespace glyphkiln
