// What a compression job tells the object that started it (ECompressArchive in the programs):
// no more than every job does.
#pragma once

#include "KJobFront.h"

class KCompressFront : public KJobFront {};
