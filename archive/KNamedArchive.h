// An opened archive whose entry paths are read through a KNameDecoder: the listing, the tree,
// the choice of entries and the names written on extraction all ask the archive for kpidPath, so
// answering it here gives every one of them the same decoded name.
#pragma once

#include "KForwardingArchive.h"
#include "KNameDecoder.h"

class CArc;
class CCodecs;

class KNamedArchive final : public KForwardingArchive {
public:
    KNamedArchive(IInArchive* archive, KNameDecoder decoder)
        : KForwardingArchive(archive), m_decoder(std::move(decoder)) {}

    Z7_COM7F_IMP(GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value))

    // Puts a decoder in front of an opened zip when some of its names need one. Zip is the one
    // format whose names carry no charset of their own.
    static void Apply(const CCodecs& codecs, CArc& arc);

private:
    KNameDecoder m_decoder;
};
