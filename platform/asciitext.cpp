/*
 * Tries the quick widening first and falls back to Qt's decoder at the first byte beyond ASCII.
 */
#include "platform/asciitext.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool WidenAscii(const char* AText, qsizetype ASize, char16_t* AOut) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= ASize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + i));
        // The mask gathers the top bit of each byte, which is set only beyond ASCII.
        if (_mm_movemask_epi8(bytes) != 0)
            return false;
        // Interleaving with zeros makes each byte a little-endian 16-bit character: 0x41 becomes
        // 0x0041.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    // Handles what is left, such as the last 4 of 20 bytes, or the whole text without SSE2.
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
    // Decoding starts again from AText; the partly filled text is dropped.
    return QString::fromUtf8(AText, ASize);
}
