// An opened archive whose entry paths are read through a KNameDecoder: the listing, the tree,
// the choice of entries and the names written on extraction all ask the archive for kpidPath, so
// answering it here gives every one of them the same decoded name.
#pragma once

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/Common/MyCom.h"
#include "KNameDecoder.h"

class CArc;
class CCodecs;

class KNamedArchive final : public IInArchive, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IInArchive)
    Z7_IFACE_COM7_IMP(IInArchive)

public:
    KNamedArchive(IInArchive* archive, KNameDecoder decoder)
        : m_pArchive(archive), m_decoder(std::move(decoder)) {}

    // Puts a decoder in front of an opened zip when some of its names need one. Zip is the one
    // format whose names carry no charset of their own.
    static void Apply(const CCodecs& codecs, CArc& arc);

private:
    CMyComPtr<IInArchive> m_pArchive;
    KNameDecoder m_decoder;
};
