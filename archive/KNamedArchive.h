// An opened archive whose entry paths are read through a KNameDecoder: the listing, the tree,
// the choice of entries and the names written on extraction all ask the archive for kpidPath, so
// answering it here gives every one of them the same decoded name.
#pragma once

#include <mutex>

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/Common/MyCom.h"
#include "KNameDecoder.h"

class CArc;
class CCodecs;

class KNamedArchive final : public IInArchive, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IInArchive)
    Z7_IFACE_COM7_IMP(IInArchive)

public:
    explicit KNamedArchive(IInArchive* archive) : m_pArchive(archive) {}

    // Puts the names' decoder in front of an opened zip. Zip is the one format whose names carry
    // no charset of their own.
    static void Apply(const CCodecs& codecs, CArc& arc);

private:
    // The archive's guess, made once, on the first name that needs it.
    const KNameDecoder& Decoder();

    CMyComPtr<IInArchive> m_pArchive;
    std::once_flag m_guessed;
    KNameDecoder m_decoder;
};
