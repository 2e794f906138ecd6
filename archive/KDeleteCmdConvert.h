// Composes the delete command: the entries go to a list file, named with -i@.
#pragma once

#include "IQorArchive.h"
#include "K7zCmdConvert.h"

class KDeleteCmdConvert final : public K7zCmdConvert {
public:
    // The command stays empty when the archive or the entries are missing, or the list file
    // cannot be written.
    explicit KDeleteCmdConvert(const DeleteRequest& request);
};
