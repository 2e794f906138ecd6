// The picture-compression page: its title and an empty frame. Nothing can be dropped or started
// here yet.
#pragma once

#include "TitleViewController.h"

class PictureCompressViewController : public TitleViewController {
    Q_OBJECT

public:
    explicit PictureCompressViewController(LayoutResource::Key);
};
