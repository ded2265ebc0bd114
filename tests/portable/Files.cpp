/*
 * Gives the tests one set of file helpers over std::filesystem, taking and returning UTF-8 path
 * strings through u8path and generic_u8string so the same calls work on both systems.
 * ScratchDirectory owns a fresh directory from construction to destruction. The free functions
 * read, write, test and list files with error codes instead of exceptions, and filesBelow builds
 * on readFile to copy a whole tree into memory. lines splits captured text, and sha256 turns bytes
 * into the hex form that recorded digests are compared with.
 */
#include "Files.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace glyphkiln::portable {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    // Seeding from the random device mixed with the steady clock makes two directories made in
    // quick succession, or by two test processes, unlikely to pick the same name.
    std::mt19937_64 random(std::random_device{}() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // A name already taken makes create_directory return false, so another is tried; after 100
    // failures directory stays empty, path() returns an empty string and the destructor has
    // nothing to remove.
    for (int attempt = 0; attempt < 100 && directory.empty(); ++attempt) {
        const fs::path candidate = base / ("glyphkiln-portable-" + std::to_string(random() % 1000000000));
        // create_directory reports true only when it made the directory itself, so an existing
        // directory of another run is never adopted.
        if (fs::create_directory(candidate, error))
            directory = candidate.generic_u8string();
    }
}

ScratchDirectory::~ScratchDirectory()
{
    // Every filesystem call here takes this error code, so none throws while the object is
    // destroyed; a failure only leaves files behind.
    std::error_code ignored;
    if (!directory.empty()) {
        // A test may have made files read-only; they go all the same.
        for (fs::recursive_directory_iterator entry(fs::u8path(directory), ignored), end; !ignored && entry != end;
             entry.increment(ignored))
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(fs::u8path(directory), ignored);
    }
}

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty vector, the
// same as an empty file.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content, creating it if needed; truncation happens on open, so a failed
// write can leave the file empty or partial.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // flush reports false when opening or writing failed, since either leaves the stream's error
    // state set.
    return bool(out.flush());
}

// An error while checking counts as not existing.
bool exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::u8path(path), ignored);
}

// Creates every missing folder on the way; a path that already is a directory still gives true,
// since create_directories then reports no error.
bool makeDirectories(const std::string& path)
{
    std::error_code error;
    fs::create_directories(fs::u8path(path), error);
    return !error;
}

std::map<std::string, std::vector<uint8_t>> filesBelow(const std::string& root)
{
    std::map<std::string, std::vector<uint8_t>> files;
    const fs::path base = fs::u8path(root);
    std::error_code error;
    // The walk stops at the first error and returns the files found so far; a file at
    // root/fonts/a.dat is keyed as "fonts/a.dat", with "/" on Windows too because of
    // generic_u8string.
    for (fs::recursive_directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file())
            files[entry->path().lexically_relative(base).generic_u8string()] = readFile(entry->path().u8string());
    return files;
}

// Example: "a\r\nb\n" gives {"a", "b"}; a final line end adds no empty line, "a\n\nb" keeps its
// empty middle line, and an empty text gives no lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Only a single '\r' at the very end of the line is removed; a '\r' elsewhere in the line
        // stays.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        found.push_back(line);
        // Steps past the '\n'; on a last line without one, end equals the size and start passes
        // it, which ends the loop.
        start = end + 1;
    }
    return found;
}

// FIPS 180-4, for the recorded digests of the packages.
std::string sha256(const std::vector<uint8_t>& bytes)
{
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The padding goes into a copy, so the caller's bytes stay untouched.
    std::vector<uint8_t> message = bytes;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    // Padding is a 0x80 byte, zeros up to 56 bytes past a multiple of 64, then the length in bits
    // as 8 big-endian bytes. A 3-byte input becomes 3 + 1 + 52 + 8 = 64 bytes, one block; a
    // 56-byte input needs 56 + 1 + 63 + 8 = 128 bytes, two blocks.
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(uint8_t(bits >> shift));
    // Rotates right; every call below passes n between 2 and 25, so the left shift by 32 - n never
    // reaches 32.
    const auto rotate = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t w[64];
        // The block's first 16 words are read big-endian, the first byte the most significant.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(message[block + 4 * i]) << 24 | uint32_t(message[block + 4 * i + 1]) << 16 |
                   uint32_t(message[block + 4 * i + 2]) << 8 | message[block + 4 * i + 3];
        // Expands the 16 words into the 64-word schedule, each new word built from four earlier
        // ones.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        // Each of the 64 rounds mixes one constant of k and one schedule word into the working
        // variables; the assignments shift the roles along, so only a and e take newly computed
        // values.
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = hh + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The block's result is added, modulo 2^32 by unsigned overflow, into the running state
        // that the next block starts from.
        const uint32_t add[8] = {a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i)
            h[i] += add[i];
    }
    static const char hex[] = "0123456789abcdef";
    std::string digest;
    // Each of the 8 words gives 8 hex digits, most significant first, for 64 lowercase characters.
    for (uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4)
            digest += hex[(word >> shift) & 15];
    return digest;
}

} // namespace glyphkiln::portable
