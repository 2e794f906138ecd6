// The pages of the main window, in the order of the navigation list; the split view, the list and
// the home page's tiles all speak of a page by this index.
#pragma once

#include <optional>

enum class PageIndex {
    Home = 0,
    Compress = 1,
    Decompress = 2,
    FileManager = 3,
    PictureCompress = 4,
};

inline constexpr int kPageCount = 5;

// The page at that row of the list; none for a row outside it.
inline std::optional<PageIndex> pageIndexOf(int row) {
    if (row < 0 || row >= kPageCount)
        return std::nullopt;
    return static_cast<PageIndex>(row);
}
