#include "platform/asciitext.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool WidenAscii(const char* AText, qsizetype ASize, char16_t* AOut, bool APastCaches) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The first characters go one by one until the output is aligned for
    // writing past the caches.
    if (APastCaches)
        for (; i < ASize && reinterpret_cast<std::uintptr_t>(AOut + i) % 16 != 0; ++i) {
            const unsigned char c = static_cast<unsigned char>(AText[i]);
            if (c >= 0x80)
                return false;
            AOut[i] = c;
        }
    for (; i + 16 <= ASize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + i));
        if (_mm_movemask_epi8(bytes) != 0) {
            _mm_sfence();
            return false;
        }
        __m128i* out = reinterpret_cast<__m128i*>(AOut + i);
        if (APastCaches) {
            _mm_stream_si128(out, _mm_unpacklo_epi8(bytes, zero));
            _mm_stream_si128(out + 1, _mm_unpackhi_epi8(bytes, zero));
        } else {
            _mm_storeu_si128(out, _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(bytes, zero));
        }
    }
    if (APastCaches)
        _mm_sfence();
#endif
    for (; i < ASize; ++i) {
        const unsigned char c = static_cast<unsigned char>(AText[i]);
        if (c >= 0x80)
            return false;
        AOut[i] = c;
    }
    return true;
}

QString TextFromUtf8(const char* AText, qsizetype ASize) {
    QString text(ASize, Qt::Uninitialized);
    if (WidenAscii(AText, ASize, reinterpret_cast<char16_t*>(text.data())))
        return text;
    return QString::fromUtf8(AText, ASize);
}
