// The engine's interface identifiers (IID_IUnknown, IID_IInArchive, ...) are defined in exactly
// one translation unit, which must include MyInitGuid.h before any interface header.
#include "CPP/Common/MyWindows.h"

#include "CPP/Common/MyInitGuid.h"

#include "CPP/7zip/Common/RegisterCodec.h"
#include "CPP/7zip/UI/Common/ArchiveCommandLine.h"
#include "CPP/7zip/UI/Common/Bench.h"
#include "CPP/7zip/UI/Common/Extract.h"
#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/7zip/UI/Common/Update.h"
