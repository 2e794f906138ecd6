/*
 * Peek buffers the stream's start, and Read hands out that buffer before reading on from the
 * source, so a reader sees every byte once and in order.
 */
#include "KPeekedStream.h"

#include <algorithm>
#include <cstring>

HRESULT KPeekedStream::Peek(size_t size) {
    m_vecHead.resize(size);
    size_t filled = 0;
    // One Read may return fewer bytes than asked, and a zero-byte read marks the end.
    while (filled < size) {
        UInt32 got = 0;
        const HRESULT result =
            m_pSource->Read(m_vecHead.data() + filled, static_cast<UInt32>(size - filled), &got);
        if (result != S_OK)
            return result;
        if (got == 0)
            break;
        filled += got;
    }
    // Peek(512) on 300 bytes of data leaves a 300-byte head.
    m_vecHead.resize(filled);
    return S_OK;
}

Z7_COM7F_IMF(KPeekedStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    if (m_nGiven < m_vecHead.size()) {
        const size_t count = std::min<size_t>(size, m_vecHead.size() - m_nGiven);
        std::memcpy(data, m_vecHead.data() + m_nGiven, count);
        m_nGiven += count;
        if (processedSize)
            *processedSize = static_cast<UInt32>(count);
        return S_OK;
    }
    return m_pSource->Read(data, size, processedSize);
}
