#pragma once
// What the AVX2 rows of the pixel operations share.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace ipl_detail {

// Eight pixels of C bytes (3 or 4) from the low C bytes of each 32-bit lane, written exactly: the bytes after
// them may be outside the span, or pixels of the source still to be read.
template <int C>
__attribute__((target("avx2"), always_inline)) inline void WriteEightPixels(__m256i pixels,
                                                                            unsigned char* out)
{
    if constexpr (C == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
    } else {
        // Four pixels of three bytes from each half.
        const __m256i packed =
            _mm256_shuffle_epi8(pixels, _mm256_broadcastsi128_si256(_mm_setr_epi8(
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)));
        for (int part = 0; part < 2; ++part) {
            const __m128i half = part ? _mm256_extracti128_si256(packed, 1) : _mm256_castsi256_si128(packed);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12 * part), half);
            const std::uint32_t last = std::uint32_t(_mm_extract_epi32(half, 2));
            std::memcpy(out + 12 * part + 8, &last, sizeof last);
        }
    }
}

} // namespace ipl_detail
