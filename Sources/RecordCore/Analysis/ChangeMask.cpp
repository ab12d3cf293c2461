/*
 * Counts and appends packed change masks. count sums the set bits of a mask, appendUnchanged grows
 * the shared buffer by one zeroed mask, and append copies in a view with the same cell count.
 */
#include "RecordCore/Analysis/ChangeMask.h"

#include <algorithm>
#include <stdexcept>

namespace vi {

std::size_t ChangeMaskView::count() const
{
    std::size_t total = 0;
    for (std::uint64_t word : words_) {
        total += static_cast<std::size_t>(std::popcount(word));
    }
    return total;
}

std::span<std::uint64_t> ChangeMaskList::appendUnchanged()
{
    words_.resize(words_.size() + wordsPerMask_, 0);
    ++count_;
    // The span is taken after the resize, since the resize may move the buffer.
    return std::span(words_).subspan(words_.size() - wordsPerMask_, wordsPerMask_);
}

void ChangeMaskList::append(ChangeMaskView mask)
{
    if (mask.cells() != cells_) {
        throw std::invalid_argument("a change mask of a different grid size cannot join this list");
    }
    std::ranges::copy(mask.words(), appendUnchanged().begin());
}

} // namespace vi
