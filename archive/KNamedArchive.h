// An opened archive whose entry paths are read through a KNameDecoder: the listing, the tree,
// the choice of entries and the names written on extraction all ask the archive for kpidPath, so
// answering it here gives every one of them the same decoded name.
#pragma once

#include <mutex>

#include "KForwardingArchive.h"
#include "KNameDecoder.h"

class CArc;
class CCodecs;

class KNamedArchive final : public KForwardingArchive {
public:
    explicit KNamedArchive(IInArchive* archive) : KForwardingArchive(archive) {}

    Z7_COM7F_IMP(GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value))

    // Puts the names' decoder in front of an opened zip. Zip is the one format whose names carry
    // no charset of their own.
    static void Apply(const CCodecs& codecs, CArc& arc);

private:
    // The archive's guess, made once, on the first name that needs it.
    const KNameDecoder& Decoder();

    std::once_flag m_guessed;
    KNameDecoder m_decoder;
};
