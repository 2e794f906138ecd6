// A stream that can look at its first bytes before handing them on: whether the decoded data of
// a compressed stream is a tar must be known before a reader that cannot rewind takes it over.
#pragma once

#include <vector>

#include "CPP/7zip/IStream.h"
#include "CPP/Common/MyCom.h"

class KPeekedStream final : public ISequentialInStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(ISequentialInStream)
    Z7_IFACE_COM7_IMP(ISequentialInStream)

public:
    explicit KPeekedStream(ISequentialInStream* source) : m_pSource(source) {}

    // Reads up to size bytes ahead (fewer only at the end of the data); Read gives them again.
    HRESULT Peek(size_t size);
    const std::vector<unsigned char>& Head() const { return m_vecHead; }

private:
    CMyComPtr<ISequentialInStream> m_pSource;
    std::vector<unsigned char> m_vecHead;
    size_t m_nGiven = 0;
};
